# libFuzzer targets, built only in the AddressSanitizer build (clang), where every
# object already carries the fuzzer's coverage. Each runs briefly as a CTest test
# from its seed corpus in corpus/<target>; tools/fuzz.sh runs them for longer.

if(NOT NIMBRA_SANITIZE STREQUAL "address")
    return()
endif()

set(NIMBRA_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs as a CTest test")
set(NIMBRA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
add_custom_target(nimbra_fuzz_targets)

# nimbra_add_fuzzer(<name> SOURCE <file> [ENGINE_ONLY | CLAP] [DICT <file>])
# ENGINE_ONLY links the engine alone; CLAP adds the CLAP glue and the test host.
function(nimbra_add_fuzzer name)
    cmake_parse_arguments(FUZZ "ENGINE_ONLY;CLAP" "SOURCE;DICT" "" ${ARGN})
    add_executable(${name} ${NIMBRA_FUZZ_DIR}/${FUZZ_SOURCE})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${NIMBRA_WARNINGS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(FUZZ_ENGINE_ONLY)
        target_link_libraries(${name} PRIVATE nimbra_dsp)
    else()
        nimbra_link_core(${name})
    endif()
    if(FUZZ_CLAP)
        target_link_libraries(${name} PRIVATE nimbra_clap_glue nimbra_clap_test_host)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(nimbra_fuzz_targets ${name})

    set(options)
    if(FUZZ_DICT)
        list(APPEND options -dict=${NIMBRA_FUZZ_DIR}/${FUZZ_DICT})
    endif()
    add_test(NAME ${name}
             COMMAND ${NIMBRA_FUZZ_DIR}/run_fuzzer.sh $<TARGET_FILE:${name}> ${NIMBRA_FUZZ_DIR}/corpus/${name}
                     ${CMAKE_BINARY_DIR}/fuzz-work/${name} ${NIMBRA_FUZZ_SECONDS} ${options})
    math(EXPR timeout "${NIMBRA_FUZZ_SECONDS} + 120")
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${timeout}
                         ENVIRONMENT "NIMBRA_FLURR_USER_DATA=${CMAKE_BINARY_DIR}/test-user-data")
endfunction()

nimbra_add_fuzzer(fuzz_engine_midi SOURCE EngineMidiFuzzer.cpp ENGINE_ONLY)
nimbra_add_fuzzer(fuzz_state SOURCE StateFuzzer.cpp DICT dict/state.dict)
nimbra_add_fuzzer(fuzz_preset_json SOURCE PresetJsonFuzzer.cpp DICT dict/preset.dict)
nimbra_add_fuzzer(fuzz_user_files SOURCE UserFilesFuzzer.cpp DICT dict/preset.dict)
if(TARGET nimbra_clap_glue AND TARGET nimbra_clap_test_host)
    nimbra_add_fuzzer(fuzz_clap_state SOURCE ClapStateFuzzer.cpp CLAP DICT dict/state.dict)
    nimbra_add_fuzzer(fuzz_clap_events SOURCE ClapEventsFuzzer.cpp CLAP)
endif()
