# Level meters beside sox's stats effect on the same samples.
mg_add_benchmark(bench-engine-bridge-meters SOURCES MeterBenchmark.cpp LIBS mg_audio)
target_include_directories(bench-engine-bridge-meters PRIVATE ${CMAKE_SOURCE_DIR}/bench/engine-math)
