salvo_bench(bench_save SOURCES save.cpp LAYERS persistence)
