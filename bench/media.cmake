salvo_bench(bench_tween SOURCES tween.cpp LAYERS engine_tween)
