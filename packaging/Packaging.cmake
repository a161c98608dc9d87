# What `cmake --install` puts where (GNU standard prefixes), and the Debian package built
# from it with `cpack -G DEB`:
#   bin/mergefight                                      the program (app/CMakeLists.txt)
#   share/mergefight/assets/                            the baked assets, when the build bakes them
#   share/applications/mergefight.desktop               the desktop entry   (window builds)
#   share/icons/hicolor/<N>x<N>/apps/mergefight.png     the icon            (window builds)
#   share/doc/mergefight/LICENSE                        the game's licence, and the licence
#   share/doc/mergefight/LICENSE.DejaVu                 of the fonts embedded in the program
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)

if(DEFINED MF_BAKED_ASSETS_DIR)
  install(DIRECTORY ${MF_BAKED_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mergefight/assets)
endif()

if(MF_WITH_SDL)
  install(FILES ${_pkg}/mergefight.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(_size 16 32 48 64 128 256)
    install(FILES ${_pkg}/icons/mergefight-${_size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
      RENAME mergefight.png)
  endforeach()
  # The fonts are embedded into the program; their licence asks for its notice to travel
  # with them.
  find_file(MF_DEJAVU_COPYRIGHT copyright PATHS /usr/share/doc/fonts-dejavu-core /usr/share/doc/fonts-dejavu
    NO_DEFAULT_PATH)
  if(MF_DEJAVU_COPYRIGHT)
    install(FILES ${MF_DEJAVU_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.DejaVu)
  else()
    message(WARNING "The DejaVu fonts' copyright file was not found; the package will lack LICENSE.DejaVu")
  endif()
endif()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME mergefight)
set(CPACK_PACKAGE_VENDOR "the mergefight developers")
set(CPACK_PACKAGE_CONTACT "the mergefight developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merge-and-fight game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Buy Fighters and Archers onto a 15-slot merge board, merge pairs into higher levels and "
  "send the army into automatic fights through chapters of rooms.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (SDL2, SQLite, ...) become the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
