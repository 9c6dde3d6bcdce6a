# Installing Larkspur the way Linux desktop programs are installed, and its
# Debian package (make install, make package).
include(GNUInstallDirs)
# Debian names the documents' folder after the package.
set(LARKSPUR_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/larkspur)

set(LARKSPUR_ID io.github.larkspur.Larkspur)
set(LARKSPUR_DATA ${PROJECT_SOURCE_DIR}/data)

install(TARGETS larkspur RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The shipped files: the program finds them in ../share/larkspur.
install(FILES ${LARKSPUR_DATA}/larkspur-default.ini ${LARKSPUR_DATA}/tagdefs.ini ${LARKSPUR_DATA}/sentences.ini
              ${LARKSPUR_DATA}/plugins.ini ${LARKSPUR_DATA}/colors.ini ${LARKSPUR_DATA}/template.html
              ${LARKSPUR_DATA}/sample.html ${LARKSPUR_DATA}/larkspur.html ${LARKSPUR_DATA}/checker-messages-ja.tsv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/larkspur)
# The page checker (the Nu Html Checker, MIT licence), run with Java.
install(FILES ${PROJECT_SOURCE_DIR}/third_party/vnu/vnu.jar DESTINATION ${CMAKE_INSTALL_DATADIR}/larkspur OPTIONAL)
install(FILES ${LARKSPUR_DATA}/${LARKSPUR_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LARKSPUR_DATA}/${LARKSPUR_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${LARKSPUR_DATA}/icons/larkspur.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${LARKSPUR_ID}.svg)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${LARKSPUR_DATA}/icons/larkspur-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${LARKSPUR_ID}.png)
endforeach()

# The manual page and the package's own documents, compressed as Debian wants.
set(LARKSPUR_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
foreach(doc larkspur.1 changelog)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
        COMMAND gzip -9n -c ${LARKSPUR_PACKAGING}/${doc} > ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
        DEPENDS ${LARKSPUR_PACKAGING}/${doc})
endforeach()
add_custom_target(larkspur_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/larkspur.1.gz
                                            ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/larkspur.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LARKSPUR_PACKAGING}/copyright DESTINATION ${LARKSPUR_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${LARKSPUR_DOCDIR}
        RENAME changelog.Debian.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME larkspur)
set(CPACK_PACKAGE_VERSION 2.43)
set(CPACK_PACKAGE_VENDOR "The Larkspur developers")
set(CPACK_PACKAGE_CONTACT "The Larkspur developers <larkspur@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML source editor with palettes that compose the markup")
set(CPACK_PACKAGE_DESCRIPTION "Larkspur edits HTML, CSS and scripts as text in document windows inside
one main window. Palettes compose tags, links, images, colours, tables and
CSS and insert them at the selection. Pages in UTF-8, Shift_JIS, EUC-JP,
ISO-2022-JP or UTF-16 are saved in the encoding they came in and preview in
Chromium or Firefox; the Nu Html Checker checks them (with Java). The user
interface is in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links come from dpkg-shlibdeps; Qt's platform plug-ins
# are loaded at run time and so are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n, default-jre-headless")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium | firefox-esr")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
