salvo_bench(bench_autoplay SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/autoplay.cpp LAYERS game)
