# The benchmark encodes its art and textures with the installation writer.
target_link_libraries(bench_${name} PRIVATE qm_game qm_install_writer)
