# Checks of the built VST3 and LV2 bundles as a host would see them.
set(NIMBRA_VST3_SDK /usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK)
set(NIMBRA_ARTEFACTS ${CMAKE_BINARY_DIR}/NimbraFlurr_artefacts/$<CONFIG>)

add_executable(nimbra_format_tests
    ${CMAKE_CURRENT_LIST_DIR}/Vst3ModuleTest.cpp
    ${NIMBRA_VST3_SDK}/pluginterfaces/base/funknown.cpp)
target_include_directories(nimbra_format_tests SYSTEM PRIVATE ${NIMBRA_VST3_SDK})
target_compile_definitions(nimbra_format_tests PRIVATE
    NIMBRA_VST3_BINARY="${NIMBRA_ARTEFACTS}/VST3/Nimbra Flurr.vst3/Contents/x86_64-linux/Nimbra Flurr.so")
target_link_libraries(nimbra_format_tests PRIVATE GTest::gtest_main ${CMAKE_DL_LIBS})
add_dependencies(nimbra_format_tests NimbraFlurr_VST3)
gtest_discover_tests(nimbra_format_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "NIMBRA_FLURR_USER_DATA=${CMAKE_BINARY_DIR}/test-user-data")

add_test(NAME LV2Bundle.HostSeesPluginAndParameters
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_lv2_bundle.sh "${NIMBRA_ARTEFACTS}/LV2/Nimbra Flurr.lv2")

add_test(NAME Standalone.StartsAndKeepsRunning
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_standalone_starts.sh "${NIMBRA_ARTEFACTS}/Standalone/Nimbra Flurr")
set_tests_properties(Standalone.StartsAndKeepsRunning PROPERTIES SKIP_RETURN_CODE 77)

# Each binary shows its host only its format's entry points and carries no
# plug-in hosting code.
add_test(NAME PluginExports.Vst3EntryPointsOnly
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_plugin_exports.sh
                 "${NIMBRA_ARTEFACTS}/VST3/Nimbra Flurr.vst3/Contents/x86_64-linux/Nimbra Flurr.so"
                 GetPluginFactory ModuleEntry ModuleExit)
add_test(NAME PluginExports.Lv2EntryPointsOnly
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_plugin_exports.sh
                 "${NIMBRA_ARTEFACTS}/LV2/Nimbra Flurr.lv2/libNimbra Flurr.so"
                 lv2_descriptor lv2ui_descriptor)

# The LV2 bundle played by an outside lilv host: flurr-bench's peer host, with
# our own bundle as the peer. Exercises what the bundle exports and how the
# bench hosts peers; the bench fails when the peer renders silence.
add_test(NAME LV2Bundle.PlaysInALilvHost
         COMMAND flurr-bench --runs 1 --vs-lv2 ${NIMBRA_LV2_URI})
set_tests_properties(LV2Bundle.PlaysInALilvHost PROPERTIES
    ENVIRONMENT "LV2_PATH=${NIMBRA_ARTEFACTS}/LV2"
    PASS_REGULAR_EXPRESSION "peer: Nimbra Flurr \\(${NIMBRA_LV2_URI}\\)")

# --peer-param sets a control input of the running peer: with the designated
# "enabled" port at 0 the adjusted peer is bypassed, so the bench stops at its
# silence; a harmless port gives both comparisons; an unknown symbol is named.
add_test(NAME FlurrBench.PeerParamReachesThePeer
         COMMAND flurr-bench --runs 1 --vs-lv2 ${NIMBRA_LV2_URI} --peer-param enabled=0)
set_tests_properties(FlurrBench.PeerParamReachesThePeer PROPERTIES
    ENVIRONMENT "LV2_PATH=${NIMBRA_ARTEFACTS}/LV2"
    PASS_REGULAR_EXPRESSION "Nimbra Flurr \\(adjusted\\) rendered silence")
add_test(NAME FlurrBench.PeerParamShowsBothComparisons
         COMMAND flurr-bench --runs 1 --vs-lv2 ${NIMBRA_LV2_URI} --peer-param freeWheeling=1)
set_tests_properties(FlurrBench.PeerParamShowsBothComparisons PROPERTIES
    ENVIRONMENT "LV2_PATH=${NIMBRA_ARTEFACTS}/LV2"
    PASS_REGULAR_EXPRESSION "adjusted peer: freeWheeling 0 -> 1\n.*ratio +adjusted peer +ratio\n\\(a\\)[^\n]*x +[0-9.]+x +[0-9.]+x +[0-9.]+x +[0-9.]+x")
add_test(NAME FlurrBench.UnknownPeerParamIsNamed
         COMMAND flurr-bench --runs 1 --vs-lv2 ${NIMBRA_LV2_URI} --peer-param rv_mix=0.4)
set_tests_properties(FlurrBench.UnknownPeerParamIsNamed PROPERTIES
    ENVIRONMENT "LV2_PATH=${NIMBRA_ARTEFACTS}/LV2"
    PASS_REGULAR_EXPRESSION "no control input port with the symbol \"rv_mix\"")

# LV2 hosts' view of the bundle through lilv: what its turtle says, what running
# instances send and take. NIMBRA_LV2_BUNDLE=<folder> points it at another copy.
pkg_check_modules(NIMBRA_LILV REQUIRED IMPORTED_TARGET lilv-0)
add_executable(nimbra_lv2_tests
    ${CMAKE_CURRENT_LIST_DIR}/Lv2BundleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Lv2InstanceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Lv2TestHost.cpp)
nimbra_link_core(nimbra_lv2_tests)
target_include_directories(nimbra_lv2_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_options(nimbra_lv2_tests PRIVATE ${NIMBRA_WARNINGS})
target_compile_definitions(nimbra_lv2_tests PRIVATE NIMBRA_LV2_BUNDLE="${NIMBRA_ARTEFACTS}/LV2/Nimbra Flurr.lv2")
target_link_libraries(nimbra_lv2_tests PRIVATE nimbra_test_support PkgConfig::NIMBRA_LILV)
add_dependencies(nimbra_lv2_tests NimbraFlurr_LV2)
gtest_discover_tests(nimbra_lv2_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "NIMBRA_FLURR_USER_DATA=${CMAKE_BINARY_DIR}/test-user-data")
