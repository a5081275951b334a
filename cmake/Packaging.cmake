# Desktop integration, documentation, and the Debian package.
if(NOT VENTORIUM_INSTALL)
  return()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ventorium.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/ventorium.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Where the package puts the stand-in engine (a relative place is taken
# from the program's folder, as the program takes it), for the texts that
# name it.
cmake_path(ABSOLUTE_PATH VENTORIUM_STANDIN_INSTALLED BASE_DIRECTORY "${VENTORIUM_PACKAGE_PREFIX}/${CMAKE_INSTALL_BINDIR}"
           NORMALIZE OUTPUT_VARIABLE VENTORIUM_MAN_STANDIN_ENGINE)
# The README of the tree is the developers'; the package's users get theirs.
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.md.in ${PROJECT_BINARY_DIR}/packaging/README.md @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ventorium)

# Icons at the theme's bitmap sizes (resources/icons) and the software
# centre's description, named after its component id. The software centre
# fetches the screenshot (docs/main-window.png) from the home page.
foreach(side ${VENTORIUM_ICON_SIDES})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${side}x${side}/apps/ventorium.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
endforeach()
set(VENTORIUM_SCREENSHOT "${VENTORIUM_HOMEPAGE}screenshots/main-window.png")
set(_ventorium_metainfo ${PROJECT_BINARY_DIR}/packaging/example.ventorium.ventorium.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/example.ventorium.ventorium.metainfo.xml.in ${_ventorium_metainfo} @ONLY)
install(FILES ${_ventorium_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, the changelog and the copyright, where Debian keeps them
# and compressed as Debian compresses them (gzip -9n: no name, no time).
if(UNIX)
  if(VENTORIUM_HELP_FILE STREQUAL "")
    set(VENTORIUM_MAN_HELPFILE_ENTRY "")
  else()
    cmake_path(ABSOLUTE_PATH VENTORIUM_HELP_FILE BASE_DIRECTORY "${VENTORIUM_PACKAGE_PREFIX}/${CMAKE_INSTALL_BINDIR}"
               NORMALIZE OUTPUT_VARIABLE _ventorium_installed_help)
    set(VENTORIUM_MAN_HELPFILE_ENTRY ".TP\n.I ${_ventorium_installed_help}\nThe manual, a Qt help collection.\n")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/ventorium.1.in ${PROJECT_BINARY_DIR}/packaging/ventorium.1 @ONLY)
  find_program(VENTORIUM_GZIP gzip REQUIRED)
  set(_ventorium_compressed)
  foreach(source ${PROJECT_BINARY_DIR}/packaging/ventorium.1 ${PROJECT_SOURCE_DIR}/packaging/changelog)
    get_filename_component(name ${source} NAME)
    set(copy ${PROJECT_BINARY_DIR}/packaging/compressed/${name})
    add_custom_command(OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND ${VENTORIUM_GZIP} -9nf ${copy}
      DEPENDS ${source} VERBATIM)
    list(APPEND _ventorium_compressed ${copy}.gz)
  endforeach()
  add_custom_target(ventorium_package_documents ALL DEPENDS ${_ventorium_compressed})
  install(FILES ${PROJECT_BINARY_DIR}/packaging/compressed/ventorium.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/compressed/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ventorium)
  # What Debian's package checks report and is right as it is; each line
  # says why.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/ventorium.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ventorium)
endif()

# The package is this project's own, not that of a project that holds it.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME ventorium)
set(CPACK_PACKAGE_VENDOR "Ventorium")
set(CPACK_PACKAGE_CONTACT "Ventorium developers <developers@ventorium.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end for querying US air-pollutant emissions inventories")
set(CPACK_PACKAGE_DESCRIPTION [=[
Ventorium Tool is the front end through which air-quality analysts query the
emissions inventories of the United States prepared by VISTAS, the Southern
Appalachian Mountains Initiative (SAMI) and the Clean Air Interstate Rule
(CAIR). A four-step wizard asks for the kind of report (every tier 1 or tier 2
source category, the total, or chosen categories, by county, state, emissions
domain or facility), the inventory (a year and scenario, or the difference of
two), the area (chosen states, helped by presets for the regional planning
organisations, or a selection made in ArcView or ArcMap) and a title.

Execute Database Query writes the request into two small text files in the
working directory and starts the query engine there, which produces the
tabular reports and the spatial database. A stand-in engine that shows the
request comes with the package. The manual is in the Help menu.]=])
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VENTORIUM_HOMEPAGE}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ventorium)
set(CPACK_PACKAGING_INSTALL_PREFIX ${VENTORIUM_PACKAGE_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Qt loads these at run time, so no library dependency names them (the SVG
# plugins draw the icon theme's scalable icons that Qt's own controls and
# dialogs show; the window icon itself is drawn from PNGs).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6webenginecore6-bin, libqt6svg6")
# The real query engine is a Windows program; Wine's loader runs it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine64")
# The libraries' dependencies come from dpkg-shlibdeps, run over the staged
# files by cmake/DebianStagedFiles.cmake rather than by CPack: CPack would
# also add ldconfig calls to the maintainer scripts for the private
# libraries, which the program finds through its run path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianStagedFiles.cmake)
set(CPACK_STRIP_FILES ON)
include(CPack)
