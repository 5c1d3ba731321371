# Editor tests: theme, fonts, drawing and the widgets, driven through JUCE's
# component and graphics classes (test.sh gives them a virtual X server).

# Hosting, pictures and X errors, each test on an X server of its own.
include(${CMAKE_CURRENT_LIST_DIR}/host/Tests.cmake)

if(NOT TARGET nimbra_gui)
    return()
endif()

file(GLOB NIMBRA_GUI_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(nimbra_gui_tests ${NIMBRA_GUI_TESTS})
target_include_directories(nimbra_gui_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(nimbra_gui_tests PRIVATE ${NIMBRA_WARNINGS})
nimbra_link_core(nimbra_gui_tests)
target_link_libraries(nimbra_gui_tests PRIVATE nimbra_gui nimbra_test_support)
gtest_discover_tests(nimbra_gui_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "NIMBRA_FLURR_USER_DATA=${CMAKE_BINARY_DIR}/test-user-data")
