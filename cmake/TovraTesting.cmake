# Test code is compiled without optimisation and with line tables only: half the time of the
# release flags, and the code under test, in the libraries, keeps them.
function(tovra_test_compile_settings target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -O0 -g1)
    endif()
endfunction()

# tovra_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>]
#                [ENV <VAR=value...>] [TIMEOUT <seconds>] [ON_DISPLAY])
# Builds one QtTest executable and registers it with CTest. Tests run on the offscreen platform
# unless ENV says otherwise. A test whose windows go to the shared X display (QT_QPA_PLATFORM=xcb
# in ENV, or ON_DISPLAY for one that starts the program itself) runs alone on it: windows of two
# tests at once take each other's keyboard focus.
function(tovra_add_test)
    cmake_parse_arguments(T "ON_DISPLAY" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    qt_add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE tovra_test_support ${T_LIBS})
    tovra_test_compile_settings(${T_NAME})
    target_precompile_headers(${T_NAME} REUSE_FROM tovra_test_support)
    # Most tests include their moc output themselves, leaving this file empty: loading the
    # precompiled header would be all its work.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set(env "QT_QPA_PLATFORM=offscreen" "TOVRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
            "TOVRA_BINARY_DIR=${PROJECT_BINARY_DIR}" ${T_ENV})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env}")
    if(T_ON_DISPLAY OR "QT_QPA_PLATFORM=xcb" IN_LIST T_ENV)
        set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK x_display)
    endif()
endfunction()
