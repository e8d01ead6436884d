salvo_bench(bench_debris SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/debris.cpp LAYERS game)
