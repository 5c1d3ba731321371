# The factory library test renders every preset with the offline renderer of
# flurr-render's library.
if(TARGET nimbra_render AND TARGET nimbra_plugin_tests)
    target_link_libraries(nimbra_plugin_tests PRIVATE nimbra_render)
endif()
