# tempolino_test(NAME [ON_X] SOURCES... LIBS libs...) builds one GoogleTest program
# and registers its cases with CTest. Qt tests run headless on the offscreen
# platform; with ON_X the program runs as one test on an Xvfb server of its own,
# on Qt's xcb platform.
function(tempolino_test name)
  cmake_parse_arguments(T "ON_X" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_ON_X)
    add_test(NAME ${name}
      COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=xcb TIMEOUT 60)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
endfunction()

# Adds every listed subfolder. A listed folder without a CMakeLists.txt is a
# configure error, so a module that is missing or renamed cannot drop out of
# the build (and its tests out of the suite) without a word.
function(tempolino_subdirs)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "Module folder ${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# tempolino_sources_of(OUT TARGETS...) sets OUT to the sources of the given
# library targets as absolute paths, for a program that builds its own copy
# of them with other flags (fuzz targets, the DOS layer's fault hook).
function(tempolino_sources_of out)
  set(all)
  foreach(target ${ARGN})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      list(APPEND all ${source})
    endforeach()
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# tempolino_suppress_leaks_in(DIR) links the LeakSanitizer suppressions
# (cmake/lsan_suppressions.cpp) into every program defined in DIR and below
# it: tests, the programs themselves, benchmarks and helpers alike.
function(tempolino_suppress_leaks_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE tempolino_lsan_suppressions)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tempolino_suppress_leaks_in(${sub})
  endforeach()
endfunction()
