# Installing the program as a desktop program, and its Debian package
# (cmake --build --preset release --target package).
#
# Layout under the prefix: bin/vchtemplate; the program's own libraries in
# lib/vchtemplate and its modules in lib/vchtemplate/modules (found by their
# run paths, relative to each other); the desktop entry, the icon and the man
# page where the desktop looks for them. The help is built into the suite.
include(GNUInstallDirs)
set(VT_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/vchtemplate)

set_target_properties(vchtemplate PROPERTIES INSTALL_RPATH "$ORIGIN/../${VT_INSTALL_LIBDIR}")
set_target_properties(platform platform_controls vt_postgresql PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(XRC_VchTemplate XRS_Suite PROPERTIES INSTALL_RPATH "$ORIGIN/..")

install(TARGETS vchtemplate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS platform platform_controls vt_postgresql LIBRARY DESTINATION ${VT_INSTALL_LIBDIR})
install(TARGETS XRC_VchTemplate XRS_Suite LIBRARY DESTINATION ${VT_INSTALL_LIBDIR}/modules)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vchtemplate.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vchtemplate.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Man pages are installed compressed.
set(_man ${CMAKE_CURRENT_BINARY_DIR}/vchtemplate.1.gz)
add_custom_command(OUTPUT ${_man}
                   COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/vchtemplate.1 > ${_man}
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/vchtemplate.1 VERBATIM)
add_custom_target(man_page ALL DEPENDS ${_man})
install(FILES ${_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vchtemplate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "vchtemplate maintainers <vchtemplate@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maintain voucher templates (凭证模板设置)")
set(CPACK_PACKAGE_DESCRIPTION
    "An accountant maintains voucher templates with it: the rules that turn a business bill
into an accounting voucher. SQLite for one user, PostgreSQL for a team.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries it links (Qt, SOCI, SQLite, libpq, ICU, the C++ runtime) are
# found by dpkg-shlibdeps; what it loads or shows by other means is named here:
# Qt's X11 platform plugin and a font with the Chinese characters.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_LIBRARY_OUTPUT_DIRECTORY} ${VT_MODULE_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk | fonts-wqy-zenhei")
include(CPack)
