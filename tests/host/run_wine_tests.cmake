# Builds the Win32 parts of the host with mingw-w64 and runs their test program under Wine.
# Called by CTest with: SOURCE_DIR BINARY_DIR TOOLCHAIN GENERATOR TOVRA_VERSION_NAME
# TOVRA_BUILD_NUMBER WINE_PREFIX.
foreach(tool x86_64-w64-mingw32-g++-posix wine)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
        message(FATAL_ERROR "${tool} is missing: run scripts/setup-deps.sh")
    endif()
endforeach()

if(NOT EXISTS "${BINARY_DIR}/CMakeCache.txt")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
            -DTOVRA_VERSION_NAME=${TOVRA_VERSION_NAME} -DTOVRA_BUILD_NUMBER=${TOVRA_BUILD_NUMBER}
        RESULT_VARIABLE result)
    if(result)
        message(FATAL_ERROR "configuring the mingw-w64 build failed")
    endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "building the Win32 parts with mingw-w64 failed")
endif()

# Wine needs a display for its windows; bring a virtual one when there is none.
set(display_wrapper)
if("$ENV{DISPLAY}" STREQUAL "")
    set(display_wrapper xvfb-run -a -s "-screen 0 1024x768x24")
endif()
# The first run creates the prefix (about 20 s); later runs reuse it.
execute_process(
    COMMAND ${display_wrapper} ${CMAKE_COMMAND} -E env WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all
            WINEDLLOVERRIDES=mscoree,mshtml= wine ${BINARY_DIR}/host_win32_tests.exe
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "host_win32_tests.exe under Wine: ${result}")
endif()
