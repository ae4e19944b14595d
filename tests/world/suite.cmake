# The world suites build fixture files with the installation writer's encoders.
target_link_libraries(test_world PRIVATE qm_install_writer)
