# The benchmark writes a synthetic installation for the radar's art, colours and map.
target_link_libraries(bench_${name} PRIVATE qm_game qm_test_support_game qm_install_writer)
