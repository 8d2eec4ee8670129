# Read by ctest (through a test program's <target>_tests.cmake, written by add_folder_tests()):
# makes the program's CTest entries from the list its link left (cmake/ListTests.cmake).
#   tests_target, tests_program, tests_list_file, tests_wrapper, tests_directory: the program
#   tests_labels: the entries' labels
#   tests_alone: suites whose tests each get an entry (and a process) of their own
#   tests_each: ON gives every test an entry of its own
# Any other suite is one entry, `<suite>.*`, its tests run one after another in one process. An
# entry's limit is two minutes for its first test and one more for each further test. It counts
# as skipped only when every test it ran was skipped (tests/run_whole.sh says so): a suite whose
# data is missing for one test still passes or fails on the others.
set(${tests_target}_TESTS)
if(NOT EXISTS "${tests_list_file}")
  add_test(${tests_target}_NOT_BUILT ${tests_target}_NOT_BUILT)
  set_tests_properties(${tests_target}_NOT_BUILT PROPERTIES LABELS "${tests_labels}")
  return()
endif()
include("${tests_list_file}")
set(tests_keys)
foreach(case IN LISTS ${tests_target}_CASES)
  string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
  list(FIND tests_alone "${suite}" alone)  # (ctest reads this file without IN_LIST)
  if(case MATCHES "(^|[./])DISABLED_")
    # What GoogleTest leaves out unless asked: listed as disabled, never run.
    add_test("${case}" "${tests_program}")
    set_tests_properties("${case}" PROPERTIES DISABLED TRUE LABELS "${tests_labels}")
  elseif(tests_each OR alone GREATER -1)
    list(APPEND tests_keys "c_${case}")
    set(tests_name_c_${case} "${case}")
    set(tests_count_c_${case} 1)
  else()
    if(NOT DEFINED tests_count_s_${suite})
      list(APPEND tests_keys "s_${suite}")
      set(tests_name_s_${suite} "${suite}.*")
      set(tests_count_s_${suite} 0)
    endif()
    math(EXPR tests_count_s_${suite} "${tests_count_s_${suite}} + 1")
  endif()
endforeach()
foreach(key IN LISTS tests_keys)
  set(entry "${tests_name_${key}}")
  list(APPEND ${tests_target}_TESTS "${entry}")
  math(EXPR limit "120 + 60 * (${tests_count_${key}} - 1)")
  add_test("${entry}" "${tests_wrapper}" "${tests_program}" "--gtest_filter=${entry}")
  set_tests_properties("${entry}" PROPERTIES
    WORKING_DIRECTORY "${tests_directory}"
    LABELS "${tests_labels}"
    TIMEOUT ${limit}
    SKIP_REGULAR_EXPRESSION "Every test of this run was skipped")
endforeach()
