# Drawing layer: the cost of one clock hand and one digit, against Qt alone.
if(TARGET tikora_gdi)
  add_executable(gdi_bench ${CMAKE_CURRENT_LIST_DIR}/gdi_bench.cpp)
  target_link_libraries(gdi_bench PRIVATE tikora_gdi benchmark::benchmark)
endif()
