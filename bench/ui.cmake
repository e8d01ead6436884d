salvo_bench(bench_ui SOURCES ui.cpp LAYERS engine_ui)
