# The installed layout, as Debian lays out a game: bin/quorvel, its data in share/quorvel, a menu
# entry, icons, AppStream metainfo and a man page; and the .deb that CPack builds from it.
include(GNUInstallDirs)

set(QUORVEL_APP_ID org.quorvel.Quorvel)
set(QUORVEL_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)

# The binary looks for its data relative to itself, so an installed tree can be moved as a whole.
file(RELATIVE_PATH quorvel_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/quorvel)
set_property(SOURCE app/DataRoot.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             QUORVEL_DATA_FROM_BIN="${quorvel_data_from_bin}" QUORVEL_BUILD_DIR="${CMAKE_BINARY_DIR}")

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content DESTINATION ${QUORVEL_DATA_DESTINATION} PATTERN README.md EXCLUDE)
# The fonts come with their licence; the emoji font is the system's (a package dependency).
install(DIRECTORY assets DESTINATION ${QUORVEL_DATA_DESTINATION})

install(FILES packaging/${QUORVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${QUORVEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/quorvel.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Menu icons: the app icon drawn at the sizes desktops look for, beside the scalable original.
set(quorvel_icon_svg ${CMAKE_SOURCE_DIR}/assets/sprites/brand/app_icon.svg)
install(FILES ${quorvel_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUORVEL_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(quorvel_icon_pngs)
  foreach(size 16 22 24 32 48 64 128 256 512)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${QUORVEL_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
                       COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${quorvel_icon_svg}
                       DEPENDS ${quorvel_icon_svg} VERBATIM)
    list(APPEND quorvel_icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(quorvel_icons ALL DEPENDS ${quorvel_icon_pngs})
else()
  # A build without it still plays; only an install would lack its menu icons, so that stops.
  install(CODE "message(FATAL_ERROR \"rsvg-convert (Debian's librsvg2-bin) draws the menu icons: run scripts/install-deps.sh and configure again\")")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-picture puzzle game")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Each level shows a picture built from words, emoji or symbols; work out the phrase it\n"
       "stands for and type it into the answer slots, letter by letter. Five level sets in packs\n"
       "of nine, daily puzzles, hints, quests, a tournament and backgrounds to buy with coins.")
set(CPACK_PACKAGE_CONTACT "The Quorvel developers <quorvel@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the binary links against; the emoji font is opened by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-noto-color-emoji)
include(CPack)
