# `cmake --install` into a fresh prefix: tikora with a desktop entry whose
# Path= holds the satellite clock's picture, the icon, the installer kit,
# the manual pages.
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
          lib/tempolino/command_interpreter share/man/man1/tikora.1.gz
          share/man/man1/tempolino.1.gz share/man/man8/ztrd.8.gz)
foreach(file ${files})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${PREFIX}/${file} was not installed")
  endif()
endforeach()
# The unit and the settings under /etc belong to the component `system` only.
if(EXISTS ${PREFIX}/lib/systemd OR EXISTS ${PREFIX}/etc)
  message(FATAL_ERROR "cmake --install put system files under the prefix")
endif()
if(EXISTS ${PREFIX}/bin/install)
  message(FATAL_ERROR "a program named install in bin would hide the system's own")
endif()
file(REMOVE_RECURSE ${PREFIX})
