salvo_bench(bench_render SOURCES render.cpp LAYERS engine_render)
