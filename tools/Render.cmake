# flurr-render: renders MIDI through the processor to WAV files. The reusable
# pieces are a library of their own, so the tests and flurr-bench can use them.

file(GLOB NIMBRA_RENDER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/render/*.cpp)
add_library(nimbra_render STATIC ${NIMBRA_RENDER_SOURCES})
nimbra_link_core(nimbra_render)
target_compile_options(nimbra_render PRIVATE ${NIMBRA_WARNINGS})
target_include_directories(nimbra_render PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(flurr-render ${CMAKE_SOURCE_DIR}/tools/FlurrRender.cpp)
nimbra_link_core(flurr-render)
target_link_libraries(flurr-render PRIVATE nimbra_render)
target_compile_options(flurr-render PRIVATE ${NIMBRA_WARNINGS})
set_target_properties(flurr-render PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
