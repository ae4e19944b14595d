# The mixer benchmark plays a MIDI tune from the installation writer's MIDI encoder.
target_link_libraries(bench_${name} PRIVATE qm_platform qm_install_writer)
