#pragma once
// The google-benchmark part of a bench's main(): the benchmarks registered in the binary, run as its command
// line asks, before the bench prints its own figures.
#include <benchmark/benchmark.h>

namespace bench_kit {

inline void runRegisteredBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

}  // namespace bench_kit
