// The entry engine on an empty company (Diario with its five orders, Diatxt
// with its one): N entries of M = 5 lines posted with GRABA, the same N
// re-posted unchanged (the record count must not grow), and the same posted
// from Extra and Exapun records through UNEXTRA, the journal import's path.
// Each runs with commits synced to disk and not, committing every 100
// entries, and reports posted lines per second (headers not counted) and
// the process's peak resident memory. ASIENTOS_BENCH_N sets N (20,000 by
// default; 100,000 shows that memory does not follow N). The journal check
// runs on each result outside the timing; a finding is an error.
// links: ledger core platform_dbf platform_expr platform_os platform_runtime

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "harness/Size.h"
#include "ledger/ComprobacionDiario.h"
#include "ledger/RegeneraAsientos.h"
#include "ledger/TablasLedger.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"

namespace {

const long kEntries = bench::size("ASIENTOS_BENCH_N", 20000, 20);
// apuntes fills kLines - 1 lines with computed amounts and the last with the balancing one, so the
// default 20,000 entries make 100,000 posted lines.
constexpr int kLines = 5;
constexpr long kPerCommit = 100;

// On Linux ru_maxrss is in kilobytes, hence the division. It is a high-water mark for the whole
// process and never falls, so a benchmark run after another reports at least the earlier one's
// peak.
double peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// An empty company in a scratch folder, open through the registry.
class Empresa {
 public:
  // The settings come after resetSettings so that the reset cannot undo them, and the table
  // classes are registered before filaTablaObligada looks their rows up.
  explicit Empresa(bool sync) {
    resetSettings();
    resetCoreGlobals();
    setDeletedHidden(true);
    setExclusive(true);
    setAnsi(true);
    setDateFormat(DateFormat::DMY);
    setSyncCommits(sync);
    olvidaClasesTabla();
    registraTablasCore();
    registraTablasLedger();
    // The name depends only on the process id, so two processes do not collide but two Empresa
    // objects in one process would share the folder. Each must be gone before the next is built.
    dir_ = std::filesystem::temp_directory_path() / ("asientos_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string carpeta = os::withSlash(dir_.string());
    for (const char* clase : {"FDIARIO", "FDIARIOTXT", "FEXTRAS", "FEXAPUNTES"}) {
      const FilaCatalogo& fila = filaTablaObligada(clase);
      creaTablaModelo(fila, carpeta + std::string(fila.fichero) + ".dbf");
    }
    GPARAMETROS = std::make_unique<RPARAMETROS>();
    GPARAMETROS->PATH(carpeta);
    setSearchPath(carpeta);
    // Slots 5 and 7 serve FEXAPUNTES and FEXTRAS, as BM_UnExtra asks for them; 17 and 18 are the
    // pair that comprueba checks.
    GSERVIDORES = std::make_unique<SERVIDORES>(std::vector<int>{5, 7, 17, 18});
  }
  // The servers go before the folder that holds their tables. The benchmarks declare Empresa first
  // in the loop body, so the objects declared after it are destroyed before this runs.
  ~Empresa() {
    GSERVIDORES.reset();
    resetCoreGlobals();
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
};

// Gives 4000000 to 4008999, always seven digits. For i = 1, k = 2 the offset is 7 + 262 = 269, so
// 4000269. The four accounts of one entry differ, since k moves the offset by 393 at most.
std::string cuenta(long i, int k) { return std::to_string(4000000 + (i * 7 + k * 131) % 9000); }

// The result depends on i alone, which lets BM_RepostaSinCambios post an identical entry a second
// time.
std::vector<APUNTECONTABLE> apuntes(long i) {
  std::vector<APUNTECONTABLE> a;
  double suma = 0;
  for (int k = 0; k < kLines - 1; ++k) {
    // Amounts run from 1.00 to 1000.99, so no line is zero. Entry 1 gets 1.31, 1.48, 1.65 and
    // 1.82.
    const double imp = 1 + static_cast<double>((i * 31 + k * 17) % 100000) / 100;
    suma += imp;
    a.push_back({cuenta(i, k), imp});
  }
  // The negated sum makes the entry balance: -6.26 for entry 1.
  a.push_back({"5720001", -suma});
  return a;
}

Date fechaDe(long i) { return Date::fromYmd(2024, 1, 1) + (i % 365); }

// Only the first finding is shown. SkipWithError does not leave the benchmark function, so callers
// must return on false.
bool comprueba(benchmark::State& state) {
  const auto hallazgos = COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18));
  if (hallazgos.empty()) return true;
  state.SkipWithError(("journal check: " + hallazgos.front()).c_str());
  return false;
}

// Called before comprueba, so the peak does not include the check that follows it.
void informa(benchmark::State& state, double segundos) {
  state.counters["lines_per_s"] = static_cast<double>(kEntries * kLines) / segundos;
  state.counters["peak_MB"] = peakMb();
  state.counters["entries"] = static_cast<double>(kEntries);
}

// With antiguos, LEEANTIGUO has to run before GRABA, which is handed the old lines it read;
// otherwise two empty arrays stand for an entry with nothing posted before. All other arguments
// are the same in both branches.
void posta(REGENERAASIENTOS& w, long i, bool antiguos) {
  std::vector<APUNTECONTABLE> a = apuntes(i);
  if (antiguos) {
    w.LEEANTIGUO("X", static_cast<double>(i));
    w.GRABA("X", static_cast<double>(i), fechaDe(i), "M", "M001", a, w.ATXTANTIGUOS(), w.ADIAANTIGUOS());
  } else {
    w.GRABA("X", static_cast<double>(i), fechaDe(i), "M", "M001", a, Array{}, Array{});
  }
}

void BM_Graba(benchmark::State& state) {
  for (auto _ : state) {
    Empresa e(state.range(0) != 0);
    REGENERAASIENTOS w;
    w.CONFIRMARCADA(kPerCommit);
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 1; i <= kEntries; ++i) posta(w, i, false);
    // The closing commit stays inside the timing, so the cost of the last group of entries is
    // counted.
    w.CONFIRMA();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    informa(state, s);
    if (!comprueba(state)) return;
  }
}

