// Throughput of the runtime's number and text conversions that every grid
// row, report cell and DBF field goes through.
// links: platform_runtime
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Transform.h"

namespace {

// Deterministic, so runs are comparable: the first step gives 0.37 * 1.37 + 11.11 = 11.6169,
// stored negated because index 0 is a multiple of 3. The division comes before the push, so no
// stored magnitude exceeds 1e9 and two decimals plus a sign still fit the 15 columns BM_Str asks
// for.
std::vector<double> amounts() {
  std::vector<double> v;
  double x = 0.37;
  for (int i = 0; i < 1024; ++i) {
    x = x * 1.37 + 11.11;
    if (x > 1e9) x /= 997.0;
    v.push_back(i % 3 == 0 ? -x : x);
  }
  return v;
}

void BM_Str(benchmark::State& state) {
  const auto values = amounts();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index only because amounts() returns 1024 values, a power of two; change
    // both together.
    benchmark::DoNotOptimize(Str(values[i++ & 1023], 15, 2));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Str);

void BM_TransformAmount(benchmark::State& state) {
  resetSettings();
  const auto values = amounts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Transform(values[i++ & 1023], "999,999,999,999.99"));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TransformAmount);

void BM_TransformText(benchmark::State& state) {
  const Value text("cigüeña de la compañía");
  const std::string picture(40, '!');
  for (auto _ : state) benchmark::DoNotOptimize(Transform(text, picture));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TransformText);

// A DBF record's worth of Windows-1252 text with accented letters.
std::string ansiRecord(std::size_t n) {
  std::string s;
  // The literal is split after \xED because a hex escape takes every hex digit that follows, and
  // the "a" would be read as part of it.
  const char sample[] = "Compa\xF1\xED" "a Ib\xE9rica de Distribuci\xF3n, S.A. \x80 ";
  while (s.size() < n) s += sample;
  // Cut to exactly n bytes, the figure the throughput counters use; one byte per character means
  // no letter is split.
  s.resize(n);
  return s;
}

void BM_DecodeText(benchmark::State& state) {
  const std::string bytes = ansiRecord(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(decodeText(bytes, CodePage::Windows1252));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeText)->Arg(64)->Arg(4096);

void BM_EncodeText(benchmark::State& state) {
  const std::string utf8 = decodeText(ansiRecord(static_cast<std::size_t>(state.range(0))), CodePage::Windows1252);
  for (auto _ : state) benchmark::DoNotOptimize(encodeText(utf8, CodePage::Windows1252));
  // Counted in Windows-1252 bytes, not in the longer UTF-8 input, so the rate compares with
  // BM_DecodeText.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EncodeText)->Arg(64)->Arg(4096);

void BM_EncodeDos850(benchmark::State& state) {
  const std::string utf8 = decodeText(ansiRecord(4096), CodePage::Windows1252);
  // The sample's 0x80 is the euro sign, which code page 850 lacks, so unmappable characters are
  // timed too.
  for (auto _ : state) benchmark::DoNotOptimize(encodeText(utf8, CodePage::Dos850));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_EncodeDos850);

}  // namespace
