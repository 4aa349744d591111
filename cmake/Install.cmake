# Installing on Linux (cmake --install) and the Debian package (cpack):
#   games/freewheel, share/freewheel/ (the assets), the desktop entry, icons, AppStream metainfo, the manual
#   page, and share/doc/freewheel/ (copyright, changelog).
include(GNUInstallDirs)

set(FW_APP_ID org.freewheel.freewheel)
set(FW_MAINTAINER "Freewheel developers <developers@freewheel.invalid>" CACHE STRING
    "The Debian package's maintainer, with an address")

# A game's program goes to games/ (Debian's place for them); it finds its data at ../share/freewheel.
install(TARGETS freewheel RUNTIME DESTINATION games)
# The generators' own sources (the picture script, the portrait scenario) stay out of the installed data.
install(DIRECTORY ${FW_ROOT}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/freewheel
        PATTERN "*.py" EXCLUDE PATTERN "*.scn" EXCLUDE REGEX "/fonts/LICENSE$" EXCLUDE)
# (The font's licence is in share/doc/freewheel/copyright, below.)
install(FILES ${FW_ROOT}/packaging/${FW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${FW_ROOT}/packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${FW_ROOT}/packaging/${FW_APP_ID}.metainfo.xml
               ${FW_BUILD}/packaging/${FW_APP_ID}.metainfo.xml @ONLY)
install(FILES ${FW_BUILD}/packaging/${FW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, written from the program's --help (cmake/ManPage.cmake) and compressed as Debian keeps them
# (-n: no time stamp, so the file is the same every build).
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${FW_BUILD}/packaging/freewheel.6
                   COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:freewheel>
                           -DTEMPLATE=${FW_ROOT}/packaging/freewheel.6.in -DOUTPUT=${FW_BUILD}/packaging/freewheel.6
                           -DVERSION=${PROJECT_VERSION} -P ${FW_ROOT}/cmake/ManPage.cmake
                   DEPENDS freewheel ${FW_ROOT}/packaging/freewheel.6.in ${FW_ROOT}/cmake/ManPage.cmake)
add_custom_command(OUTPUT ${FW_BUILD}/packaging/freewheel.6.gz
                   COMMAND ${GZIP} -9nkf ${FW_BUILD}/packaging/freewheel.6
                   DEPENDS ${FW_BUILD}/packaging/freewheel.6)
# The package's changelog, compressed the same way.
configure_file(${FW_ROOT}/packaging/changelog ${FW_BUILD}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${FW_BUILD}/packaging/changelog.gz
                   COMMAND ${GZIP} -9nkf ${FW_BUILD}/packaging/changelog
                   DEPENDS ${FW_BUILD}/packaging/changelog)
add_custom_target(manpage ALL DEPENDS ${FW_BUILD}/packaging/freewheel.6.gz ${FW_BUILD}/packaging/changelog.gz)
install(FILES ${FW_BUILD}/packaging/freewheel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The copyright file: the game's own paragraph, then the font's licence as the font's own copyright file
# gives it (its paragraph for the font files; the one for its Debian packaging does not apply here).
file(READ ${FW_ROOT}/packaging/copyright fw_copyright)
file(READ ${FW_ROOT}/assets/fonts/LICENSE fw_font_licence)
string(FIND "${fw_font_licence}" "\nFiles: *\n" fw_from)
string(FIND "${fw_font_licence}" "\nFiles: debian/*" fw_to)
if(fw_from LESS 0 OR fw_to LESS fw_from)
  message(FATAL_ERROR "assets/fonts/LICENSE: no 'Files: *' paragraph before 'Files: debian/*'")
endif()
math(EXPR fw_length "${fw_to} - ${fw_from}")
string(SUBSTRING "${fw_font_licence}" ${fw_from} ${fw_length} fw_font_paragraph)
string(REPLACE "\nFiles: *\n" "\nFiles: assets/fonts/*\n" fw_font_paragraph "${fw_font_paragraph}")
string(STRIP "${fw_font_paragraph}" fw_font_paragraph)
string(STRIP "${fw_copyright}" fw_copyright)
file(WRITE ${FW_BUILD}/packaging/copyright "${fw_copyright}\n\n${fw_font_paragraph}\n")
install(FILES ${FW_BUILD}/packaging/copyright ${FW_BUILD}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/freewheel)
# What lintian says of the package that is meant so (docs/platform.md).
install(FILES ${FW_ROOT}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME freewheel)

# The Debian package: its library dependencies come from dpkg-shlibdeps; the GL libraries that libepoxy and SDL
# open at run time (and so no tool can see) are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME freewheel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D bicycle riding game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Ride, race and do stunts on a physically simulated bicycle: free riding on\n"
       "a mountain map or a city map, checkpoint races against the clock and stunt\n"
       "levels, with bicycles and riders bought with the coins earned.")
set(CPACK_PACKAGE_CONTACT "${FW_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FW_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(fw_deb_depends "libegl1, libgles2, libgl1, libgl1-mesa-dri")
if(NOT EXISTS ${FW_ROOT}/assets/fonts)
  # Until the game ships its own font it draws its texts with the system's DejaVu Sans.
  string(APPEND fw_deb_depends ", fonts-dejavu-core")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${fw_deb_depends})
include(CPack)
