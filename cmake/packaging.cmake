# `cpack -G DEB` in a release build makes quorvel_<version>_<arch>.deb (scripts/package does it
# all). The libraries it needs are found by dpkg-shlibdeps from the programs themselves.
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR Orvandel)
set(CPACK_PACKAGE_CONTACT "Orvandel <quorvel@quorvel.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "translation editor for Dungeon Siege 3 string tables")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel opens the string tables (.std files) of the game Dungeon Siege 3, shows each original
text beside its translation, and saves the table back in the game's own layout. Translations are
exported to XML files and imported from them, for one table or every table under a folder.
The package holds the editor, quorvel, and the command-line tool quorvel-cli.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quorvel.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries the programs link: Qt's platform plugins, without which no window shows,
# and the Qt SVG library, whose plugins draw the icons; Qt's own translations for its dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

# The package's licence statement, where Debian tools and users look for it.
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)

include(CPack)
