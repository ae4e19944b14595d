# The pinger's tests talk to the loopback test server.
target_link_libraries(test_${name} PRIVATE qm_testserver)
