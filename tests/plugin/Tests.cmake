# The parameter contract test reads its data file from this folder.
if(TARGET nimbra_plugin_tests)
    target_compile_definitions(nimbra_plugin_tests PRIVATE NIMBRA_PLUGIN_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}")
endif()
