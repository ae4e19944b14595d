# The container window tests share the gump suite's headless screen and art fixtures.
target_sources(test_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gump/gump_fixture.cpp)
target_include_directories(test_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gump)
