# `cmake --install` into a fresh prefix: tikora with a desktop entry whose
# Path= holds the satellite clock's picture, the icon, the installer kit.
# Run as: cmake -DBUILD=<tree> -DPREFIX=<scratch folder> -P cmake_install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(entry ${PREFIX}/share/applications/tikora.desktop)
file(STRINGS ${entry} lines)
foreach(expected "Exec=${PREFIX}/bin/tikora" "Path=${PREFIX}/share/tikora" "Icon=tikora"
                 "Type=Application")
  if(NOT expected IN_LIST lines)
    message(FATAL_ERROR "${entry} lacks the line ${expected}")
  endif()
endforeach()
set(files bin/tikora share/tikora/Earth.bmp share/icons/hicolor/32x32/apps/tikora.png
          lib/tempolino/install lib/tempolino/ztrd lib/tempolino/receiver_simulator
          lib/tempolino/command_interpreter)
foreach(file ${files})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${PREFIX}/${file} was not installed")
  endif()
endforeach()
if(EXISTS ${PREFIX}/bin/install)
  message(FATAL_ERROR "a program named install in bin would hide the system's own")
endif()
file(REMOVE_RECURSE ${PREFIX})
