// DBSERVER on a journal ("Diario") of 200,000 lines with the fields and
// the five orders of its catalogue row, the for-condition order included:
// appends with every order maintained (one commit at the end, or one every
// 1,000 records), rebuilding the five orders in one pass or by five
// CREATEORDER of the existing tags, 100,000 random seeks on NUMERO (at the
// default cache budget and at 64 MB; run each alone for its peak memory,
// e.g. --benchmark_filter='Seek.*budget_MB:0') and a full scan in order
// CUENTA; and, for reference, the table
// alone loading records in random order. Each reports its rate and the
// process's peak resident memory; lines are made on the fly, so memory is
// the engine's.
// links: core platform_dbf platform_expr platform_os platform_runtime

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/JServer.h"
#include "core/tablas/Catalogo.h"
#include "harness/Size.h"
#include "platform/dbf/DbServer.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Date.h"

namespace {

// DBSERVER_BENCH_LINES makes a smaller journal (for a profiler's run).
const long kLines = bench::size("DBSERVER_BENCH_LINES", 200000, 500);
const long kSeeks = bench::size(100000, 100);
constexpr long kPerEntry = 5;  // a header and four lines
const long kEntries = kLines / kPerEntry;

// The journal's layout and orders, as its catalogue row declares them.
std::vector<FieldDef> diarioFields() { return camposTabla(filaTablaObligada("FDIARIO")); }

std::vector<OrderDef> diarioOrders() {
  std::vector<OrderDef> v;
  for (const FilaOrden& o : ordenesTabla(filaTablaObligada("FDIARIO")))
    v.push_back({o.etiqueta, o.clave, o.condicion, !o.ascendente});
  return v;
}

std::uint32_t mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Entry n (from 1): its origin type, as the journal's writer would give it.
std::string tipoOf(long numero) { return std::string(1, "ERXB"[mix(static_cast<std::uint32_t>(numero)) % 4]); }

// Field values of line i (0-based), in field order.
struct Line {
  Value fecha, tpasiento, claveOri, tipo, numero, importe, cuenta, multi, marca;
};

Line lineOf(long i) {
  const long numero = i / kPerEntry + 1;
  const long pos = i % kPerEntry;
  const std::uint32_t h = mix(static_cast<std::uint32_t>(i) * 2654435761U);
  Line l;
  l.fecha = Value(Date::fromYmd(2024, 1, 1) + (numero / 40) % 366);
  l.tpasiento = Value(numero % 5000 == 1 ? "A" : "M");
  char buf[16];
  std::snprintf(buf, sizeof buf, "A%ld", 100 + numero % 900);
  l.claveOri = Value(std::string(buf));
  l.tipo = Value(tipoOf(numero));
  l.numero = Value(numero);
  l.importe = Value(pos == 0 ? 0.0 : static_cast<double>(h % 100000) / 100.0 * (pos % 2 ? 1 : -1));
  std::snprintf(buf, sizeof buf, "4300%08u", 10000000U + h % 500);
  l.cuenta = Value(pos == 0 ? std::string() : std::string(buf));
  l.multi = Value(" ");
  l.marca = Value(h % 10 == 0 ? "X" : " ");
  return l;
}

std::string benchPath(const char* name) {
  return "/tmp/dbserver_bench_" + std::to_string(::getpid()) + "_" + name + ".dbf";
}

void removeTable(const std::string& dbf) {
  std::filesystem::remove(dbf);
  std::filesystem::remove(dbf.substr(0, dbf.size() - 4) + ".cdx");
}

// Appends every line through the server, which keeps the five orders;
// with commitEvery, a COMMIT after each that many records, as an import
// commits each unit of work.
void appendAll(DBSERVER& s, long commitEvery = 0) {
  const int fFecha = s.FIELDPOS("FECHA"), fTp = s.FIELDPOS("TPASIENTO"), fOri = s.FIELDPOS("CLAVE_ORI"),
            fTipo = s.FIELDPOS("TIPO"), fNum = s.FIELDPOS("NUMERO"), fImp = s.FIELDPOS("IMPORTE"),
            fCta = s.FIELDPOS("CUENTA"), fMulti = s.FIELDPOS("MULTI"), fMarca = s.FIELDPOS("MARCA");
  for (long i = 0; i < kLines; ++i) {
    const Line l = lineOf(i);
    s.APPEND();
    s.FIELDPUT(fFecha, l.fecha);
    s.FIELDPUT(fTp, l.tpasiento);
    s.FIELDPUT(fOri, l.claveOri);
    s.FIELDPUT(fTipo, l.tipo);
    s.FIELDPUT(fNum, l.numero);
    s.FIELDPUT(fImp, l.importe);
    s.FIELDPUT(fCta, l.cuenta);
    s.FIELDPUT(fMulti, l.multi);
    s.FIELDPUT(fMarca, l.marca);
    if (commitEvery > 0 && (i + 1) % commitEvery == 0) s.COMMIT();
  }
  s.COMMIT();
}

std::string makeEmptyJournal(const char* name) {
  const std::string path = benchPath(name);
  removeTable(path);
  DBSERVER::DBCREATE(path, diarioFields());
  DBSERVER::rebuildOrders(path, diarioOrders());
  return path;
}

// The full journal, made once for the read benchmarks and removed at exit.
struct SharedJournal {
  std::string path = makeEmptyJournal("read");
  SharedJournal() {
    DBSERVER s(path);
    appendAll(s);
    s.CLOSE();
  }
  ~SharedJournal() { removeTable(path); }
};

const std::string& journal() {
  static const SharedJournal j;
  return j.path;
}

void peakMemory(benchmark::State& state) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

// range(0): records between commits, 0 for a single commit at the end;
// range(1): commits synced to disk (1) or not (0).
void BM_AppendFiveOrders(benchmark::State& state) {
  const long commitEvery = static_cast<long>(state.range(0));
  const bool previousSync = setSyncCommits(state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = makeEmptyJournal("append");
    state.ResumeTiming();
    {
      DBSERVER s(path);
      appendAll(s, commitEvery);
      s.CLOSE();
    }
    state.PauseTiming();
    removeTable(path);
    state.ResumeTiming();
  }
  setSyncCommits(previousSync);
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  peakMemory(state);
}
BENCHMARK(BM_AppendFiveOrders)
    ->Args({0, 0})
    ->Args({1000, 0})
    ->Args({0, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_RebuildFiveOrders(benchmark::State& state) {
  const std::string& path = journal();
  for (auto _ : state) DBSERVER::rebuildOrders(path, diarioOrders());
  peakMemory(state);
}
BENCHMARK(BM_RebuildFiveOrders)->Unit(benchmark::kMillisecond);

// The five orders made again over the filled journal, one CREATEORDER per
// existing tag in one unit, on a copy of the journal.
void BM_CreateFiveOrders(benchmark::State& state) {
  const std::string& path = journal();
  const std::string copy = benchPath("create");
  const auto cdx = [](const std::string& dbf) { return dbf.substr(0, dbf.size() - 4) + ".cdx"; };
  for (auto _ : state) {
    state.PauseTiming();
    removeTable(copy);
    std::filesystem::copy_file(path, copy);
    std::filesystem::copy_file(cdx(path), cdx(copy));
    state.ResumeTiming();
    DBSERVER s(copy, DBSERVER::Share::Exclusive);
    for (const OrderDef& o : diarioOrders()) {
      s.SETORDERCONDITION(o.forCondition, o.descending);
      s.CREATEORDER(o.tag, "", o.key);
    }
    s.COMMIT();
    s.CLOSE();
  }
  removeTable(copy);
  peakMemory(state);
}
BENCHMARK(BM_CreateFiveOrders)->Unit(benchmark::kMillisecond);

// range(0): the cache budget in MB, 0 for the default.
void BM_SeekNumero100k(benchmark::State& state) {
  const std::string& path = journal();
  const std::size_t previousBudget =
      state.range(0) > 0 ? setCacheBudget(static_cast<std::size_t>(state.range(0)) << 20) : settings().cacheBudget;
  DBSERVER s(path);
  s.SETORDER("NUMERO");
  // The keys side by side in one buffer (a Value each would weigh more
  // than the caches being measured).
  constexpr std::size_t kKeyLen = 11;
  std::string keys;
  std::mt19937 rng(11);
  for (long i = 0; i < kSeeks; ++i) {
    const long numero = static_cast<long>(rng() % kEntries) + 1;
    char key[48];
    std::snprintf(key, sizeof key, "%s%10ld", tipoOf(numero).c_str(), numero);
    keys.append(key, kKeyLen);
  }
  long found = 0;
  for (auto _ : state)
    for (std::size_t at = 0; at < keys.size(); at += kKeyLen) found += s.SEEK(Value(keys.substr(at, kKeyLen))) ? 1 : 0;
  if (found != kSeeks * static_cast<long>(state.iterations())) state.SkipWithError("a seek missed");
  state.counters["seeks/s"] =
      benchmark::Counter(static_cast<double>(kSeeks) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  peakMemory(state);
  s.CLOSE();
  setCacheBudget(previousBudget);
}
BENCHMARK(BM_SeekNumero100k)->ArgName("budget_MB")->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond);

// Reference for the two above: the table alone loading 100,000 records in
// random order, as a seek or an ordered step lands on them.
void BM_TableGotoRandom100k(benchmark::State& state) {
  DbfTable t(journal(), true);
  std::vector<long> recnos;
  std::mt19937 rng(13);
  for (long i = 0; i < kSeeks; ++i) recnos.push_back(static_cast<long>(rng() % kLines) + 1);
  for (auto _ : state)
    for (long r : recnos) benchmark::DoNotOptimize(t.GOTO(r));
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(kSeeks) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TableGotoRandom100k)->Unit(benchmark::kMillisecond);

void BM_ScanCuenta(benchmark::State& state) {
  DBSERVER s(journal());
  s.SETORDER("CUENTA");
  long seen = 0;
  for (auto _ : state) {
    for (s.GOTOP(); !s.EOF_(); s.SKIP(1)) ++seen;
  }
  if (seen != kLines * static_cast<long>(state.iterations())) state.SkipWithError("the scan missed records");
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(seen), benchmark::Counter::kIsRate);
  peakMemory(state);
}
BENCHMARK(BM_ScanCuenta)->Unit(benchmark::kMillisecond);

}  // namespace
