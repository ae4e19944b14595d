# The benchmark draws with the pixel core's fonts, made by the installation writer's encoders.
target_link_libraries(bench_${name} PRIVATE qm_pixel qm_install_writer)
