# Builds a stand-alone project of Win32 code with mingw-w64 and runs its test program under Wine.
# Called by CTest with: SOURCE_DIR BINARY_DIR TOOLCHAIN GENERATOR TOVRA_VERSION_NAME
# TOVRA_BUILD_NUMBER WINE_PREFIX, and TEST_PROGRAM (default: the host's host_win32_tests.exe).
if(NOT TEST_PROGRAM)
    set(TEST_PROGRAM host_win32_tests.exe)
endif()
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
    message(FATAL_ERROR "building ${SOURCE_DIR} with mingw-w64 failed")
endif()

# Wine needs a display for its windows; bring a virtual one when there is none.
set(display_wrapper)
if("$ENV{DISPLAY}" STREQUAL "")
    set(display_wrapper xvfb-run -a -s "-screen 0 1024x768x24")
endif()
# The first run creates the prefix (about 20 s); later runs reuse it.
execute_process(
    COMMAND ${display_wrapper} ${CMAKE_COMMAND} -E env WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all
            WINEDLLOVERRIDES=mscoree,mshtml= wine ${BINARY_DIR}/${TEST_PROGRAM}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_PROGRAM} under Wine: ${result}")
endif()
