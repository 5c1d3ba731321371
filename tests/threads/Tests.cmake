# Thread tests of the processor: one small executable, so the ThreadSanitizer
# build (-DNIMBRA_SANITIZE=thread) compiles only the shared code and this.

file(GLOB NIMBRA_THREAD_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(nimbra_thread_tests ${NIMBRA_THREAD_TESTS})
target_include_directories(nimbra_thread_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(nimbra_thread_tests PRIVATE ${NIMBRA_WARNINGS})
nimbra_link_core(nimbra_thread_tests)
target_link_libraries(nimbra_thread_tests PRIVATE nimbra_test_support)
gtest_discover_tests(nimbra_thread_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "NIMBRA_FLURR_USER_DATA=${CMAKE_BINARY_DIR}/test-user-data")
