salvo_bench(bench_physics SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/physics.cpp LAYERS engine_physics)
target_link_libraries(bench_physics PRIVATE PkgConfig::BT)
