# Every header under src/ must compile on its own. At configure time each one gets a generated
# source file that includes only it; the object library of those files builds with the tests.
# Headers are globbed recursively, so moved or new ones are covered after the next configure.
function(game_header_check name)
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*.hpp)
  set(_dir ${CMAKE_BINARY_DIR}/header_check)
  set(_sources)
  foreach(header ${_headers})
    string(MAKE_C_IDENTIFIER ${header} _id)
    set(_cpp ${_dir}/${_id}.cpp)
    set(_text "#include \"${header}\"\n")
    # Rewritten only when it changes, so a configure does not rebuild them all.
    if(EXISTS ${_cpp})
      file(READ ${_cpp} _old)
    else()
      set(_old "")
    endif()
    if(NOT _old STREQUAL _text)
      file(WRITE ${_cpp} ${_text})
    endif()
    list(APPEND _sources ${_cpp})
  endforeach()
  add_library(${name} OBJECT ${_sources})
  # The libraries bring the include folders and the packages' headers (json, SDL...).
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  # Compiling is the check; sanitizers add nothing to it.
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS} -fno-sanitize=all)
endfunction()