void BM_RepostaSinCambios(benchmark::State& state) {
  for (auto _ : state) {
    Empresa e(state.range(0) != 0);
    REGENERAASIENTOS w;
    w.CONFIRMARCADA(kPerCommit);
    // The first posting is only preparation and is left out of the time.
    for (long i = 1; i <= kEntries; ++i) posta(w, i, false);
    w.CONFIRMA();
    // Taken after CONFIRMA, as the count that the second posting must leave exactly equal.
    const long antes = GSERVIDORES->N(17)->RECCOUNT();
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 1; i <= kEntries; ++i) posta(w, i, true);
    w.CONFIRMA();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    informa(state, s);
    if (GSERVIDORES->N(17)->RECCOUNT() != antes) {
      state.SkipWithError("the re-post grew the journal");
      return;
    }
    if (!comprueba(state)) return;
  }
}

void BM_UnExtra(benchmark::State& state) {
  for (auto _ : state) {
    Empresa e(state.range(0) != 0);
    {
      std::shared_ptr<FEXTRAS> x = GSERVIDORES->N<FEXTRAS>(7);
      std::shared_ptr<FEXAPUNTES> l = GSERVIDORES->N<FEXAPUNTES>(5);
      // Line numbers run on across entries: entry 1 has 1 to 5, entry 2 has 6 to 10.
      double linea = 0;
      for (long i = 1; i <= kEntries; ++i) {
        for (const APUNTECONTABLE& a : apuntes(i)) {
          l->APPEND();
          l->NUMERO(++linea);
          l->EXTRA(static_cast<double>(i));
          l->CUENTA(a.cuenta);
          // The sign becomes the side and the amount is stored positive: -6.26 is written as H
          // with 6.26.
          l->DH(a.importe < 0 ? "H" : "D");
          l->IMPORTE(a.importe < 0 ? -a.importe : a.importe);
        }
        x->APPEND();
        x->NUMERO(static_cast<double>(i));
        x->FECHA(fechaDe(i));
        x->TIPO("M");
        x->CLAVE("001");
      }
      x->COMMIT();
      l->COMMIT();
    }
    REGENERAASIENTOS w;
    w.CONFIRMARCADA(kPerCommit);
    std::shared_ptr<JSERVER> x = GSERVIDORES->N(7, Value(1));
    const auto t0 = std::chrono::steady_clock::now();
    // UNEXTRA takes no argument; what changes between calls is the record x stands on.
    for (x->GOTOP(); !x->EOF_(); x->SKIP()) w.UNEXTRA();
    w.CONFIRMA();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    informa(state, s);
    if (!comprueba(state)) return;
  }
}

}  // namespace

// UseManualTime reports the value given to SetIterationTime, which keeps building the company and
// checking the journal out of the result. One iteration is enough because each posts all the
// entries.
BENCHMARK(BM_Graba)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepostaSinCambios)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnExtra)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
