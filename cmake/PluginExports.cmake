# What each plug-in binary shows its host: its format's entry points and
# nothing else. The shared code is compiled with hidden visibility, and a
# version script per format keeps everything but the entry points local, so no
# copy of our code or of a library linked into it can bind to another plug-in's
# symbols in the host process. juce_lv2_helper, which writes the LV2 bundle's
# TTL after the link, needs only lv2_descriptor. A missing symbol fails the link.

set_target_properties(NimbraFlurr PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

function(nimbra_export_only target map)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
endfunction()

nimbra_export_only(NimbraFlurr_VST3 ${CMAKE_CURRENT_LIST_DIR}/vst3_entry.map)
nimbra_export_only(NimbraFlurr_LV2 ${CMAKE_CURRENT_LIST_DIR}/lv2_entry.map)
