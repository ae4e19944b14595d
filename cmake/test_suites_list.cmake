# Run by CTest (see test_suites.cmake): adds one test per suite of QM_SUITES_PROGRAM, listing
# the suites again only when the program (or this file, which writes the list) is newer than
# the kept list.
if(NOT EXISTS "${QM_SUITES_PROGRAM}")
  # Not built: a test that says so instead of silently running nothing.
  add_test("${QM_SUITES_NAME}:not-built" "${QM_SUITES_PROGRAM}")
  set_tests_properties("${QM_SUITES_NAME}:not-built" PROPERTIES RESOURCE_GROUPS "cpus:1")
  return()
endif()
if("${QM_SUITES_PROGRAM}" IS_NEWER_THAN "${QM_SUITES_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${QM_SUITES_LIST}")
  execute_process(
    COMMAND "${QM_SUITES_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${QM_SUITES_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    # A program that cannot even list its tests fails as a test of its own, with its output.
    file(REMOVE "${QM_SUITES_LIST}")
    add_test("${QM_SUITES_NAME}:list" "${QM_SUITES_PROGRAM}" --gtest_list_tests)
    set_tests_properties("${QM_SUITES_NAME}:list" PROPERTIES RESOURCE_GROUPS "cpus:1")
    return()
  endif()
  set(script "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # "Suite." or "Prefix/Suite." (value-parameterised) or "Suite/0.  # TypeParam = ..." (typed);
    # the cases are indented below it.
    # The suite is taken before testing for DISABLED_: a second MATCHES clears CMAKE_MATCH_1,
    # and an empty suite would give the filter ".*", which matches no test at all.
    set(suite "")
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
    endif()
    if(NOT suite STREQUAL "" AND NOT suite MATCHES "^DISABLED_")
      set(name "${QM_SUITES_NAME}:${suite}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${QM_SUITES_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES\n"
        "  WORKING_DIRECTORY [==[${QM_SUITES_WORKING_DIRECTORY}]==]\n"
        "  ENVIRONMENT [==[${QM_SUITES_ENVIRONMENT}]==]\n"
        "  TIMEOUT [==[${QM_SUITES_TIMEOUT}]==]\n"
        "  RESOURCE_GROUPS [==[cpus:1]==]\n"
        "  LABELS [==[${QM_SUITES_NAME}]==])\n")
    endif()
  endforeach()
  file(WRITE "${QM_SUITES_LIST}" "${script}")
endif()
include("${QM_SUITES_LIST}")
