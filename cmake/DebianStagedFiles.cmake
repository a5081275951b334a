# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) once the files are staged and
# stripped, to do what Debian's own package tools do there: remove the
# compiler's comment sections from the programs and libraries (as
# dh_strip does), and add to the package's Depends the libraries they link,
# as dpkg-shlibdeps names them. The package's own private libraries are
# found among the staged files.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(VENTORIUM_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(VENTORIUM_OBJCOPY objcopy)
if(NOT VENTORIUM_DPKG_SHLIBDEPS OR NOT VENTORIUM_OBJCOPY)
  message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps (package dpkg-dev) and objcopy (binutils)")
endif()

set(_binaries)
set(_library_dirs)
file(GLOB_RECURSE _files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file ${_files})
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" _magic LIMIT 4 HEX)
  if(_magic STREQUAL "7f454c46")
    list(APPEND _binaries "${file}")
    if(file MATCHES "\\.so$")
      get_filename_component(_dir "${file}" DIRECTORY)
      list(APPEND _library_dirs "-l${_dir}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES _library_dirs)
if(NOT _binaries)
  message(FATAL_ERROR "No program or library among the staged files in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(binary ${_binaries})
  execute_process(COMMAND ${VENTORIUM_OBJCOPY} --remove-section=.comment --remove-section=.note "${binary}"
                  RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${binary}")
  endif()
endforeach()

# dpkg-shlibdeps wants to stand in a source package.
set(_work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(MAKE_DIRECTORY "${_work}/debian")
file(WRITE "${_work}/debian/control" "")
execute_process(
  COMMAND ${VENTORIUM_DPKG_SHLIBDEPS} -O ${_library_dirs} ${_binaries}
  WORKING_DIRECTORY "${_work}"
  RESULT_VARIABLE _result
  OUTPUT_VARIABLE _output
  ERROR_VARIABLE _errors
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${_work}")
if(NOT _result EQUAL 0 OR NOT _output MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps failed (${_result}): ${_output}${_errors}")
endif()
# A package named both here and by dpkg-shlibdeps keeps the entry with the
# version, dpkg-shlibdeps's.
set(_found "${CMAKE_MATCH_1}")
set(_named)
string(REPLACE "," ";" _found_entries "${_found}")
string(REPLACE "," ";" _own_entries "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
foreach(entry IN LISTS _found_entries)
  string(REGEX MATCH "[^ (|]+" _name "${entry}")
  list(APPEND _named "${_name}")
endforeach()
set(_depends)
foreach(entry IN LISTS _own_entries)
  string(STRIP "${entry}" entry)
  string(REGEX MATCH "[^ (|]+" _name "${entry}")
  list(FIND _named "${_name}" _at)
  if(_at EQUAL -1)
    list(APPEND _depends "${entry}")
  endif()
endforeach()
foreach(entry IN LISTS _found_entries)
  string(STRIP "${entry}" entry)
  list(APPEND _depends "${entry}")
endforeach()
list(JOIN _depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
