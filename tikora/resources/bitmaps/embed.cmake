# Writes OUT, a C++ fragment with one byte array per file:
#   cmake -DOUT=<file> -DARRAYS="<name>=<file>;..." -P embed.cmake
set(text "// Made by embed.cmake from the bitmap files beside it.\n")
foreach(entry ${ARRAYS})
  string(REGEX MATCH "^([^=]+)=(.*)$" _ ${entry})
  set(name ${CMAKE_MATCH_1})
  file(READ ${CMAKE_MATCH_2} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "constexpr std::uint8_t ${name}[] = {\n${bytes}};\n")
endforeach()
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
