# The LV2 bundle's turtle as hosts must read it. JUCE's generator writes
# dsp.ttl and manifest.ttl right after the plug-in links; our tool then writes
# the parameter descriptions, the maintainer and the preset again from the
# processor itself (tools/RewriteLv2Turtle.cpp says what JUCE gets wrong).
# Post-build commands run in the order they are added, so ours runs after JUCE's.
if(TARGET NimbraFlurr_LV2)
    add_executable(nimbra_rewrite_lv2_turtle ${CMAKE_SOURCE_DIR}/tools/RewriteLv2Turtle.cpp)
    nimbra_link_core(nimbra_rewrite_lv2_turtle)
    target_compile_options(nimbra_rewrite_lv2_turtle PRIVATE ${NIMBRA_WARNINGS})
    add_dependencies(NimbraFlurr_LV2 nimbra_rewrite_lv2_turtle)
    add_custom_command(TARGET NimbraFlurr_LV2 POST_BUILD
        COMMAND nimbra_rewrite_lv2_turtle "$<TARGET_FILE_DIR:NimbraFlurr_LV2>"
        COMMENT "Rewriting the LV2 bundle's parameter descriptions and preset"
        VERBATIM)
endif()

