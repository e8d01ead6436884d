salvo_bench(bench_assets SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/assets.cpp LAYERS engine_assets)
