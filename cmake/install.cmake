# `cmake --install`: tikora with its desktop entry and icon, its picture of
# the earth where the entry's working directory (Path=) points, and the
# installer with the driver, the command interpreter and the receiver
# simulator. The installer kit goes to lib/tempolino (the programs' own
# folder, as Debian keeps them), not to bin: a program named `install` in
# bin would stand in front of the system's own.
include(GNUInstallDirs)
set(tempolino_kitdir lib/tempolino)

install(TARGETS tikora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(tempolino_kit ztrd receiver_simulator)
if(TARGET command_interpreter)
  list(APPEND tempolino_kit command_interpreter)
endif()
install(TARGETS ${tempolino_kit} RUNTIME DESTINATION ${tempolino_kitdir})
get_target_property(install_binary install_program TEMPOLINO_PROGRAM)
install(PROGRAMS ${install_binary} DESTINATION ${tempolino_kitdir})

# The satellite clock reads Earth.bmp from its current directory.
set(tikora_data ${CMAKE_INSTALL_DATADIR}/tikora)
install(FILES ${PROJECT_SOURCE_DIR}/tikora/resources/bitmaps/Earth.bmp DESTINATION ${tikora_data})
# The clock face, drawn by the icons' own generator.
set(desktop_icons ${CMAKE_BINARY_DIR}/desktop-icons)
add_custom_command(OUTPUT ${desktop_icons}/uhricon.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:tikora_icon_gen> ${desktop_icons}
  DEPENDS tikora_icon_gen
  COMMENT "Drawing the desktop icon")
add_custom_target(tikora_desktop_icon ALL DEPENDS ${desktop_icons}/uhricon.png)
install(FILES ${desktop_icons}/uhricon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME tikora.png)
# The entry names absolute paths, so it is written when the prefix is known.
install(CODE "set(tikora_bindir \"${CMAKE_INSTALL_BINDIR}\")
set(tikora_datadir \"${tikora_data}\")
set(tikora_applications \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install_desktop_entry.cmake)

# The manual pages, the driver's service and the Debian package.
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
