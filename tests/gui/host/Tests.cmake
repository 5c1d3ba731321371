# Tests of how the editor is hosted: on an X server without a window manager,
# driven by synthetic gestures, pictured offscreen. Every test gets a fresh
# Xvfb of its own, so what one test leaves on the server cannot hide a fault
# from the next.

if(NOT TARGET nimbra_clap_glue OR NOT TARGET nimbra_clap_test_host OR NOT TARGET flurr-shot)
    return()
endif()

find_package(X11 REQUIRED)
file(GLOB NIMBRA_EDITOR_HOST_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(nimbra_editor_host_tests ${NIMBRA_EDITOR_HOST_TESTS} ${CMAKE_SOURCE_DIR}/tests/clap/host/EditorGestures.cpp)
nimbra_link_core(nimbra_editor_host_tests)
target_include_directories(nimbra_editor_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(nimbra_editor_host_tests PRIVATE ${NIMBRA_WARNINGS})
target_link_libraries(nimbra_editor_host_tests PRIVATE nimbra_clap_glue nimbra_clap_test_host nimbra_shot nimbra_test_support X11::X11)
add_dependencies(nimbra_editor_host_tests flurr-shot)
target_compile_definitions(nimbra_editor_host_tests PRIVATE NIMBRA_FLURR_SHOT_PATH="$<TARGET_FILE:flurr-shot>")
set_target_properties(nimbra_editor_host_tests PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/on_bare_x_server.sh)
gtest_discover_tests(nimbra_editor_host_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "NIMBRA_FLURR_USER_DATA=${CMAKE_BINARY_DIR}/test-user-data" TIMEOUT 120)

add_test(NAME UnprivilegedUser.BrowserOnReadOnlyFolder
         COMMAND ${NIMBRA_AS_UNPRIVILEGED_USER} ${CMAKE_CURRENT_LIST_DIR}/on_bare_x_server.sh
                 $<TARGET_FILE:nimbra_editor_host_tests> --gtest_filter=RefusingDisk.ReadOnlyFolderRefusesSaveAndDeleteWithANotice)
set_tests_properties(UnprivilegedUser.BrowserOnReadOnlyFolder PROPERTIES SKIP_RETURN_CODE 77 FAIL_REGULAR_EXPRESSION "SKIPPED" TIMEOUT 120)

# The editor's costs (Google Benchmark; its idle figure wants an X display).
if(benchmark_FOUND AND NIMBRA_BUILD_BENCHMARKS)
    file(GLOB NIMBRA_GUI_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/benchmarks/gui/*.cpp)
    add_executable(nimbra_gui_bench ${NIMBRA_GUI_BENCH_SOURCES} ${CMAKE_SOURCE_DIR}/tools/bench/ProcessCpuTime.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/benchmarks/JuceBenchmarkMain.cpp)
    nimbra_link_core(nimbra_gui_bench)
    target_compile_options(nimbra_gui_bench PRIVATE ${NIMBRA_WARNINGS})
    target_link_libraries(nimbra_gui_bench PRIVATE nimbra_shot benchmark::benchmark)
endif()
