target_link_libraries(bench_${name} PRIVATE qm_game qm_install_writer)
