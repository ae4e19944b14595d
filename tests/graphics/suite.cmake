# The graphics suites encode their art fixtures with the installation writer's library.
target_link_libraries(test_${name} PRIVATE qm_install_writer)
# Tests of the world's effects on this floor share the world suite's helpers.
target_sources(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/world/world_test_support.cpp)
