# The fuzzing build's compiler (clang) has no execution charset but UTF-8, while the program's
# strings are Shift-JIS. So that its readers see the same bytes as the normal build's, every
# target of the fuzzing build compiles converted copies of the sources: each narrow literal with
# non-ASCII text is rewritten as hex escapes of its CP932 bytes (tests/fuzz/tools). The copies
# live in a mirror of the source tree whose root comes first on the include path, so the headers
# are taken from it too. A copy is remade only when its source changes.

set(BRK_CP932_MIRROR ${CMAKE_BINARY_DIR}/cp932)
add_executable(brk_cp932_literals ${CMAKE_SOURCE_DIR}/tests/fuzz/tools/cp932_literals.cpp)
# A build tool: no fuzzer or sanitizer instrumentation.
set_property(TARGET brk_cp932_literals PROPERTY COMPILE_OPTIONS "")
set_property(TARGET brk_cp932_literals PROPERTY LINK_OPTIONS "")

# brk_fuzz_cp932(DIRS... TARGETS...): mirrors the .cpp and .h files of the given source folders
# and points the given targets at the copies.
function(brk_fuzz_cp932)
  cmake_parse_arguments(arg "" "" "DIRS;TARGETS" ${ARGN})
  set(_outputs)
  foreach(dir ${arg_DIRS})
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    foreach(src ${_files})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      set(out ${BRK_CP932_MIRROR}/${rel})
      get_filename_component(outdir ${out} DIRECTORY)
      file(MAKE_DIRECTORY ${outdir})
      add_custom_command(OUTPUT ${out} COMMAND brk_cp932_literals ${src} ${out}
                         DEPENDS ${src} brk_cp932_literals VERBATIM)
      list(APPEND _outputs ${out})
    endforeach()
  endforeach()
  add_custom_target(brk_cp932_mirror DEPENDS ${_outputs})
  foreach(t ${arg_TARGETS})
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(_type ${t} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(_srcs ${t} SOURCES)
    get_target_property(_dir ${t} SOURCE_DIR)
    set(_copies)
    foreach(s ${_srcs})
      get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${_dir})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
      if("${BRK_CP932_MIRROR}/${rel}" IN_LIST _outputs)
        list(APPEND _copies ${BRK_CP932_MIRROR}/${rel})
      else()
        list(APPEND _copies ${abs})  # outside the mirrored folders: compiled as it is
      endif()
    endforeach()
    set_property(TARGET ${t} PROPERTY SOURCES ${_copies})
    target_include_directories(${t} BEFORE PRIVATE ${BRK_CP932_MIRROR})
    add_dependencies(${t} brk_cp932_mirror)
  endforeach()
endfunction()

# Every library and executable defined under dir and its subdirectories.
function(brk_collect_targets dir out)
  get_property(_t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${_subs})
    brk_collect_targets(${sub} _more)
    list(APPEND _t ${_more})
  endforeach()
  set(${out} ${_t} PARENT_SCOPE)
endfunction()
