# Tests of flurr-render and its library: argument parsing, MIDI files, the
# offline renderer, WAV writing, the sound checks against stored figures, and
# runs of the real executable.

if(NOT TARGET nimbra_render)
    return()
endif()

nimbra_add_test_suite(nimbra_tools_tests FOLDERS tools LIBRARIES nimbra_render nimbra_test_support)
if(TARGET nimbra_tools_tests)
    nimbra_link_core(nimbra_tools_tests)
    add_dependencies(nimbra_tools_tests flurr-render)
    target_compile_definitions(nimbra_tools_tests PRIVATE
        NIMBRA_FLURR_RENDER_PATH="$<TARGET_FILE:flurr-render>"
        NIMBRA_TOOLS_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}")
endif()
