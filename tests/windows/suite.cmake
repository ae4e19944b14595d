# The window tests share the gump suite's headless screen, art fixtures and control fonts.
target_sources(test_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gump/gump_fixture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/gump/control_fonts.cpp)
target_include_directories(test_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gump)
# The game area's pick tests stand the installation's animated figures in the world.
target_link_libraries(test_windows PRIVATE qm_install_writer)
