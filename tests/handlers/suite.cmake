# The end-to-end and scenario tests talk to the loopback test server.
target_link_libraries(test_${name} PRIVATE qm_testserver)
# Tests of the world's effects on this floor share the world suite's helpers.
target_sources(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/world/world_test_support.cpp)
# The desktop tests stand on the gump suite's headless screen.
target_sources(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gump/gump_fixture.cpp)
# Tests that delete a window and make another where it lay hand out addresses again on purpose.
target_sources(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/address_reuse.cpp)
