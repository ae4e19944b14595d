# The HTML gump's test shares the gump suite's headless screen, art fixtures and control fonts,
# and writes its fonts with the installation writer.
target_sources(test_community PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gump/gump_fixture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/gump/control_fonts.cpp)
target_include_directories(test_community PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gump)
target_link_libraries(test_community PRIVATE qm_install_writer)
target_link_libraries(test_community PRIVATE qm_testserver)
