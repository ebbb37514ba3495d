# vantoris_add_test(NAME SOURCES a.cpp b.cpp [WIDGETS | SHELL])
# WIDGETS links the windows of the subsystems; SHELL also the program shell (main window, start-up).
# One test executable per behaviour; every test runs headless, in UTF-8, with its own settings folder.
function(vantoris_add_test name)
    cmake_parse_arguments(ARG "WIDGETS;SHELL" "" "SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vantoris_testsupport Qt6::Test)
    set(label core)
    if(ARG_SHELL)
        target_link_libraries(${name} PRIVATE vantoris_shell)
        set(label widgets)
    elseif(ARG_WIDGETS)
        target_link_libraries(${name} PRIVATE vantoris_widgets)
        set(label widgets)
    endif()
    if(ARG_SHELL OR ARG_WIDGETS)
        vantoris_use_pch(${name} TEST_WIDGETS)
    else()
        vantoris_use_pch(${name} TEST_CORE)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set(cfg ${CMAKE_BINARY_DIR}/test-home/${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;XDG_CONFIG_HOME=${cfg}/config;HOME=${cfg};VANTORIS_SOURCE_DIR=${CMAKE_SOURCE_DIR};VANTORIS_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
        LABELS ${label}
        TIMEOUT 300)
endfunction()
