// A benchmark program with one case that reports an error beside one that
// does not: its run must fail (CTest expects it to), or a benchmark that no
// longer holds would pass CI's smoke run.

#include <benchmark/benchmark.h>

namespace {

void BM_Passes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Passes);

void BM_Fails(benchmark::State& state) {
  for (auto _ : state) {
    state.SkipWithError("this case fails on purpose");
    break;
  }
}
BENCHMARK(BM_Fails);

}  // namespace
