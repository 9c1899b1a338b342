# One static library per source folder; the folder's .cpp files are globbed recursively, so that
# adding a file (also in a new subfolder) needs no edit here. A folder without sources (or not yet
# made) becomes an interface library, so the layers above can name it already.
function(game_module name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One test executable per test folder (its subfolders included); each test case is its own CTest
# entry. Every one also gets the shared environment of tests/support (temporary writable folder,
# one reset of every process-wide instance) and the test-only helpers of engine/testing.
# LABELLED <suite> <label>: the cases of that test suite carry the CTest label (ctest -L <label>).
function(game_tests name dir)
  cmake_parse_arguments(PARSE_ARGV 2 _t "" "" "LABELLED")
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs} ${CMAKE_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_link_libraries(${name} PRIVATE ${_t_UNPARSED_ARGUMENTS} engine_testing GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    GAME_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
    GAME_TEST_DIR="${CMAKE_SOURCE_DIR}/tests/${dir}")
  set(_env "GAME_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
  if(_t_LABELLED)
    list(GET _t_LABELLED 0 _suite)
    list(GET _t_LABELLED 1 _label)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-${_suite}.*"
      PROPERTIES ENVIRONMENT "${_env}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${_suite}.*"
      PROPERTIES ENVIRONMENT "${_env}" LABELS "${_label}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${_env}")
  endif()
endfunction()
