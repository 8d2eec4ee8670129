# cmake -D PROGRAM=<test program> -D VARIABLE=<name> -D OUTPUT=<file> -P ListTests.cmake
# Run when a test program is linked: writes its tests (--gtest_list_tests) to OUTPUT as
# set(<name> Suite.Test;...), which the program's CTest file reads (cmake/TestEntries.cmake).
# The program's libraries start when it loads, before GoogleTest has read its flags: TeskaUtils
# attaches (reads the registry, looks for the log's queue, logs its attach to a reader) on the
# device the program finds. In the build folder that is the default device of the tests that run
# there, and a listing would take their device's locks (the message queues' lock among them, which
# blocks) and write into their log. It lists on a device of its own, made empty and removed after,
# which no other process knows: nothing there can keep it waiting.
set(device "${OUTPUT}.device")
file(REMOVE_RECURSE "${device}")
file(MAKE_DIRECTORY "${device}")
set(ENV{CE_DEVICE_DIR} "${device}")
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE code TIMEOUT 60)
file(REMOVE_RECURSE "${device}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${code}):\n${listing}${errors}")
endif()
# A suite line ends with its dot, each of its tests follows indented; a typed or parameterised
# one carries a comment ("  # GetParam() = ...") that may hold any character.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(cases)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$")
    list(APPEND cases "${suite}${CMAKE_MATCH_1}")
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^Running main\\(\\) from ")  # gtest_main's greeting
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests: a line not understood: '${line}'")
  endif()
endforeach()
if(NOT cases)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests listed no tests")
endif()
set(text "set(${VARIABLE} \"${cases}\")\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
