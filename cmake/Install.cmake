# Installing on Linux (cmake --install) and the Debian package (cpack):
#   bin/freewheel, share/freewheel/ (the assets), the desktop entry, icons, AppStream metainfo, the manual page.
include(GNUInstallDirs)

set(FW_APP_ID org.freewheel.freewheel)

install(TARGETS freewheel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The generators' own sources (the picture script, the portrait scenario) stay out of the installed data.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/freewheel
        PATTERN "*.py" EXCLUDE PATTERN "*.scn" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${FW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${CMAKE_SOURCE_DIR}/packaging/${FW_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${FW_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${FW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, compressed as Debian keeps them (-n: no time stamp, so the file is the same every build).
configure_file(${CMAKE_SOURCE_DIR}/packaging/freewheel.6.in ${CMAKE_BINARY_DIR}/packaging/freewheel.6 @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/freewheel.6.gz
                   COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/freewheel.6
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/freewheel.6)
add_custom_target(manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/freewheel.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/freewheel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package: its library dependencies come from dpkg-shlibdeps; the GL libraries that libepoxy and SDL
# open at run time (and so no tool can see) are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME freewheel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D bicycle riding game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Ride, race and do stunts on a physically simulated bicycle: free riding on a mountain map or a city map, "
       "checkpoint races against the clock and stunt levels, with bicycles and riders bought with the coins earned.")
set(CPACK_PACKAGE_CONTACT "Freewheel developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(fw_deb_depends "libegl1, libgles2, libgl1, libgl1-mesa-dri")
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/assets/fonts)
  # Until the game ships its own font it draws its texts with the system's DejaVu Sans.
  string(APPEND fw_deb_depends ", fonts-dejavu-core")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${fw_deb_depends})
include(CPack)
