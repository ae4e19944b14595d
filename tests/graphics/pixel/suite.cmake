# The graphics suites encode their art fixtures with the installation writer's library.
target_link_libraries(test_${name} PRIVATE qm_install_writer)
