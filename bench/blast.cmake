salvo_bench(bench_blast SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/blast.cpp LAYERS game)
target_link_libraries(bench_blast PRIVATE PkgConfig::BT)
