// Cost of a call trace whose subject is switched off (the common case on hot
// paths): it may only read a level and count the call.
#include <benchmark/benchmark.h>

#include "gcl_ctrace.h"

static unsigned work(unsigned x) { return x * 3 + 1; }

static void BM_Untraced(benchmark::State& state) {
  unsigned x = 0;
  for (auto _ : state) {
    x = work(x);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Untraced);

static void BM_TraceSwitchedOff(benchmark::State& state) {
  unsigned x = 0;
  for (auto _ : state) {
    GCL_Ctrace trace("Bench", "work", 700, 1);
    x = work(x);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_TraceSwitchedOff);

BENCHMARK_MAIN();
