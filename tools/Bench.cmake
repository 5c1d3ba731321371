# flurr-bench: real-time factors of the processor on fixed workloads, and of a
# peer LV2 synthesizer on the same MIDI, hosted through lilv (the plug-ins
# themselves carry no hosting code).

file(GLOB NIMBRA_BENCH_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/bench/*.cpp)
add_executable(flurr-bench ${CMAKE_SOURCE_DIR}/tools/FlurrBench.cpp ${NIMBRA_BENCH_TOOL_SOURCES})
# As nimbra_link_core, less JUCE's private copies of the LV2 and lilv headers,
# which would shadow those of the system's lilv that the bench links.
pkg_check_modules(NIMBRA_LILV REQUIRED IMPORTED_TARGET lilv-0)
target_link_libraries(flurr-bench PRIVATE NimbraFlurr nimbra_render PkgConfig::NIMBRA_LILV)
target_include_directories(flurr-bench PRIVATE
    $<FILTER:$<TARGET_PROPERTY:NimbraFlurr,INCLUDE_DIRECTORIES>,EXCLUDE,/LV2_SDK>)
target_compile_definitions(flurr-bench PRIVATE $<TARGET_PROPERTY:NimbraFlurr,COMPILE_DEFINITIONS>)
target_compile_options(flurr-bench PRIVATE ${NIMBRA_WARNINGS})
set_target_properties(flurr-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
