# The benchmark renders a server gump with the installation writer's fonts through the game layer.
target_link_libraries(bench_${name} PRIVATE qm_game qm_install_writer)
