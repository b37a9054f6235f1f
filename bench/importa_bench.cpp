// The journal import end to end on an empty company in euros with cents: a
// source package of IMPORTA_BENCH_N journal lines (100,000 by default;
// entries of four lines, amounts with cents, 6-digit accounts converted to
// 7) made by the tests' builder in a child process, so that its buffers stay
// out of this process's peak memory; then MIRADIGITOS and
// IMPORTARASIENTOSFENTORIX with the entry engine, one savepoint per entry
// and a group commit at the import's cadence (every 250 entries or 250 ms).
// Against it, the records that import left (Extra, Exapun, Cuentas, Diario)
// appended again with bare DBSERVER calls to empty copies of the same tables
// with the same orders: in one commit group committed at the import's
// cadence with no savepoint (entries_per_commit 250, the baseline the import
// is held to), committing every table on its own once per 1,000 entries, or
// once at the end. Each with commits synced and not; lines per second count
// source lines. Peak memory (ru_maxrss) belongs to the whole process: run
// the import alone for it, e.g.
//   IMPORTA_BENCH_N=200000 importa_bench --benchmark_filter='Importa/sync:0'
// links: transfer ledger core test_support test_support_producto platform_dbf platform_os platform_runtime

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "harness/Size.h"
#include "ledger/TablasLedger.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/PaqueteOrigen.h"
#include "support/producto/ProductoPrueba.h"
#include "transfer/Conversion.h"
#include "transfer/Importadores.h"

namespace {

const long kLineas = bench::size("IMPORTA_BENCH_N", 100000, 40);
constexpr int kPorAsiento = 4;
const char* const kTablas[] = {"Cuentas", "Extra", "Exapun", "Diario"};

double picoMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The source package, written by a child process.
void escribeOrigen(const std::string& carpeta) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int codigo = 0;
    try {
      std::vector<testsupport::SubcuentaOrigen> subcuentas;
      for (int i = 0; i < 60; ++i) subcuentas.push_back({std::to_string(400000 + i * 1000), "Cuenta " + std::to_string(i)});
      testsupport::escribeSubcuentas(carpeta + "pscue01.dbf", 6, subcuentas);
      std::vector<testsupport::ApunteOrigen> v;
      v.reserve(static_cast<std::size_t>(kLineas));
      for (long l = 0; l < kLineas; ++l) {
        const long e = l / kPorAsiento + 1;
        const int k = static_cast<int>(l % kPorAsiento);
        const double imp = 1 + static_cast<double>((e * 31 + k * 17) % 100000) / 100;
        const std::string cta = std::to_string(400000 + ((e * 7 + k * 13) % 60) * 1000);
        // Debits on the first lines, the last balances them.
        const bool ultima = k == kPorAsiento - 1 || l == kLineas - 1;
        v.push_back({std::to_string(e), Date::fromYmd(2024, 1, 1) + (e % 365), "Asiento " + std::to_string(e), cta,
                     ultima ? 0 : imp, ultima ? "H" : "D"});
      }
      testsupport::escribeDiarioOrigen(carpeta + "pscon01.dbf", 6, v);
    } catch (...) {
      codigo = 1;
    }
    ::_exit(codigo);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) std::abort();
}

class Elecciones : public EleccionesImportacion {
 public:
  std::optional<std::string> plantilla(ConversionCtas& dlg) override {
    if (dlg.ACEPTAR("ABC0DEF")) return std::nullopt;
    return "ABC0DEF";
  }
  std::optional<int> queImportar() override { return 2; }
  std::optional<std::pair<long, long>> numeros() override { return std::make_pair(1L, 9999999L); }
};

// An empty company with the source package beside it; the empty tables
// kept aside for the bare appends.
class Banco {
 public:
  explicit Banco(bool sync) {
    olvidaClasesTabla();
    registraTablasCore();
    registraTablasLedger();
    resetGlobalesConversion();
    // Cents: a company that keeps none refuses the package's amounts.
    testsupport::OpcionesProducto o;
    o.euros = true;
    producto_ = std::make_unique<testsupport::ProductoPrueba>(o);
    setSyncCommits(sync);
    origen_ = producto_->producto() + "origen/";
    std::filesystem::create_directories(origen_);
    escribeOrigen(origen_);
    vacias_ = producto_->producto() + "vacias/";
    std::filesystem::create_directories(vacias_);
    GSERVIDORES->CERRAR();
    for (const auto& e : std::filesystem::directory_iterator(producto_->empresa()))
      std::filesystem::copy_file(e.path(), vacias_ + e.path().filename().string());
    opciones_.carpeta = origen_;
    opciones_.empresa = "01";
  }
  ~Banco() {
    producto_.reset();
    olvidaClasesTabla();
    resetGlobalesConversion();
  }
  ResultadoImportacion importa() {
    Elecciones e;
    if (!MIRADIGITOS(opciones_, e)) return {};
    return IMPORTARASIENTOSFENTORIX(opciones_, e);
  }
  std::string empresa() const { return producto_->empresa(); }
  const std::string& vacias() const { return vacias_; }

 private:
  std::unique_ptr<testsupport::ProductoPrueba> producto_;
  std::string origen_, vacias_;
  OpcionesImportacion opciones_;
};

