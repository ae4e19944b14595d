# The benchmark builds its art with the test fixture writers and the installation
# writer's encoders; the 565 frame copy is the presenter's, in the game library.
target_link_libraries(bench_pixel_spans PRIVATE qm_test_support_pixel qm_install_writer qm_game)
