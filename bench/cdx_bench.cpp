// The CDX engine on 200,000 journal lines with the journal's five orders
// (FECHA, NUMERO, CUENTA, TPASIENTO with its for-clause, MARCA): bulk build,
// appends in record order and inserts in random order with all five orders
// maintained, random seeks on NUMERO, a full ordered scan of CUENTA.
// links: platform_dbf platform_runtime

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "harness/Size.h"
#include "platform/dbf/CdxCursor.h"
#include "platform/dbf/CdxFile.h"

using namespace dbf;

namespace {

const int kLines = static_cast<int>(bench::size(200000, 500));
const int kSeeks = static_cast<int>(bench::size(100000, 100));

// Every field is held as text already padded to its width in the table, so plain concatenation
// gives keys of the exact length that each tag declares.
struct Line {
  std::string fecha, tpasiento, clave, tipo, claveOri, numero, cuenta, multi, marca;
};

// tags and keys share the tag index, and the inner index of keys is the position in lines. Record
// numbers start at 1, so position r is record r + 1.
struct Journal {
  std::vector<Line> lines;
  std::vector<TagInfo> tags;
  std::vector<std::vector<std::string>> keys;  // per tag, per record (empty: not in the tag)
};

// Right-justifies in ten characters so that text order follows numeric order: 9 sorts before 10,
// which it would not without the leading spaces.
std::string str10(long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%10ld", n);
  return b;
}

// Built on the first call and kept for the rest of the run. Benchmarks call it before their timed
// loop so that making the lines is not measured.
const Journal& journal() {
  static const Journal j = [] {
    Journal j;
    // The fixed seed gives the same journal on every run, so results can be compared.
    std::mt19937 rng(7);
    const char* tipos = "ERXB";
    long numero = 0;
    int day = 0;
    while (static_cast<int>(j.lines.size()) < kLines) {
      ++numero;
      // Entries 1 to 39 fall on the first day, 40 to 79 on the second. After 366 days the date
      // wraps to 1 January, so in a large journal record order is not date order throughout.
      if (numero % 40 == 0) ++day;
      const Date d = Date::fromYmd(2024, 1, 1) + (day % 366);
      const std::string tipo(1, tipos[rng() % 4]);
      const std::string tp = numero % 5000 == 1 ? "A" : "M";
      const int nLines = 2 + static_cast<int>(rng() % 4);
      // The loop includes nLines, so an entry has 3 to 6 records: one with a blank account, then 2
      // to 5 with an account. The second condition stops at exactly kLines, which can cut the last
      // entry short.
      for (int i = 0; i <= nLines && static_cast<int>(j.lines.size()) < kLines; ++i) {
        Line l;
        l.fecha = DToS(d);
        l.tpasiento = tp;
        l.clave = "   ";
        l.tipo = tipo;
        l.claveOri = "A" + std::to_string(100 + numero % 900);
        l.numero = str10(numero);
        // There are 500 possible accounts, 430010000000 to 430010000499, so CUENTA has many keys
        // that share their first 12 characters.
        l.cuenta = i == 0 ? std::string(12, ' ') : "4300" + std::to_string(10000000 + rng() % 500);
        l.multi = " ";
        l.marca = rng() % 10 == 0 ? "X" : " ";
        j.lines.push_back(l);
      }
    }
    // The order of the calls fixes each tag's index, and keys[0] to keys[4], tag(1) and tag(2)
    // below rely on it.
    auto tag = [&](const char* name, const char* expr, int len, const char* forExpr = "") {
      TagInfo t;
      t.name = name;
      t.keyExpr = expr;
      t.forExpr = forExpr;
      t.keyLength = len;
      j.tags.push_back(t);
    };
    // The length is the sum of the parts: 8 + 1 + 3 + 1 + 4 + 10 + 1 + 1 = 29. The keys are put
    // together by hand further down, so a change to an expression must be made there and in the
    // length too.
    tag("FECHA", "DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+IF(CUENTA=\" \",\"A\", \"B\")+MULTI", 29);
    tag("NUMERO", "TIPO+STR(NUMERO,10)+MULTI", 12);
    tag("CUENTA", "CUENTA+DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+MULTI", 40);
    tag("TPASIENTO", "DTOS(FECHA)+TPASIENTO", 9, "TPASIENTO=\"A\".AND.EMPTY(CUENTA)");
    tag("MARCA", "MARCA", 1);
    j.keys.resize(5);
    for (const Line& l : j.lines) {
      // Mirrors the IF in the expressions: B is filed as Y, which places it after E, R and X.
      const std::string t = l.tipo == "B" ? "Y" : l.tipo;
      j.keys[0].push_back(l.fecha + l.tpasiento + l.clave + t + l.claveOri + l.numero + (l.cuenta[0] == ' ' ? "A" : "B") + l.multi);
      j.keys[1].push_back(l.tipo + l.numero + l.multi);
      j.keys[2].push_back(l.cuenta + l.fecha + l.tpasiento + l.clave + t + l.claveOri + l.numero + l.multi);
      // Applies the for-clause by hand. Only the blank-account line of an entry of type A gets a
      // key; the empty string tells the builders to pass over the record.
      j.keys[3].push_back(l.tpasiento == "A" && l.cuenta[0] == ' ' ? l.fecha + l.tpasiento : std::string());
      j.keys[4].push_back(l.marca);
    }
    return j;
  }();
  return j;
}

std::string benchPath(const char* name) { return "/tmp/cdx_bench_" + std::to_string(::getpid()) + "_" + name + ".cdx"; }

// Keys are handed over in record order, not sorted. The open file is returned because the read
// benchmarks set a cursor on one of its tags.
std::unique_ptr<CdxFile> buildAll(const std::string& path) {
  const Journal& j = journal();
  auto f = CdxFile::create(path);
  for (std::size_t t = 0; t < j.tags.size(); ++t) {
    std::vector<KeyEntry> keys;
    keys.reserve(j.lines.size());
    for (std::size_t r = 0; r < j.lines.size(); ++r)
      if (!j.keys[t][r].empty()) keys.emplace_back(j.keys[t][r], static_cast<std::uint32_t>(r + 1));
    f->createTag(j.tags[t], std::move(keys));
  }
  f->flush();
  return f;
}

// The same through one flat key buffer per tag (no string per key).
void buildAllFlat(const std::string& path) {
  const Journal& j = journal();
  auto f = CdxFile::create(path);
  for (std::size_t t = 0; t < j.tags.size(); ++t) {
    // The buffer is made for one key length, so each tag needs its own.
    KeyBuffer keys(j.tags[t].keyLength);
    keys.reserve(j.lines.size());
    for (std::size_t r = 0; r < j.lines.size(); ++r)
      if (!j.keys[t][r].empty()) keys.add(j.keys[t][r], static_cast<std::uint32_t>(r + 1));
    f->createTag(j.tags[t], std::move(keys));
  }
  f->flush();
}

void BM_BuildFiveOrdersFlat(benchmark::State& state) {
  journal();
  const std::string path = benchPath("buildflat");
  for (auto _ : state) buildAllFlat(path);
  // Items are journal lines, not keys: a line yields four keys, or five when it is also in
  // TPASIENTO.
  state.SetItemsProcessed(state.iterations() * kLines);
  std::remove(path.c_str());
}
BENCHMARK(BM_BuildFiveOrdersFlat)->Unit(benchmark::kMillisecond);

void BM_BuildFiveOrders(benchmark::State& state) {
  journal();
  const std::string path = benchPath("build");
  for (auto _ : state) buildAll(path);
  state.SetItemsProcessed(state.iterations() * kLines);
  std::remove(path.c_str());
}
BENCHMARK(BM_BuildFiveOrders)->Unit(benchmark::kMillisecond);

// The tags start empty and each record's keys go into all its tags before the next record, as when
// a table is being written. The flush is part of the measured time.
void insertAll(benchmark::State& state, bool randomOrder) {
  const Journal& j = journal();
  std::vector<std::uint32_t> order(j.lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  // Seeded, so the random order is the same on every run.
  if (randomOrder) std::shuffle(order.begin(), order.end(), std::mt19937(3));
  const std::string path = benchPath("insert");
  for (auto _ : state) {
    auto f = CdxFile::create(path);
    for (const TagInfo& t : j.tags) f->createTag(t, {});
    for (std::uint32_t r : order)
      for (int t = 0; t < 5; ++t)
        if (!j.keys[static_cast<std::size_t>(t)][r].empty()) f->tag(t).insertKey(j.keys[static_cast<std::size_t>(t)][r], r + 1);
    f->flush();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  std::remove(path.c_str());
}

void BM_AppendFiveOrders(benchmark::State& state) { insertAll(state, false); }
BENCHMARK(BM_AppendFiveOrders)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InsertRandomOrderFiveOrders(benchmark::State& state) { insertAll(state, true); }
BENCHMARK(BM_InsertRandomOrderFiveOrders)->Unit(benchmark::kMillisecond)->Iterations(1);

// The targets are prepared before the timed loop so that building strings is not measured.
void BM_SeekNumero100k(benchmark::State& state) {
  const Journal& j = journal();
  const std::string path = benchPath("seek");
  auto f = buildAll(path);
  CdxCursor c(f->tag(1));
  std::mt19937 rng(11);
  std::vector<std::string> targets;
  for (int i = 0; i < kSeeks; ++i) {
    const Line& l = j.lines[rng() % j.lines.size()];
    // The target leaves out MULTI, so it is 11 characters against the tag's 12 and the seek works
    // on a partial key.
    targets.push_back(l.tipo + l.numero);
  }
  long found = 0;
  for (auto _ : state)
    for (const std::string& k : targets) found += c.seek(k);
  // Each target comes from an existing line, so one miss means the index is wrong.
  if (found != static_cast<long>(state.iterations()) * kSeeks) state.SkipWithError("a seek missed");
  state.SetItemsProcessed(state.iterations() * kSeeks);
  std::remove(path.c_str());
}
BENCHMARK(BM_SeekNumero100k)->Unit(benchmark::kMillisecond);

void BM_ScanCuenta(benchmark::State& state) {
  const std::string path = benchPath("scan");
  auto f = buildAll(path);
  // Tag 2 is CUENTA, which has no for-clause and so holds one key for every line; the count
  // checked after the loop depends on that.
  CdxCursor c(f->tag(2));
  long n = 0;
  for (auto _ : state)
    for (bool ok = c.goTop(); ok; ok = c.next()) ++n;
  if (n != static_cast<long>(state.iterations()) * kLines) state.SkipWithError("scan lost keys");
  state.SetItemsProcessed(state.iterations() * kLines);
  std::remove(path.c_str());
}
BENCHMARK(BM_ScanCuenta)->Unit(benchmark::kMillisecond);

void BM_KeyNoAndGotoCuenta(benchmark::State& state) {
  const std::string path = benchPath("keyno");
  auto f = buildAll(path);
  CdxCursor c(f->tag(2));
  std::mt19937 rng(5);
  for (auto _ : state) {
    // Key positions start at 1, so the jump falls between 1 and kLines. Each iteration makes one
    // jump and one position query, which is why items equal iterations here.
    c.keyGoto(1 + rng() % kLines);
    benchmark::DoNotOptimize(c.keyNo());
  }
  state.SetItemsProcessed(state.iterations());
  std::remove(path.c_str());
}
BENCHMARK(BM_KeyNoAndGotoCuenta)->Unit(benchmark::kMicrosecond);

}  // namespace