void BM_Importa(benchmark::State& state) {
  for (auto _ : state) {
    Banco b(state.range(0) != 0);
    const auto t0 = std::chrono::steady_clock::now();
    const ResultadoImportacion r = b.importa();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    if (!r.mensaje.empty() || r.unidades != (kLineas + kPorAsiento - 1) / kPorAsiento) {
      state.SkipWithError(("import: " + std::to_string(r.unidades) + " " + r.mensaje).c_str());
      return;
    }
    state.counters["lines_per_s"] = static_cast<double>(kLineas) / s;
    state.counters["peak_MB"] = picoMb();
    state.counters["lines"] = static_cast<double>(kLineas);
  }
}

// Each table's records after the import, as arrays of field values, split
// by source entry: Cuentas first (all of them), then per entry its Extra,
// its Exapun lines and its Diario rows.
struct Registros {
  std::vector<std::vector<std::vector<Value>>> porTabla;  // [table][record][field]
};

std::vector<std::vector<Value>> lee(const std::string& carpeta, const char* tabla) {
  DBSERVER t(os::join(carpeta, tabla), DBSERVER::Share::Exclusive);
  t.SETORDER(0);
  std::vector<std::vector<Value>> v;
  for (t.GOTOP(); !t.EOF_(); t.SKIP()) {
    std::vector<Value> r;
    for (int i = 1; i <= t.FCOUNT(); ++i) r.push_back(t.FIELDGET(i));
    v.push_back(std::move(r));
  }
  t.CLOSE();
  return v;
}

void BM_DbserverAnade(benchmark::State& state) {
  for (auto _ : state) {
    Banco b(false);
    if (!b.importa().mensaje.empty()) {
      state.SkipWithError("import failed");
      return;
    }
    GSERVIDORES->CERRAR();
    std::vector<std::vector<std::vector<Value>>> datos;
    for (const char* t : kTablas) datos.push_back(lee(b.empresa(), t));
    setSyncCommits(state.range(0) != 0);
    const long cada = static_cast<long>(state.range(1));  // entries per commit; 0: at the end
    // The import's cadence: its group, its count and its interval.
    const OpcionesImportacion porDefecto;
    const bool cadencia = cada == porDefecto.unidadesPorConfirmacion;
    long asientos = 0;  // since the last commit
    std::vector<std::unique_ptr<DBSERVER>> tablas;
    for (const char* t : kTablas) {
      tablas.push_back(std::make_unique<DBSERVER>(os::join(b.vacias(), t), DBSERVER::Share::Exclusive));
      tablas.back()->SETORDER(1);
    }
    std::unique_ptr<dbf::CommitGroup> grupo;
    if (cadencia) {
      grupo = std::make_unique<dbf::CommitGroup>(b.vacias());
      for (std::size_t i = 1; i < tablas.size(); ++i) tablas[i]->joinGroup(*grupo);
    }
    auto ultimo = std::chrono::steady_clock::now();
    const auto confirma = [&] {
      for (std::size_t i = 1; i < tablas.size(); ++i) tablas[i]->COMMIT();
      if (grupo) grupo->commit();
      ultimo = std::chrono::steady_clock::now();
    };
    // Records of entry e: Extra NUMERO, Exapun EXTRA and Diario NUMERO are e.
    const int pExtra = tablas[1]->FIELDPOS("NUMERO"), pLinea = tablas[2]->FIELDPOS("EXTRA"),
              pDiario = tablas[3]->FIELDPOS("NUMERO");
    const auto anade = [](DBSERVER& t, const std::vector<Value>& r) {
      t.APPEND();
      for (std::size_t i = 0; i < r.size(); ++i) t.FIELDPUT(static_cast<int>(i + 1), r[i]);
    };
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& r : datos[0]) anade(*tablas[0], r);
    tablas[0]->COMMIT();
    std::size_t l = 0, d = 0;
    for (const auto& x : datos[1]) {
      const double e = x[static_cast<std::size_t>(pExtra - 1)].toNumber();
      anade(*tablas[1], x);
      for (; l < datos[2].size() && datos[2][l][static_cast<std::size_t>(pLinea - 1)].toNumber() == e; ++l)
        anade(*tablas[2], datos[2][l]);
      for (; d < datos[3].size() && datos[3][d][static_cast<std::size_t>(pDiario - 1)].toNumber() == e; ++d)
        anade(*tablas[3], datos[3][d]);
      if (cada > 0 && (++asientos >= cada ||
                       (cadencia && std::chrono::steady_clock::now() - ultimo >= porDefecto.intervaloConfirmacion))) {
        confirma();
        asientos = 0;
      }
    }
    confirma();
    grupo.reset();
    for (auto& t : tablas) t->COMMIT();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    if (l != datos[2].size() || d != datos[3].size()) {
      state.SkipWithError("records out of entry order");
      return;
    }
    for (auto& t : tablas) t->CLOSE();
    state.counters["lines_per_s"] = static_cast<double>(kLineas) / s;
    state.counters["records"] = static_cast<double>(datos[0].size() + datos[1].size() + datos[2].size() + datos[3].size());
  }
}

}  // namespace

BENCHMARK(BM_Importa)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbserverAnade)
    ->ArgNames({"sync", "entries_per_commit"})
    ->Args({0, 250})
    ->Args({0, 1000})
    ->Args({0, 0})
    ->Args({1, 250})
    ->Args({1, 1000})
    ->Args({1, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
