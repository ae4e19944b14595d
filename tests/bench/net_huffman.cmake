# The benchmark encodes its input with the test server's Huffman encoder.
target_link_libraries(bench_${name} PRIVATE qm_transport qm_testserver)
