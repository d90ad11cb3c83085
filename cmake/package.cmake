# Manual pages (by `cmake --install` and in the package), the driver's
# service with its settings and the chrony snippet (component `system`, only
# in the package or on request: they belong to /lib and /etc, not under a
# prefix), and the Debian package itself: `cpack -G DEB` in the release tree,
# or packaging/build-deb.
set(tempolino_packaging ${PROJECT_SOURCE_DIR}/packaging)

# Debian wants manual pages compressed at the highest level, without a date
# in them, so that two builds give the same bytes.
set(man_pages docs/man/tikora.1 docs/man/tempolino.1 docs/man/ztrd.8)
set(man_gz)
foreach(page ${man_pages})
  cmake_path(GET page FILENAME name)
  cmake_path(GET page EXTENSION LAST_ONLY section)
  string(SUBSTRING ${section} 1 -1 section)
  set(gz ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/${page} > ${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/${page} VERBATIM)
  list(APPEND man_gz ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(tempolino_man_pages ALL DEPENDS ${man_gz})

# Each page renders without a warning from man (as lintian checks them).
foreach(page ${man_pages})
  cmake_path(GET page FILENAME name)
  add_test(NAME man_page_${name}
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-man-page ${PROJECT_SOURCE_DIR}/${page})
  set_tests_properties(man_page_${name} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
# The snippet parses as chronyd reads it, its example lines switched on too.
add_test(NAME chrony_snippet_parses
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-chrony-snippet
          ${tempolino_packaging}/tempolino-chrony.conf)
set_tests_properties(chrony_snippet_parses PROPERTIES SKIP_RETURN_CODE 77)

# The installer is no CMake target of its name (`install` is taken), so
# the strip that install(TARGETS) gets is done here.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${tempolino_kitdir}/install\")
endif()")

# The system's side. The unit names the driver by the prefix installed to.
set(tempolino_unit ${CMAKE_BINARY_DIR}/system/ztrd.service)
install(CODE "file(READ \"${PROJECT_SOURCE_DIR}/driver/app/ztrd.service\" unit)
string(REPLACE \"/usr/lib/tempolino/\" \"\${CMAKE_INSTALL_PREFIX}/${tempolino_kitdir}/\" unit \"\${unit}\")
file(WRITE \"${tempolino_unit}\" \"\${unit}\")"
  COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${tempolino_unit} DESTINATION /lib/systemd/system COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${tempolino_packaging}/ztrd.default DESTINATION /etc/default RENAME ztrd
        COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${tempolino_packaging}/tempolino-chrony.conf DESTINATION /etc/chrony/conf.d
        RENAME tempolino.conf COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${tempolino_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${tempolino_packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tempolino COMPONENT system EXCLUDE_FROM_ALL)
set(changelog_gz ${CMAKE_BINARY_DIR}/system/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/system
  COMMAND gzip -9 -n -c ${tempolino_packaging}/changelog > ${changelog_gz}
  DEPENDS ${tempolino_packaging}/changelog VERBATIM)
add_custom_target(tempolino_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT system
        EXCLUDE_FROM_ALL)

# Everything the package holds, for a build of just that (packaging/build-deb).
add_custom_target(tempolino_package_contents)
add_dependencies(tempolino_package_contents tikora ${tempolino_kit} install_program
                 tikora_desktop_icon tempolino_man_pages tempolino_changelog)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tempolino)
set(CPACK_PACKAGE_VENDOR "tempolino")
set(CPACK_PACKAGE_CONTACT "tempolino-Entwickler <tempolino@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Software zum DCF77-Funkuhrempfänger tempolino")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Der tempolino ist ein DCF77-Empfänger an der seriellen Schnittstelle. Das
Paket enthält den Treiber ztrd als Dienst, der die empfangene Zeit über den
gemeinsamen Speicher an chronyd gibt (der PC kann so Zeitserver seines Netzes
sein), die Uhren tikora (Weltzeituhren, Stoppuhren, Satellitenuhr, Relax mal !)
und das Installationsprogramm mit Befehlsinterpreter und Empfängersimulator.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; Qt's platform plugins and the
# fonts that tikora asks for by name are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2 | fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "chrony")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${tempolino_packaging}/deb/postinst ${tempolino_packaging}/deb/prerm
    ${tempolino_packaging}/deb/postrm ${tempolino_packaging}/deb/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR, so the desktop entry and the unit name /usr, not
# the staging folder, and /etc and /lib land inside the package.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};tempolino;ALL;/" "${CMAKE_BINARY_DIR};tempolino;system;/")
include(CPack)
