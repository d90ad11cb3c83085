# The satellite clock: the bitmap reader against Qt's BMP loading.
add_executable(picture_reader_bench ${CMAKE_CURRENT_LIST_DIR}/picture_reader_bench.cpp)
target_include_directories(picture_reader_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(picture_reader_bench PRIVATE tikora_dib_reader benchmark::benchmark)

# One animation step on a small and on a large screen.
add_executable(satellite_step_bench ${CMAKE_CURRENT_LIST_DIR}/satellite_step_bench.cpp)
target_include_directories(satellite_step_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(satellite_step_bench PRIVATE tikora_satellite tikora_bitmaps
                      benchmark::benchmark)
