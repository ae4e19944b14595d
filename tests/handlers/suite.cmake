# The end-to-end and scenario tests talk to the loopback test server.
target_link_libraries(test_${name} PRIVATE qm_testserver)
# Tests of the world's effects on this floor share the world suite's helpers.
target_sources(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/world/world_test_support.cpp)
# The desktop layout tests stand on the gump suite's fixture.
target_sources(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gump/gump_fixture.cpp)
