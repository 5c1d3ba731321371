# flurr-bench: real-time factors of the processor on fixed workloads, and of a
# peer LV2 synthesizer on the same MIDI (JUCE's LV2 hosting, in the shared code).

file(GLOB NIMBRA_BENCH_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/bench/*.cpp)
add_executable(flurr-bench ${CMAKE_SOURCE_DIR}/tools/FlurrBench.cpp ${NIMBRA_BENCH_TOOL_SOURCES})
nimbra_link_core(flurr-bench)
target_link_libraries(flurr-bench PRIVATE nimbra_render)
target_compile_options(flurr-bench PRIVATE ${NIMBRA_WARNINGS})
set_target_properties(flurr-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
