# Narrow literals are compiled to Shift-JIS. The C++20 <chrono> of libstdc++ holds one literal
# that Shift-JIS cannot encode (the micro sign of the "us" duration suffix), which stops every
# file that includes it. Put a copy with that one literal spelled "us" ahead of the system's.
# Generated files are replaced only when their content changes, so a new configure leaves the
# tree built.
function(brk_write_if_changed path content)
  set(_tmp ${path}.new)
  file(WRITE ${_tmp} "${content}")
  file(COPY_FILE ${_tmp} ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${_tmp})
endfunction()

set(_probe ${CMAKE_BINARY_DIR}/compat/probe.cpp)
brk_write_if_changed(${_probe} "#include <chrono>\n")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -M ${_probe}
                OUTPUT_VARIABLE _deps ERROR_QUIET)
string(REGEX MATCH "[^ \t\n\\\\]*/chrono[ \t\n]" _chrono "${_deps}")
string(STRIP "${_chrono}" _chrono)
if(_chrono AND EXISTS "${_chrono}")
  file(READ "${_chrono}" _text)
  string(FIND "${_text}" "\"\\u00b5s\"" _at)
  if(_at GREATER -1)
    string(REPLACE "\"\\u00b5s\"" "\"us\"" _text "${_text}")
    brk_write_if_changed(${CMAKE_BINARY_DIR}/compat/chrono "${_text}")
    include_directories(SYSTEM BEFORE ${CMAKE_BINARY_DIR}/compat)
  endif()
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fexec-charset=CP932)
else()
  # Only the fuzzing build uses clang, which knows no execution charset but UTF-8: it compiles
  # copies of the sources with their literals escaped to Shift-JIS (cmake/fuzz_charset.cmake).
  message(STATUS "Narrow literals are escaped to Shift-JIS for ${CMAKE_CXX_COMPILER_ID}")
endif()
