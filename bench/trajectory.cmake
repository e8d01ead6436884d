salvo_bench(bench_trajectory SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/trajectory.cpp LAYERS game)
target_link_libraries(bench_trajectory PRIVATE PkgConfig::BT)
