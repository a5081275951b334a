# Desktop integration, documentation, and the Debian package.
if(NOT VENTORIUM_INSTALL)
  return()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ventorium.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/ventorium.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ventorium)

# Icons at the theme's bitmap sizes (resources/icons) and the software
# centre's description.
foreach(side ${VENTORIUM_ICON_SIDES})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${side}x${side}/apps/ventorium.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ventorium.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package is this project's own, not that of a project that holds it.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME ventorium)
set(CPACK_PACKAGE_VENDOR "Ventorium")
set(CPACK_PACKAGE_CONTACT "Ventorium developers <developers@ventorium.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Front end for querying U.S. air-pollutant emissions inventories")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ventorium)
set(CPACK_PACKAGING_INSTALL_PREFIX ${VENTORIUM_PACKAGE_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program's own libraries are private; dpkg-shlibdeps must look there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
# Qt loads these at run time, so no library dependency names them (the SVG
# plugins draw the window icon).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6webenginecore6-bin, libqt6svg6")
# The real query engine is a Windows program; Wine's loader runs it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine64")
set(CPACK_STRIP_FILES ON)
include(CPack)
