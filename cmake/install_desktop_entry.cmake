# Run by `cmake --install`: writes tikora's freedesktop entry for the
# prefix being installed to (DESTDIR stays out of the paths in it).
set(entry "[Desktop Entry]
Type=Application
Name=Tikora
GenericName=Uhren
Comment=Weltzeituhren, Stoppuhren, Satellitenuhr und Relax mal !
Exec=${CMAKE_INSTALL_PREFIX}/${tikora_bindir}/tikora
Path=${CMAKE_INSTALL_PREFIX}/${tikora_datadir}
Icon=tikora
Terminal=false
Categories=Utility;Clock;
Keywords=Uhr;Weltzeit;Stoppuhr;Satellitenuhr;DCF77;Funkuhr;
")
set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${tikora_applications}/tikora.desktop")
message(STATUS "Installing: ${file}")
file(WRITE "${file}" "${entry}")
