# One static library per source folder; the folder's .cpp files are globbed so that
# adding a file needs no edit here. A folder without sources becomes an interface library.
function(game_module name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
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

# One test executable per test folder; each test case is its own CTest entry. Every one also
# gets the shared environment of tests/support that keeps its writable data folder temporary.
function(game_tests name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs} ${CMAKE_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} engine_platform GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    GAME_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
    GAME_TEST_DIR="${CMAKE_SOURCE_DIR}/tests/${dir}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "GAME_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
endfunction()
