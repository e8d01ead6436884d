salvo_bench(bench_pool SOURCES pool.cpp LAYERS toolkit)
