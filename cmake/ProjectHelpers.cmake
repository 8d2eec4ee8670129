# add_child_directories(): add_subdirectory() for every child folder that has a CMakeLists.txt,
# in name order, so a new area needs no edit of its parent's list.
function(add_child_directories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# add_folder_library(<target> [SHARED|STATIC] [LIBS <libs...>] [EXCLUDE <files...>])
# A library from every .cpp file in the current folder.
function(add_folder_library target)
  cmake_parse_arguments(ARG "SHARED;STATIC" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  endif()
  add_library(${target} ${kind} ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  if(UNITY_LIBRARIES)
    unity_groups(${target} ${sources})
  endif()
endfunction()

# unity_groups(<target> <sources...>)
# Compiles the files of a program or library together, up to eight to a unit: GoogleTest's and the
# layer's headers are then read, and the templates they instantiate generated, once a unit rather
# than once a file (nine test files under the sanitizers: 73 -> 30 processor-seconds). Files that
# define the same name at file scope (a constant, a helper, a fixture, a macro, a namespace named
# testing; anonymous namespaces count, their names would meet in one unit) go to different units.
# The names are those of declarations that start a line; a clash this misses shows as a
# redefinition in the unit, mended by a name of its own. -DUNITY_TESTS=OFF compiles the test files
# file by file, -DUNITY_LIBRARIES=OFF the libraries' (on by default only in the sanitized builds).
function(unity_groups target)
  set(units)  # unit i: variable unit_<i>_names holds its names, unit_<i>_count its files
  foreach(src IN LISTS ARGN)
    file(STRINGS ${src} lines REGEX "^[A-Za-z#]")
    set(names)
    foreach(line IN LISTS lines)
      set(name "")
      if(line MATCHES "^#define ([A-Za-z_][A-Za-z0-9_]*)")
        set(name "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^namespace ([A-Za-z_][A-Za-z0-9_]*::)*testing( |$)")
        set(name "namespace testing")
      elseif(line MATCHES "^(using +)?namespace ")
        # opens or uses a namespace: no name of its own
      elseif(line MATCHES "^(struct|class|union|enum class|enum struct|enum) ([A-Za-z_][A-Za-z0-9_]*)")
        set(name "${CMAKE_MATCH_2}")
      elseif(line MATCHES "^using ([A-Za-z_][A-Za-z0-9_]*) *=")
        set(name "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^using ([A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*) *;")
        set(name "${CMAKE_MATCH_2}")
      elseif(line MATCHES "^(template *<[^>]*> *)?([a-z]+ +)*[A-Za-z_][A-Za-z0-9_:<>,]*[ *&]+([A-Za-z_][A-Za-z0-9_]*) *(\\[[A-Za-z0-9_ +*]*\\])* *[=({;]")
        set(name "${CMAKE_MATCH_3}")
      endif()
      if(name AND NOT name MATCHES "^(main|operator)$")
        list(APPEND names "${name}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(placed "")
    foreach(i IN LISTS units)
      if(unit_${i}_count GREATER_EQUAL 8)
        continue()
      endif()
      set(clash FALSE)
      foreach(n IN LISTS names)
        if(n IN_LIST unit_${i}_names)
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash)
        set(placed ${i})
        break()
      endif()
    endforeach()
    if(placed STREQUAL "")
      list(LENGTH units placed)
      list(APPEND units ${placed})
      set(unit_${placed}_names)
      set(unit_${placed}_count 0)
      set(unit_${placed}_text "")
    endif()
    list(APPEND unit_${placed}_names ${names})
    math(EXPR unit_${placed}_count "${unit_${placed}_count} + 1")
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(APPEND unit_${placed}_text "#include \"${rel}\"\n")
  endforeach()
  # The units name their files from the top of the tree, not by absolute path as CMake's own unity
  # files do: a unit then reads the same in every clone, and the compiler cache (paths taken
  # relative to the clone) serves it to any other clone or worktree. A unit is rewritten only
  # when its list changes.
  set(unit_files)
  foreach(i IN LISTS units)
    set(unit_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_${i}.cpp)
    file(CONFIGURE OUTPUT ${unit_file} CONTENT "${unit_${i}_text}" @ONLY)
    list(APPEND unit_files ${unit_file})
  endforeach()
  set_source_files_properties(${ARGN} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${unit_files})
  # A fixture in an anonymous namespace is a base of its tests' classes; GCC warns of that in any
  # file but the one compiled (meant for headers), which a test file in a unit has become.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# add_folder_tests(<target> LABEL <top folder> [THREADS] [EACH_TEST | ALONE <suites...>]
#                  [LIBS <libs...>])
# One test program from every *_test.cpp in the current folder, registered with CTest under the
# label of its top folder (platform, teskautils, velomar, todayvelomar, cumulor, tools): one entry
# per test suite, named `<suite>.*`, whose tests run together in one process. A process per test
# cost about a second of processor time under the sanitizers (start, the libraries' start-up, the
# leak scan at exit), more than most tests themselves. ALONE names the suites whose tests each get
# an entry and a process of their own (`<suite>.<test>`): long tests that drive programs, which
# then run side by side, and tests that need a fresh process; EACH_TEST does so for every suite of
# the program (one whose tests all drive programs). -DTEST_EACH_CASE=ON registers every test of
# every program on its own (cmake/TestEntries.cmake).
# Tests run in the folder's build directory: a library that opens the default device folder when
# it loads (before a test has made its own) then leaves nothing in the source tree.
# THREADS marks threaded code: the program also joins the `threaded_tests` target and its tests
# carry the label `threads`, which the ThreadSanitizer pass builds and runs.
function(add_folder_tests target)
  cmake_parse_arguments(ARG "THREADS;EACH_TEST" "LABEL" "LIBS;EXTRA_LABELS;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()  # a folder whose tests are not written yet
  endif()
  add_executable(${target} ${sources})
  # GCC 12 optimizing warns -Wrestrict inside libstdc++'s own std::string insert when a literal is
  # added to a temporary string ("<" + std::string(name)), an overlap that cannot happen; the tests
  # build such strings everywhere. The sanitized builds do not optimize and keep the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
     AND NOT SANITIZE AND NOT SANITIZE_THREAD)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # UBSan's dynamic type check (vptr) looks up the type of the object at each member access
  # through a class with virtual functions. In a test file nearly every line is one, on the test's
  # own fixture (GoogleTest's classes are virtual), and the check made a fifth of a test unit's
  # compile. The test files go without it; the libraries and programs they test keep it.
  if(SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
  # The test files of a program are compiled together, a few to a unit (unity_groups()).
  if(UNITY_TESTS)
    unity_groups(${target} ${sources})
  endif()
  # GoogleTest is also inside the shared platform_testing: it must come before the static GTest
  # libraries on the link line, or the program holds two copies of GoogleTest's globals (freed
  # twice at exit). platform_testing_process alone would bring it only after them.
  if("platform_testing_process" IN_LIST ARG_LIBS AND NOT "platform_testing" IN_LIST ARG_LIBS)
    list(APPEND ARG_LIBS platform_testing)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(ARG_THREADS)
    list(APPEND ARG_EXTRA_LABELS threads)
    add_dependencies(threaded_tests ${target})
  endif()
  # The test list is read when the program is linked, alongside the rest of the build, rather than
  # by ctest one program after another before the first test starts; ctest makes the entries from
  # it (cmake/TestEntries.cmake). Every run goes through tests/run_whole.sh, which fails a program
  # that ended before its tests did.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_list.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D VARIABLE=${target}_CASES
            -D OUTPUT=${list_file} -P ${PROJECT_SOURCE_DIR}/cmake/ListTests.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    VERBATIM)
  set(labels ${ARG_LABEL} ${ARG_EXTRA_LABELS})
  set(each OFF)
  if(TEST_EACH_CASE OR ARG_EACH_TEST)
    set(each ON)
  endif()
  # A program's test file runs after the folder's add_test() calls; a folder's own properties for
  # the entries (a longer limit) follow it and find them in <target>_TESTS.
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake CONTENT
"set(tests_target [==[${target}]==])
set(tests_program [==[$<TARGET_FILE:${target}>]==])
set(tests_list_file [==[${list_file}]==])
set(tests_wrapper [==[${PROJECT_SOURCE_DIR}/tests/run_whole.sh]==])
set(tests_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(tests_labels [==[${labels}]==])
set(tests_alone [==[${ARG_ALONE}]==])
set(tests_each ${each})
include([==[${PROJECT_SOURCE_DIR}/cmake/TestEntries.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
endfunction()

# add_platform_area(<area> [LIBS <libs...>] [EXCLUDE <files...>])
# The shared library platform_<area> from the .cpp files of platform/<area>/, and part of `platform`.
function(add_platform_area area)
  add_folder_library(platform_${area} SHARED ${ARGN})
  set_property(GLOBAL APPEND PROPERTY PLATFORM_AREAS platform_${area})
endfunction()

# add_folder_sources(<target> [EXCLUDE <files...>])
# Adds every .cpp file of the current folder to a library made elsewhere, so that several folders
# build one library (each folder adds its own sources).
function(add_folder_sources target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(sources)
    target_sources(${target} PRIVATE ${sources})
  endif()
endfunction()

# folder_targets(<out> <folders...>)
# Every target made under the named top folders (those that exist), their sub-folders included.
function(folder_targets out)
  set(found)
  set(dirs)
  foreach(folder IN LISTS ARGN)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} AND EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      list(APPEND dirs ${PROJECT_SOURCE_DIR}/${folder})
    endif()
  endforeach()
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND found ${targets})
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${children})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# add_programs_target(<target> <folders...>)
# <target> builds what the named top folders build by default (programs, libraries, tools, the
# files they generate), and nothing of the tests or benchmarks: what a device needs to run.
function(add_programs_target target)
  folder_targets(targets ${ARGN})
  set(found)
  foreach(t IN LISTS targets)
    get_target_property(kind ${t} TYPE)
    get_target_property(excluded ${t} EXCLUDE_FROM_ALL)
    if(kind STREQUAL "INTERFACE_LIBRARY" OR excluded)
      continue()
    endif()
    list(APPEND found ${t})
  endforeach()
  add_custom_target(${target})
  if(found)
    add_dependencies(${target} ${found})
  endif()
endfunction()

# write_link_graph(<file> <folders...>)
# Writes every library made under the named top folders, a line each:
# <name>|<source folder relative to the top>|<libraries it links, separated by ';'>
# (what scripts/check_layering.py reads).
function(write_link_graph file)
  folder_targets(targets ${ARGN})
  set(lines "")
  foreach(t IN LISTS targets)
    get_target_property(kind ${t} TYPE)
    if(NOT kind MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(NOT libs)
      set(libs "")
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(APPEND lines "${t}|${rel}|${libs}\n")
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()
