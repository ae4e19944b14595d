# The benchmark writes a synthetic installation for the chat window's art and fonts.
target_link_libraries(bench_${name} PRIVATE qm_game qm_install_writer)
