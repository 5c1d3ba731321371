# CLAP tests: a small host of our own that loads the built .clap with dlopen
# (nimbra_clap_tests), in-process tests of the glue's parts
# (nimbra_clap_inprocess_tests), and a scan by Debian's qtractor when installed.

if(NOT TARGET NimbraFlurr_CLAP)
    return()
endif()

set(NIMBRA_CLAP_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(NIMBRA_CLAP_TEST_ENV "NIMBRA_FLURR_USER_DATA=${CMAKE_BINARY_DIR}/test-user-data")

add_library(nimbra_clap_test_host STATIC
    ${NIMBRA_CLAP_TEST_DIR}/host/TestHost.cpp
    ${NIMBRA_CLAP_TEST_DIR}/host/HostIo.cpp
    ${NIMBRA_CLAP_TEST_DIR}/host/PluginInstance.cpp)
target_include_directories(nimbra_clap_test_host PUBLIC ${CMAKE_SOURCE_DIR} ${NIMBRA_CLAP_TEST_DIR}/host)
target_compile_options(nimbra_clap_test_host PRIVATE ${NIMBRA_WARNINGS})
target_link_libraries(nimbra_clap_test_host PUBLIC GTest::gtest)

# Host tests: no JUCE in this executable, only the plug-in file.
file(GLOB NIMBRA_CLAP_HOST_TESTS CONFIGURE_DEPENDS ${NIMBRA_CLAP_TEST_DIR}/*.cpp)
add_executable(nimbra_clap_tests ${NIMBRA_CLAP_HOST_TESTS} ${NIMBRA_CLAP_TEST_DIR}/host/ClapLibrary.cpp)
add_dependencies(nimbra_clap_tests NimbraFlurr_CLAP)
target_compile_definitions(nimbra_clap_tests PRIVATE NIMBRA_CLAP_PATH="${NIMBRA_CLAP_FILE}")
target_compile_options(nimbra_clap_tests PRIVATE ${NIMBRA_WARNINGS})
find_package(X11 REQUIRED)
target_link_libraries(nimbra_clap_tests PRIVATE nimbra_clap_test_host GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS} X11::X11)
gtest_discover_tests(nimbra_clap_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     TEST_FILTER "-ClapGui*"
                     PROPERTIES ENVIRONMENT "${NIMBRA_CLAP_TEST_ENV}")

# The editor needs an X server: a private Xvfb when xvfb-run exists, else the
# tests skip themselves when no DISPLAY is set.
find_program(NIMBRA_XVFB_RUN xvfb-run)
if(NIMBRA_XVFB_RUN)
    add_test(NAME ClapGui COMMAND ${NIMBRA_XVFB_RUN} -a $<TARGET_FILE:nimbra_clap_tests> --gtest_filter=ClapGui*)
else()
    add_test(NAME ClapGui COMMAND nimbra_clap_tests --gtest_filter=ClapGui*)
endif()
set_tests_properties(ClapGui PROPERTIES ENVIRONMENT "${NIMBRA_CLAP_TEST_ENV}" TIMEOUT 120)

file(GLOB NIMBRA_CLAP_INPROCESS_TESTS CONFIGURE_DEPENDS ${NIMBRA_CLAP_TEST_DIR}/inprocess/*.cpp)
add_executable(nimbra_clap_inprocess_tests ${NIMBRA_CLAP_INPROCESS_TESTS} ${CMAKE_SOURCE_DIR}/tests/support/RealtimeProbe.cpp)
nimbra_link_core(nimbra_clap_inprocess_tests)
target_compile_options(nimbra_clap_inprocess_tests PRIVATE ${NIMBRA_WARNINGS})
target_link_libraries(nimbra_clap_inprocess_tests PRIVATE nimbra_clap_glue nimbra_clap_test_host nimbra_test_support)
gtest_discover_tests(nimbra_clap_inprocess_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "${NIMBRA_CLAP_TEST_ENV}")

# A real host's scanner, when qtractor is installed (exit 77 = skipped).
add_test(NAME ClapQtractorScan
         COMMAND ${NIMBRA_CLAP_TEST_DIR}/qtractor_scan.sh "${NIMBRA_CLAP_FILE}")
set_tests_properties(ClapQtractorScan PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "${NIMBRA_CLAP_TEST_ENV}" TIMEOUT 120)
