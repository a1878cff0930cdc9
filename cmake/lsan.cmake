# The sanitizer build's leak checker knows the leaks of system libraries by itself: every
# executable (the generators the build runs, the test programs) is linked with the hooks that
# give it scripts/lsan.supp, so a plain -DBRK_SANITIZE=ON build and its tests need no
# LSAN_OPTIONS. Options set by hand still apply on top.
set(_supp_file ${CMAKE_SOURCE_DIR}/scripts/lsan.supp)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_supp_file})
file(STRINGS ${_supp_file} _supp_lines REGEX "^[a-z_]+:")
set(_supp_text "")
foreach(_line ${_supp_lines})
  string(REPLACE "\\" "\\\\" _line "${_line}")
  string(REPLACE "\"" "\\\"" _line "${_line}")
  string(APPEND _supp_text "    \"${_line}\\n\"\n")
endforeach()
set(_hooks ${CMAKE_BINARY_DIR}/lsan/lsan_hooks.cpp)
file(CONFIGURE OUTPUT ${_hooks} CONTENT
"// Generated from scripts/lsan.supp.
extern \"C\" const char* __lsan_default_suppressions() {
    return
${_supp_text}    \"\";
}
extern \"C\" const char* __lsan_default_options() { return \"print_suppressions=0\"; }
" @ONLY)
add_library(brk_lsan_hooks OBJECT ${_hooks})

# Links the hooks into every executable of a folder and its subfolders.
function(_brk_link_lsan_hooks dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      target_link_libraries(${_t} PRIVATE brk_lsan_hooks)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    _brk_link_lsan_hooks(${_sub})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _brk_link_lsan_hooks ${CMAKE_SOURCE_DIR})
