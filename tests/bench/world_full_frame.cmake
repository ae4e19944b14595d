# The benchmark builds the land scene's art, the figures and the window art with the
# installation writer's encoders.
target_link_libraries(bench_${name} PRIVATE qm_game qm_install_writer)
