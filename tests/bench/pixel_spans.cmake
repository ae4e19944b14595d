# The benchmark builds its art with the test fixture writers.
target_link_libraries(bench_pixel_spans PRIVATE qm_test_support)
