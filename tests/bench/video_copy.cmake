# The video benchmark plays a clip of the installation writer through the platform's FFmpeg.
target_link_libraries(bench_${name} PRIVATE qm_platform qm_install_writer)
