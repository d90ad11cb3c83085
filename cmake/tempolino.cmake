# tempolino_test(NAME SOURCES... LIBS libs...) builds one GoogleTest program and
# registers its cases with CTest. Qt tests run headless on the offscreen platform.
function(tempolino_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(TARGET tempolino_lsan_suppressions)
    target_link_libraries(${name} PRIVATE tempolino_lsan_suppressions)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# Adds every listed subfolder that has a CMakeLists.txt, so a module can be
# built before its siblings exist.
function(tempolino_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
