# The land file is made by the installation writer's encoder; the window reads the synthetic
# installation's.
target_link_libraries(bench_${name} PRIVATE qm_game qm_install_writer)
