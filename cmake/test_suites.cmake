# One CTest test per GoogleTest suite of a test program: "test_net:LoginMessagesTest" runs
# test_net --gtest_filter=LoginMessagesTest.* in one process.
#
# A process per test case cost more than the tests themselves: a sanitizer-built test program
# takes about half a second of CPU to start and end (loading, shadow memory, the leak check),
# paid once per case. A suite shares its fixture and runs in one process, in file order; each
# suite still runs apart from every other, so a suite may not lean on what another left behind.
#
# The suites are listed when CTest starts (not when the program is linked), from the program's
# --gtest_list_tests, and the list is kept until the program changes.

# qm_add_test_suites(TARGET ENVIRONMENT <list> TIMEOUT <seconds> WORKING_DIRECTORY <dir>)
function(qm_add_test_suites target)
  cmake_parse_arguments(A "" "TIMEOUT;WORKING_DIRECTORY" "ENVIRONMENT" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(QM_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(QM_SUITES_NAME [==[${target}]==])
set(QM_SUITES_LIST [==[${base}_list.cmake]==])
set(QM_SUITES_WORKING_DIRECTORY [==[${A_WORKING_DIRECTORY}]==])
set(QM_SUITES_ENVIRONMENT [==[${A_ENVIRONMENT}]==])
set(QM_SUITES_TIMEOUT [==[${A_TIMEOUT}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/test_suites_list.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
