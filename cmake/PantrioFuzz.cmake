# pantrio_add_fuzz(<name> SOURCES a.cpp ... LIBS lib ...)
#
# A fuzz target: SOURCES define LLVMFuzzerTestOneInput, fuzz/<name>/corpus/ holds the kept inputs.
# In the ordinary build the target links a small replay driver and CTest replays the corpus
# through it (test fuzz_<name>, label "fuzz"). Configured with PANTRIO_FUZZ=ON (clang, see
# scripts/fuzz) the target links libFuzzer instead, and everything is built with the address and
# undefined-behaviour sanitizers.
option(PANTRIO_FUZZ "Build the fuzz targets with libFuzzer and the sanitizers (clang only)" OFF)

if(PANTRIO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "PANTRIO_FUZZ needs clang (scripts/fuzz sets it up)")
    endif()
    # Every library the targets link is instrumented for coverage and checked by the sanitizers.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

function(pantrio_add_fuzz name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${F_SOURCES})
    target_link_libraries(${target} PRIVATE ${F_LIBS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
    if(PANTRIO_FUZZ)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/support/ReplayMain.cpp)
        add_test(NAME ${target} COMMAND ${target} ${corpus})
        set_tests_properties(${target} PROPERTIES
            TIMEOUT 300
            LABELS fuzz
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${target}")
    endif()
endfunction()
