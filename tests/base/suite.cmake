# The base suite writes its data-file fixtures with the installation writer's library.
target_link_libraries(test_${name} PRIVATE qm_install_writer)
