# The frame's tick broadcast.
if(TARGET tikora_shell)
  add_executable(frame_tick_bench frame_tick_bench.cpp)
  target_link_libraries(frame_tick_bench PRIVATE tikora_shell benchmark::benchmark)
endif()
