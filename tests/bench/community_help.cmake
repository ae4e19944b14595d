# The benchmark searches the help index through the game layer, with cliloc texts written by the
# installation writer.
target_link_libraries(bench_${name} PRIVATE qm_game qm_install_writer)
