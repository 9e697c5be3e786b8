# pantrio_add_test(tst_Name SOURCES a.cpp ... LIBS lib ... [BACKENDS] [LABELS l ...] [TIMEOUT s])
#
# Builds one Qt Test executable and registers it with CTest on the offscreen platform, with a
# config folder of its own (so registry and settings never touch the user's). With BACKENDS the
# test is registered once per database backend (labels "sqlite" and "postgres"); the executable
# reads PANTRIO_TEST_BACKEND to pick one. The PostgreSQL variant skips itself unless
# scripts/test has started a server (PANTRIO_TEST_PG_PORT set).
function(pantrio_add_test name)
    cmake_parse_arguments(T "BACKENDS" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 600)
    endif()
    set(config_root ${CMAKE_BINARY_DIR}/test-config)
    if(T_BACKENDS)
        set(backends sqlite postgres)
    else()
        set(backends "")
    endif()
    if(NOT backends)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            TIMEOUT ${T_TIMEOUT}
            LABELS "${T_LABELS}"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${config_root}/${name};PANTRIO_TEST_BACKEND=sqlite")
    else()
        foreach(backend IN LISTS backends)
            add_test(NAME ${name}-${backend} COMMAND ${name})
            set_tests_properties(${name}-${backend} PROPERTIES
                TIMEOUT ${T_TIMEOUT}
                LABELS "${backend};${T_LABELS}"
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${config_root}/${name}-${backend};PANTRIO_TEST_BACKEND=${backend}")
        endforeach()
    endif()
endfunction()
