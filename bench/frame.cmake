salvo_bench(bench_frame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/frame.cpp LAYERS game)
target_link_libraries(bench_frame PRIVATE PkgConfig::BT)
