# The benchmark parses mail lists into the store and rebuilds the message list view through the
# game layer, with the installation writer's fonts.
target_link_libraries(bench_${name} PRIVATE qm_game qm_install_writer)
