# flurr-shot: paints the editor offscreen to a PNG file, for any page, scale
# and preset. Its pieces are a library of their own, so the tests can use them.

file(GLOB NIMBRA_SHOT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/shot/*.cpp)
add_library(nimbra_shot STATIC ${NIMBRA_SHOT_SOURCES})
nimbra_link_core(nimbra_shot)
target_compile_options(nimbra_shot PRIVATE ${NIMBRA_WARNINGS})
target_include_directories(nimbra_shot PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(nimbra_shot PUBLIC nimbra_render)

add_executable(flurr-shot ${CMAKE_SOURCE_DIR}/tools/FlurrShot.cpp)
nimbra_link_core(flurr-shot)
target_link_libraries(flurr-shot PRIVATE nimbra_shot)
target_compile_options(flurr-shot PRIVATE ${NIMBRA_WARNINGS})
set_target_properties(flurr-shot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
