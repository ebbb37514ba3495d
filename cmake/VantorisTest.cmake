# The test programs are compiled without optimisation and debug information unless asked: they then
# build in about half the time, while the libraries they test keep the build type's flags. Turn it
# off to step through a test in a debugger.
option(VANTORIS_QUICK_TESTS "Compile the test programs with -O0 and without debug information" ON)

# vantoris_quick_test_build(TARGET): the flags above for one target of the tests.
function(vantoris_quick_test_build target)
    if(VANTORIS_QUICK_TESTS AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -O0 -g0)
    endif()
endfunction()

# Each test file holds its test class and includes "<file>.moc". With GCC or Clang, moc runs on
# that file with the project's and Qt's include folders only: AUTOMOC also hands it the compiler's
# own folders, and reading the standard library there took two seconds a test. The compiler's
# predefined macros are read once, as AUTOMOC reads them, so that Q_OS_UNIX and the like still
# decide which slots exist.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(VANTORIS_TEST_MOC_PREDEFS ${CMAKE_BINARY_DIR}/test_moc_predefs.h)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dM -E -c ${CMAKE_ROOT}/Modules/CMakeCXXCompilerABI.cpp
                    OUTPUT_FILE ${VANTORIS_TEST_MOC_PREDEFS} RESULT_VARIABLE predefsResult)
    if(NOT predefsResult EQUAL 0)
        unset(VANTORIS_TEST_MOC_PREDEFS)
    endif()
endif()

# vantoris_test_moc(TARGET SOURCES...): the moc output of each test file, in place of AUTOMOC.
function(vantoris_test_moc target)
    if(NOT VANTORIS_TEST_MOC_PREDEFS)
        return()
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
    set(outputs)
    foreach(source IN LISTS ARGN)
        if(source MATCHES "\\.cpp$")
            get_filename_component(base ${source} NAME_WE)
            get_filename_component(input ${source} ABSOLUTE)
            add_custom_command(OUTPUT ${dir}/${base}.moc
                COMMAND Qt6::moc --include ${VANTORIS_TEST_MOC_PREDEFS}
                        "-D$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,;-D>"
                        "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>"
                        ${input} -o ${dir}/${base}.moc
                DEPENDS ${input} Qt6::moc
                COMMENT "moc ${base}.cpp"
                COMMAND_EXPAND_LISTS VERBATIM)
            list(APPEND outputs ${dir}/${base}.moc)
        endif()
    endforeach()
    target_sources(${target} PRIVATE ${outputs})
    target_include_directories(${target} PRIVATE ${dir})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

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
    vantoris_quick_test_build(${name})
    vantoris_test_moc(${name} ${ARG_SOURCES})
    # Where AUTOMOC stays, each test includes its own moc output, which leaves the target's moc
    # collection empty: it need not load the precompiled headers (seconds a test).
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set(cfg ${CMAKE_BINARY_DIR}/test-home/${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;XDG_CONFIG_HOME=${cfg}/config;HOME=${cfg};VANTORIS_SOURCE_DIR=${CMAKE_SOURCE_DIR};VANTORIS_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
        LABELS ${label}
        TIMEOUT 300)
endfunction()
