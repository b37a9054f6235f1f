// CREAEMPRESAPRUEBAS on a company of 50,000 customers, 50,000 suppliers and
// 200,000 journal texts (the copy under shared locks, every pass, the
// account titles, the parameters, every order rebuilt, the folder synced,
// the list record), against the baseline of a plain copy of the folder's
// files, a bare DBSERVER pass writing the same values into the same fields
// of the three large tables, and a rebuild of every order of the
// registry's tables. Counters: both times' ratio is read from the output.
// PRUEBAS_BENCH_TERCEROS and PRUEBAS_BENCH_TEXTOS change the sizes.
// links: admin test_support_producto core platform_dbf platform_os platform_runtime

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/EmpresaPruebas.h"
#include "core/AbreEmpresa.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/TrabajoEnEmpresa.h"
#include "core/tablas/TablasCore.h"
#include "harness/Size.h"
#include "platform/dbf/DbServer.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "support/producto/ProductoPrueba.h"

namespace {

constexpr int kClientes = 2, kProveed = 13, kDiatxt = 18;

std::string nombre(long i) { return "Comercial " + std::to_string(i) + " de la Sierra S.L."; }

// Company 1 filled once for every run.
testsupport::ProductoPrueba& producto() {
  static std::unique_ptr<testsupport::ProductoPrueba> p = [] {
    testsupport::OpcionesProducto o;
    o.empresa = 1;
    o.listada = true;
    auto prod = std::make_unique<testsupport::ProductoPrueba>(o);
    setSyncCommits(false);
    const long terceros = bench::size("PRUEBAS_BENCH_TERCEROS", 50000, 50);
    for (int slot : {kClientes, kProveed}) {
      std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
      for (long i = 0; i < terceros; ++i) {
        t->APPEND();
        t->FIELDPUT("NUMERO", Value(static_cast<double>(i + 1)));
        t->FIELDPUT("NOMBRE", Value(nombre(i)));
        t->FIELDPUT("DOMICILIO", Value("Calle Mayor " + std::to_string(i % 300)));
        t->FIELDPUT("LOCALIDAD", Value("Villanueva"));
        t->FIELDPUT("NIF", Value("B" + std::to_string(10000000 + i)));
        t->FIELDPUT("CUENTA", Value(std::to_string((slot == kClientes ? 4300000 : 4000000) + i % 99999)));
        if (i % 10 == 0) t->FIELDPUT("NOTAS", Value("Llamar antes de las diez\r\nCliente antiguo"));
        if (i % 10000 == 9999) t->COMMIT();
      }
      t->COMMIT();
    }
    std::shared_ptr<JSERVER> diatxt = GSERVIDORES->N(kDiatxt);
    const long textos = bench::size("PRUEBAS_BENCH_TEXTOS", 200000, 200);
    for (long i = 0; i < textos; ++i) {
      diatxt->APPEND();
      diatxt->FIELDPUT("TIPO", Value("A"));
      diatxt->FIELDPUT("NUMERO", Value(static_cast<double>(i + 1)));
      diatxt->FIELDPUT("TEXTO", Value("Factura " + std::to_string(i) + " de " + nombre(i % 997)));
      if (i % 10000 == 9999) diatxt->COMMIT();
    }
    GSERVIDORES->CERRAR();
    setSyncCommits(true);
    return prod;
  }();
  return *p;
}

void quita950() {
  std::filesystem::remove_all(carpetaEmpresa(GDIRPROGRAMA, kEmpresaPruebas));
  FEMPRESAS lista;
  for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1))
    if (lista.NUMERO() == kEmpresaPruebas) lista.DELETE();
  lista.PACK();
}

void BM_CreaEmpresaPruebas(benchmark::State& state) {
  producto();
  for (auto _ : state) {
    FEMPRESAS lista;
    lista.GOTOP();
    if (!CREAEMPRESAPRUEBAS(nullptr, lista)) state.SkipWithError("la empresa de pruebas falló");
    state.PauseTiming();
    lista.CLOSE();
    quita950();
    state.ResumeTiming();
  }
}

// The same values into the same fields with a bare DBSERVER.
void pasa(const std::string& fichero, const std::vector<std::string>& equis, const char* etiqueta,
          const char* palabra) {
  DBSERVER t(fichero, TableOptions{ShareMode::Exclusive, false});
  long n = 0;
  for (t.GOTOP(); !t.EOF_(); t.SKIP(1)) {
    if (etiqueta) {
      const long largo = static_cast<long>(Len(RTrim(t.FIELDGET(etiqueta).asText())));
      if (largo) t.FIELDPUT(etiqueta, Value(etiquetaPrivada(palabra + AllTrim(t.FIELDGET("NUMERO").toText()), largo)));
    }
    for (const std::string& c : equis) {
      const long largo = static_cast<long>(Len(RTrim(t.FIELDGET(c).asText())));
      if (largo) t.FIELDPUT(c, Value(Replicate("X", largo)));
    }
    if (++n % 2000 == 0) t.COMMIT();
  }
  t.COMMIT();
  t.CLOSE();
}

void BM_CopiaPasaYReordenaBase(benchmark::State& state) {
  producto();
  const std::string origen = carpetaEmpresa(GDIRPROGRAMA, 1);
  const std::string destino = carpetaEmpresa(GDIRPROGRAMA, 3);
  const std::vector<std::string> terceros = {"COMERCIAL",  "DOMICILIO",  "LOCALIDAD", "PROVINCIA",
                                             "COD_POSTAL", "AP_CORREOS", "NIF",       "NOTAS"};
  for (auto _ : state) {
    std::filesystem::create_directory(destino);
    for (const auto& e : std::filesystem::directory_iterator(origen))
      if (e.is_regular_file() && e.path().extension() != ".cdx")
        std::filesystem::copy_file(e.path(), destino + e.path().filename().string());
    pasa(destino + "Clientes.dbf", terceros, "NOMBRE", "CLIENTE ");
    pasa(destino + "Proveed.dbf", terceros, "NOMBRE", "PROVEEDOR ");
    pasa(destino + "Diatxt.dbf", {"TEXTO", "NOTAS"}, nullptr, nullptr);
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

BENCHMARK(BM_CopiaPasaYReordenaBase)->Unit(benchmark::kMillisecond)->Iterations(bench::size(2, 1));
BENCHMARK(BM_CreaEmpresaPruebas)->Unit(benchmark::kMillisecond)->Iterations(bench::size(2, 1));
