salvo_bench(bench_render SOURCES render.cpp LAYERS game)
