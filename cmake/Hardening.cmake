# The distribution's hardening flags on every program and library of the
# project, as its own packages get them: dpkg-buildflags with every
# hardening feature on. The build type keeps choosing optimisation and
# debug information, and the source paths stay as they are, so that a
# debugger finds the sources in the build tree.
find_program(VENTORIUM_DPKG_BUILDFLAGS dpkg-buildflags DOC "Debian's build flags (package dpkg-dev)")
set(_ventorium_hardening_default OFF)
if(PROJECT_IS_TOP_LEVEL AND VENTORIUM_DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING AND NOT VENTORIUM_SANITIZE)
  set(_ventorium_hardening_default ON)
endif()
option(VENTORIUM_HARDENING "Build with the distribution's hardening flags (dpkg-buildflags)"
       ${_ventorium_hardening_default})

if(VENTORIUM_HARDENING)
  if(NOT VENTORIUM_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "VENTORIUM_HARDENING needs dpkg-buildflags (package dpkg-dev)")
  endif()
  set(_ventorium_flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              ${VENTORIUM_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE _ventorium_value OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _ventorium_result)
    if(NOT _ventorium_result EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed: ${_ventorium_result}")
    endif()
    separate_arguments(_ventorium_value UNIX_COMMAND "${_ventorium_value}")
    set(VENTORIUM_${kind} ${_ventorium_value})
  endforeach()

  foreach(flag ${VENTORIUM_CPPFLAGS} ${VENTORIUM_CXXFLAGS})
    if(flag MATCHES "^-O|^-g")
      continue() # the build type's
    elseif(flag MATCHES "^-D_FORTIFY_SOURCE")
      # Only an optimised build has the checked functions.
      add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${flag}>")
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
  add_link_options(${VENTORIUM_LDFLAGS})
endif()
