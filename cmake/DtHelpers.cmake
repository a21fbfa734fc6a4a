# The one way to declare a library of this project:
#
#   dt_add_library(NAME DIR [DIRS more folders...] [EXCLUDE regex...] [DEPS public deps...]
#                  [PRIVATE_DEPS deps...] [TEST_SOURCES files...] [TEST_DEPS deps...] [NO_TESTS])
#
# builds every .cpp under DIR (and DIRS) except *_test.cpp, *_fuzz.cpp and paths matching an
# EXCLUDE pattern into a static library, and every *_test.cpp beside them (with TEST_SOURCES,
# shared test helpers) into NAME_tests, registered with CTest; NO_TESTS leaves the tests to
# another target. New files are picked up by re-running CMake (CONFIGURE_DEPENDS).
# The top of the source tree: the server also builds on its own from server/, where the project's
# folder is server/ but its includes still start at the top ("server/...").
get_filename_component(DT_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Registers the tests of a gtest binary with CTest under LABEL (and any further test PROPERTIES).
# The ones run against PostgreSQL (their names end in "/postgresql") are labelled LABEL-postgres
# instead: `ctest -L` takes a pattern, so `ctest -L unit` still runs them and `ctest -L postgres`
# runs every test that needs the cluster.
function(dt_discover_tests target label)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*/postgresql"
                       PROPERTIES TIMEOUT 300 LABELS ${label} ${ARGN})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "*/postgresql"
                       PROPERTIES TIMEOUT 300 LABELS ${label}-postgres ${ARGN})
endfunction()

function(dt_add_library name dir)
  cmake_parse_arguments(ARG "NO_TESTS" "" "DIRS;DEPS;PRIVATE_DEPS;TEST_SOURCES;TEST_DEPS;EXCLUDE" ${ARGN})
  set(globs)
  foreach(d IN ITEMS ${dir} ${ARG_DIRS})
    list(APPEND globs ${d}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  list(FILTER sources EXCLUDE REGEX "_(test|fuzz)\\.cpp$")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${DT_SOURCE_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${DT_SOURCE_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  if(ARG_NO_TESTS)
    return()
  endif()
  set(test_globs)
  foreach(d IN ITEMS ${dir} ${ARG_DIRS})
    list(APPEND test_globs ${d}/*_test.cpp)
  endforeach()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${test_globs})
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER tests EXCLUDE REGEX "${pattern}")
  endforeach()
  if(tests AND DT_TESTS)
    add_executable(${name}_tests ${tests} ${ARG_TEST_SOURCES})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest_main)
    dt_discover_tests(${name}_tests unit)
  endif()
endfunction()
