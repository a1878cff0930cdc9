# cmake -DFROM=<program folder> -DTO=<program folder> -DSTAMP=<file> -P copy_assets.cmake
# Copies the generated assets of another build's program folder (pictures, sounds, the logo
# video, the help page) into this build's, leaving out what this build makes itself: the
# executable, the master data and the maps. Files already equal are not touched.
if(NOT IS_DIRECTORY "${FROM}")
  message(FATAL_ERROR "No program folder to take the assets from: ${FROM}")
endif()
file(GLOB _entries RELATIVE "${FROM}" "${FROM}/*")
foreach(_e ${_entries})
  if(_e STREQUAL "brakmoor" OR _e STREQUAL "map" OR _e STREQUAL "save" OR _e MATCHES "\\.(dat|rul|lst)$")
    continue()
  endif()
  if(IS_DIRECTORY "${FROM}/${_e}")
    file(GLOB_RECURSE _files RELATIVE "${FROM}" "${FROM}/${_e}/*")
  else()
    set(_files "${_e}")
  endif()
  foreach(_f ${_files})
    get_filename_component(_dir "${TO}/${_f}" DIRECTORY)
    file(MAKE_DIRECTORY "${_dir}")
    file(COPY_FILE "${FROM}/${_f}" "${TO}/${_f}" ONLY_IF_DIFFERENT)
  endforeach()
endforeach()
file(TOUCH "${STAMP}")
