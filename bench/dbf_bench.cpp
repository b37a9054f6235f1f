// Throughput of DBF tables without indexes: appends of a journal-like table
// of 12 fields (blank appends and appends with every field written), a full
// sequential read decoding every field, jumps to random records, and opens
// of a table among many files. Peak
// resident memory is reported so that growth with the table size shows.
// links: platform_dbf platform_os platform_runtime
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/Size.h"
#include "platform/dbf/DbfTable.h"
#include "platform/runtime/Settings.h"

namespace {

const std::vector<FieldDef>& diario() {
  static const std::vector<FieldDef> f = {
      {"ASIENTO", 'N', 7, 0},  {"FECHA", 'D', 8, 0},  {"TPASIENTO", 'C', 1, 0}, {"CLAVE", 'C', 3, 0},
      {"CLAVE_ORI", 'C', 4, 0}, {"TIPO", 'C', 1, 0},  {"NUMERO", 'N', 10, 0},   {"IMPORTE", 'N', 14, 2},
      {"CUENTA", 'C', 12, 0},  {"SALDO", 'N', 14, 2}, {"MULTI", 'C', 1, 0},     {"MARCA", 'C', 1, 0}};
  return f;
}

// A scratch folder removed with its table at exit.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char tmpl[] = "/tmp/dbf_bench_XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    path = tmpl;
  }
  ~ScratchDir() {
    ::unlink((path + "/Diario.dbf").c_str());
    ::rmdir(path.c_str());
  }
};

std::string tablePath() {
  static const ScratchDir dir;
  return dir.path + "/Diario.dbf";
}

double peakMb() {
  struct rusage ru {};
  ::getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void fill(long n, bool fields) {
  DbfTable::create(tablePath(), diario(), CodePage::Windows1252);
  DbfTable t(tablePath());
  const Date base = Date::fromYmd(2024, 1, 1);
  const Value tipo("E"), blank(""), cuenta("430000000001");
  for (long i = 0; i < n; ++i) {
    t.APPEND();
    if (!fields) continue;
    t.FIELDPUT(1, Value(0));
    t.FIELDPUT(2, Value(base + (i % 365)));
    t.FIELDPUT(3, tipo);
    t.FIELDPUT(5, blank);
    t.FIELDPUT(6, tipo);
    t.FIELDPUT(7, Value(static_cast<double>(i / 3)));
    t.FIELDPUT(8, Value(static_cast<double>(i % 100000) / 100.0));
    t.FIELDPUT(9, cuenta);
    t.FIELDPUT(11, blank);
  }
  t.CLOSE();
}

void BM_AppendBlank(benchmark::State& state) {
  for (auto _ : state) fill(state.range(0), false);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["peak_MB"] = peakMb();
}

void BM_AppendWithFields(benchmark::State& state) {
  for (auto _ : state) fill(state.range(0), true);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["peak_MB"] = peakMb();
}

void BM_SequentialRead(benchmark::State& state) {
  fill(state.range(0), true);
  double sum = 0;
  for (auto _ : state) {
    DbfTable t(tablePath(), true);
    for (t.GOTOP(); !t.EOF_(); t.SKIP())
      for (int i = 1; i <= t.FCOUNT(); ++i) {
        const Value v = t.FIELDGET(i);
        if (v.isNumber()) sum += v.asNumber();
      }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["peak_MB"] = peakMb();
}

void BM_SequentialSkip(benchmark::State& state) {
  fill(state.range(0), false);
  for (auto _ : state) {
    DbfTable t(tablePath(), true);
    long n = 0;
    for (t.GOTOP(); !t.EOF_(); t.SKIP()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same scan with the cache budget (bytes) set small, as a process with
// many tables open leaves each one: the read-ahead must stay within it.
void BM_SequentialSkipSmallBudget(benchmark::State& state) {
  fill(bench::size(100000, 1000), false);
  const std::size_t previous = setCacheBudget(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    DbfTable t(tablePath(), true);
    long n = 0;
    for (t.GOTOP(); !t.EOF_(); t.SKIP()) ++n;
    benchmark::DoNotOptimize(n);
  }
  setCacheBudget(previous);
  state.SetItemsProcessed(state.iterations() * bench::size(100000, 1000));
}

// Jumps to records spread over the whole table, as an index seek does: the
// cost of reaching a record that is not near the last one read.
void BM_RandomGoto(benchmark::State& state) {
  const long n = state.range(0);
  fill(n, true);
  DbfTable t(tablePath(), true);
  std::vector<long> targets(static_cast<std::size_t>(bench::size(100000, 100)));
  unsigned long x = 88172645463325252UL;  // xorshift: the same jumps on every run
  for (auto& r : targets) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    r = static_cast<long>(x % static_cast<unsigned long>(n)) + 1;
  }
  long sum = 0;
  for (auto _ : state) {
    for (const long r : targets) {
      t.GOTO(r);
      sum += t.recordBytes()[1];
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(targets.size()));
  state.counters["peak_MB"] = peakMb();
}

// Opens of a table in a company folder of a few hundred files, for reading
// (arg 1) and for writing (arg 0): every open looks for what killed jobs
// left beside the table before it reads the header.
void BM_OpenAmongFiles(benchmark::State& state) {
  const bool reading = state.range(0) != 0;
  const ScratchDir dir;
  const int others = static_cast<int>(bench::size(700, 10));
  for (int i = 0; i < others; ++i) {
    const std::string name = dir.path + "/F" + std::to_string(i) + ".dbf";
    if (FILE* f = std::fopen(name.c_str(), "w")) std::fclose(f);
  }
  const std::string table = dir.path + "/Diario.dbf";
  DbfTable::create(table, diario(), CodePage::Windows1252);
  for (auto _ : state) {
    DbfTable t(table, TableOptions{reading ? ShareMode::Shared : ShareMode::Exclusive, reading});
    benchmark::DoNotOptimize(t.RECCOUNT());
  }
  for (int i = 0; i < others; ++i) ::unlink((dir.path + "/F" + std::to_string(i) + ".dbf").c_str());
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_OpenAmongFiles)->ArgName("reading")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendBlank)->Arg(bench::size(100000, 100))->Arg(bench::size(1000000, 1000))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendWithFields)->Arg(bench::size(100000, 100))->Arg(bench::size(1000000, 1000))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialRead)->Arg(bench::size(1000000, 1000))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialSkip)->Arg(bench::size(1000000, 1000))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialSkipSmallBudget)->ArgName("budget")->Arg(64 * 1024)->Arg(512 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomGoto)
    ->Arg(bench::size(20000, 20))
    ->Arg(bench::size(200000, 200))
    ->Arg(bench::size(1000000, 1000))
    ->Unit(benchmark::kMillisecond);
