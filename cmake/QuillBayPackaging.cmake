# Installs the app with its desktop entry, icon and AppStream metainfo, and describes the
# Debian package that `cpack -G DEB` builds from that install.
include(GNUInstallDirs)

set(qb_app_id org.quillbay.QuillBay)
set(qb_packaging_dir ${PROJECT_SOURCE_DIR}/packaging/linux)

install(TARGETS quillbay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${qb_packaging_dir}/${qb_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${qb_packaging_dir}/${qb_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${qb_packaging_dir}/${qb_app_id}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${qb_packaging_dir}/${qb_app_id}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME quillbay)
set(CPACK_PACKAGE_VENDOR "QuillBay")
set(CPACK_PACKAGE_CONTACT "QuillBay developers <quillbay@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Local-first Markdown notes")
set(CPACK_PACKAGE_DESCRIPTION
    "QuillBay keeps Markdown notes in folders on the local disk; nothing leaves the machine.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are looked up at run time, not linked, so dpkg-shlibdeps cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-color-emoji, fonts-noto-cjk")
include(CPack)
