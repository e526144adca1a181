# Installation and Debian package.
include(GNUInstallDirs)
set(TAVELOR_APP_ID org.tavelor.Tavelor)
# The executable and its manual share a private directory: the manual command looks
# beside the executable. bin/tavelor is a link to it.
set(TAVELOR_PRIVATE_DIR lib/tavelor)

install(TARGETS tavelor tavelor-scanreader RUNTIME DESTINATION ${TAVELOR_PRIVATE_DIR})
# Loaded on first use from beside the executable (src/services/ondemand.h).
install(TARGETS tavelor_print tavelor_ics LIBRARY DESTINATION ${TAVELOR_PRIVATE_DIR})
install(FILES data/tavelor.html DESTINATION ${TAVELOR_PRIVATE_DIR})
install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${TAVELOR_PRIVATE_DIR}/tavelor
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tavelor\" SYMBOLIC)
")
install(FILES data/desktop/${TAVELOR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/desktop/${TAVELOR_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(data/desktop/${TAVELOR_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${TAVELOR_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${TAVELOR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelor)
set(CPACK_PACKAGE_VENDOR "Tavelor")
set(CPACK_PACKAGE_CONTACT "Tavelor <tavelor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Calculateur d'âge gestationnel (formule de Wisser)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation, xdg-utils")
include(CPack)
