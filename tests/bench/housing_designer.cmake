# The benchmark writes a synthetic installation for its multi files and sets up the world view
# with the test helpers.
target_link_libraries(bench_${name} PRIVATE qm_test_support_game qm_install_writer)
