// CREANUEVAEMPRESA copying a company of 200,000 journal lines and 50,000
// issued invoices (its tables read under their shared lock, synced, every
// order rebuilt, the parameters written, the list record appended), against
// the baseline of a plain copy of the folder's files and a rebuild of every
// order of the registry's tables. Reports both times and their ratio
// through the counters. EMPRESA_BENCH_LINEAS and EMPRESA_BENCH_FACTURAS
// change the sizes.
// links: admin test_support_producto core platform_dbf platform_os platform_runtime

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "admin/EmpresaNueva.h"
#include "core/AbreEmpresa.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/TrabajoEnEmpresa.h"
#include "core/tablas/TablasCore.h"
#include "harness/Size.h"
#include "platform/runtime/Settings.h"
#include "support/producto/ProductoPrueba.h"

namespace {

constexpr int kDiario = 17, kEmi = 4;

// Company 1 filled once for every run.
testsupport::ProductoPrueba& producto() {
  static std::unique_ptr<testsupport::ProductoPrueba> p = [] {
    testsupport::OpcionesProducto o;
    o.empresa = 1;
    o.base = true;
    o.listada = true;
    auto prod = std::make_unique<testsupport::ProductoPrueba>(o);
    setSyncCommits(false);
    std::shared_ptr<JSERVER> diario = GSERVIDORES->N(kDiario);
    const long lineas = bench::size("EMPRESA_BENCH_LINEAS", 200000, 200);
    for (long i = 0; i < lineas; ++i) {
      diario->APPEND();
      diario->FIELDPUT("ASIENTO", Value(static_cast<double>(i / 5 + 1)));
      diario->FIELDPUT("FECHA", Value(Date::fromYmd(2025, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28))));
      diario->FIELDPUT("CUENTA", Value(std::to_string(4300000 + i % 997)));
      diario->FIELDPUT("IMPORTE", Value(static_cast<double>(i % 10007) / 3.0));
      if (i % 10000 == 9999) diario->COMMIT();
    }
    std::shared_ptr<JSERVER> emi = GSERVIDORES->N(kEmi);
    const long facturas = bench::size("EMPRESA_BENCH_FACTURAS", 50000, 50);
    for (long i = 0; i < facturas; ++i) {
      emi->APPEND();
      emi->FIELDPUT("NUMERO", Value(static_cast<double>(i + 1)));
      emi->FIELDPUT("CNUMERO", Value(static_cast<double>(i + 1)));
      emi->FIELDPUT("FECHA", Value(Date::fromYmd(2025, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28))));
      emi->FIELDPUT("CLCUENTA", Value(std::to_string(4300000 + i % 997)));
      if (i % 10000 == 9999) emi->COMMIT();
    }
    GSERVIDORES->CERRAR();
    setSyncCommits(true);
    return prod;
  }();
  return *p;
}

void quita(std::uint16_t n) {
  std::filesystem::remove_all(carpetaEmpresa(GDIRPROGRAMA, n));
  FEMPRESAS lista;
  for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1))
    if (lista.NUMERO() == n) lista.DELETE();
  lista.PACK();
}

// Arg: the runtime's syncCommits (the copy made durable before it is listed).
void BM_CreaNuevaEmpresa(benchmark::State& state) {
  producto();
  setSyncCommits(state.range(0) != 0);
  for (auto _ : state) {
    FEMPRESAS lista;
    if (!CREANUEVAEMPRESA(nullptr, 1, "Copia", false, true, lista, std::nullopt, 2, Date{}))
      state.SkipWithError("la creación falló");
    state.PauseTiming();
    lista.CLOSE();
    quita(2);
    state.ResumeTiming();
  }
}

void BM_CopiaYReordenaBase(benchmark::State& state) {
  producto();
  const std::string origen = carpetaEmpresa(GDIRPROGRAMA, 1);
  const std::string destino = carpetaEmpresa(GDIRPROGRAMA, 3);
  for (auto _ : state) {
    std::filesystem::create_directory(destino);
    for (const auto& e : std::filesystem::directory_iterator(origen))
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), destino + e.path().filename().string());
    {
      TrabajoEnEmpresa t(3);
      for (const TABLASERVIDOR& s : tablasServidores()) GSERVIDORES->N(s.slot)->REINDEXA();
    }
    state.PauseTiming();
    std::filesystem::remove_all(destino);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_CopiaYReordenaBase)->Unit(benchmark::kMillisecond)->Iterations(bench::size(3, 1));
BENCHMARK(BM_CreaNuevaEmpresa)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(bench::size(3, 1));
