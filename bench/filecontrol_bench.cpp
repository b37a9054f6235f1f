// The file control over a large clean company made by the tests' builder
// (FILECONTROL_BENCH_N issued and as many received invoices, 100,000 by
// default, one VAT line and two due dates each; half as many
// miscellaneous entries of four lines and treasury movements of two payment
// lines), written by a child process so that its buffers stay out of this
// process's peak memory. Three runs:
//   Control/limpia   the run with flags 1-5 and 7-19 (no deletion, no
//                    renumbering) and its report;
//   Control/errores  the same on a company with 10,000 more issued invoices
//                    that each give two entries;
//   Desnudo          the baseline: one bare DBSERVER pass over each walked
//                    table in the run's order, with the same SEEKs on the
//                    same orders, reading the same fields, and no report.
// Peak memory (ru_maxrss) is the whole process's: run each alone, at two
// sizes, to compare, e.g.
//   FILECONTROL_BENCH_N=50000 filecontrol_bench --benchmark_filter=Control/limpia
// links: filecontrol ledger core test_support test_support_producto test_support_errores platform_dbf platform_os
// platform_runtime

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Globals.h"
#include "core/ParGen.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "filecontrol/ControlFicheros.h"
#include "harness/Size.h"
#include "ledger/TablasLedger.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "support/producto/EmpresaErrores.h"
#include "support/producto/ProductoPrueba.h"

namespace {

const long kFacturas = bench::size("FILECONTROL_BENCH_N", 100000, 40);
const long kErrores = bench::size(10000, 10);

double picoMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

class Banco {
 public:
  explicit Banco(bool errores) {
    registraTablasCore();
    registraTablasLedger();
    setSyncCommits(false);
    producto_ = std::make_unique<testsupport::ProductoPrueba>();
    GSERVIDORES->CERRAR();
    const pid_t pid = ::fork();
    if (pid == 0) {
      testsupport::escribeEmpresaGrande(kFacturas);
      if (errores) testsupport::siembraFacturasErroneas(kErrores);
      GSERVIDORES->CERRAR();
      ::_exit(0);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    ok_ = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->LEER();
  }
  ~Banco() { GPARGEN.reset(); }
  bool ok() const { return ok_; }
  std::string empresa() const { return producto_->empresa(); }

 private:
  std::unique_ptr<testsupport::ProductoPrueba> producto_;
  bool ok_ = false;
};

OpcionesControl opciones() { return OpcionesControl::deLetras("SSSSSNSSSSSSSSSSSSSN"); }

void control(benchmark::State& state, bool errores) {
  for (auto _ : state) {
    Banco b(errores);
    if (!b.ok()) {
      state.SkipWithError("the company could not be written");
      return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    CONTROLFICHEROS c;
    const int r = c.PROCESA(nullptr, opciones());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    if (r != (errores ? 2 : 1)) {
      state.SkipWithError(("result " + std::to_string(r)).c_str());
      return;
    }
    state.counters["peak_MB"] = picoMb();
    state.counters["invoices"] = static_cast<double>(kFacturas);
    GSERVIDORES->CERRAR();
  }
}

void BM_ControlLimpia(benchmark::State& state) { control(state, false); }
void BM_ControlErrores(benchmark::State& state) { control(state, true); }

// ---- the baseline -------------------------------------------------------

class Tabla {
 public:
  Tabla(const std::string& carpeta, const char* nombre, int orden)
      : t_(os::join(carpeta, nombre), DBSERVER::Share::Exclusive) {
    t_.SETORDER(orden);
  }
  DBSERVER* operator->() { return &t_; }
  DBSERVER& operator*() { return t_; }
  double n(const char* campo) { return t_.FIELDGET(pos(campo)).toNumber(); }
  std::string c(const char* campo) { return t_.FIELDGET(pos(campo)).toText(); }
  // Each name is looked up once: a bare pass resolves its fields up front.
  int pos(const char* campo) {
    for (const auto& [nombre, p] : posiciones_)
      if (nombre == campo) return p;
    posiciones_.emplace_back(campo, t_.FIELDPOS(campo));
    return posiciones_.back().second;
  }

 private:
  DBSERVER t_;
  std::vector<std::pair<const char*, int>> posiciones_;
};

// Keeps the compiler from dropping reads.
volatile double gSumidero = 0;

void pasoDesnudo(const std::string& d) {
  Tabla cuentas(d, "Cuentas", 1);
  const auto cuenta = [&](const std::string& codigo) {
    cuentas->SEEK(Value(codigo));
    return cuentas->EOF_();
  };
  // Accounts, customers, suppliers: their walks.
  for (cuentas->GOTOP(); !cuentas->EOF_(); cuentas->SKIP()) gSumidero = gSumidero + cuentas.c("CUENTA").size();
  for (const char* m : {"Clientes", "Proveed"}) {
    Tabla t(d, m, 1);
    for (t->GOTOP(); !t->EOF_(); t->SKIP()) gSumidero = gSumidero + static_cast<double>(cuenta(t.c("CUENTA")));
  }
  // Invoices of both sides.
  for (const bool emi : {true, false}) {
    Tabla fac(d, emi ? "Emi" : "Rec", 1);
    Tabla maestro(d, emi ? "Clientes" : "Proveed", 1);
    Tabla ajustes(d, "Ajustes", 1);
    Tabla eriva(d, "Eriva", 1);
    Tabla vtos(d, "Vtos", 2);
    const std::string letra = emi ? "E" : "R";
    for (fac->GOTOP(); !fac->EOF_(); fac->SKIP()) {
      const double numero = fac.n("NUMERO");
      gSumidero = gSumidero + fac.n("CNUMERO") + fac.n("TOTAL") + fac.n("TIPOOP") +
                  static_cast<double>(fac->FIELDGET(fac.pos("FECHA")).toDate().year());
      maestro->SEEK(Value(fac.n(emi ? "CLIENTE" : "PROVEEDOR")));
      const std::string cta = fac.c(emi ? "CLCUENTA" : "PRCUENTA");
      cuenta(cta);
      if (!emi) cuenta(fac.c("TOCUENTA"));
      gSumidero = gSumidero + static_cast<double>(cta == maestro.c("CUENTA"));
      ajustes->SEEK(Value(letra + Str(numero, 6)));
      double dif = 0;
      if (eriva->SEEK(Value(std::string(emi ? "R" : "S") + Str(numero, 6))))
        for (; !eriva->EOF_() && eriva.n("FACTURA") == numero; eriva->SKIP())
          dif += eriva.n("BASE") + eriva.n("IVA_TOTAL") + eriva.n("RE_TOTAL") + eriva.n("IVA") + eriva.n("RE");
      if (vtos->SEEK(Value(letra + Str(numero, 6))))
        for (; !vtos->EOF_() && vtos.n("TPNUMERO") == numero && vtos.c("TIPO") == letra; vtos->SKIP())
          dif += vtos.n("IMPORTE") + static_cast<double>(vtos.c("CUENTA").size());
      gSumidero = gSumidero + dif;
    }
    // The numbering pass.
    fac->SETORDER(2);
    for (fac->GOTOP(); !fac->EOF_(); fac->SKIP()) gSumidero = gSumidero + fac.n("CNUMERO") + fac.c("TIPONUM").size();
  }
  // VAT lines against their invoices, types and accounts.
  {
    Tabla eriva(d, "Eriva", 1);
    Tabla emi(d, "Emi", 1);
    Tabla rec(d, "Rec", 1);
    Tabla iva(d, "Tipoiva", 1);
    for (eriva->GOTOP(); !eriva->EOF_(); eriva->SKIP()) {
      const bool r = eriva.c("TIPO") == "R";
      (r ? emi : rec)->SEEK(Value(eriva.n("FACTURA")));
      iva->SEEK(Value(eriva.c("TIPO") + Str(eriva.n("NUMERO"), 3)));
      cuenta(eriva.c("IVA_CTA"));
    }
  }
  // Miscellaneous entries and their lines.
  {
    Tabla extras(d, "Extra", 1);
    Tabla lineas(d, "Exapun", 2);
    for (extras->GOTOP(); !extras->EOF_(); extras->SKIP()) {
      const double numero = extras.n("NUMERO");
      gSumidero = gSumidero + extras.c("TEXTO").size();
      double saldo = 0;
      if (lineas->SEEK(Value(numero)))
        for (; !lineas->EOF_() && lineas.n("EXTRA") == numero; lineas->SKIP()) {
          cuenta(lineas.c("CUENTA"));
          saldo += lineas.c("DH") == "D" ? lineas.n("IMPORTE") : -lineas.n("IMPORTE");
          gSumidero = gSumidero + lineas.c("AYUDA").size();
        }
      gSumidero = gSumidero + saldo;
    }
    lineas->SETORDER(1);
    Tabla vtos(d, "Vtos", 2);
    for (lineas->GOTOP(); !lineas->EOF_(); lineas->SKIP()) {
      extras->SEEK(Value(lineas.n("EXTRA")));
      gSumidero = gSumidero + extras.c("TEXTO").size() + lineas.c("AYUDA").size() + lineas.n("IMPORTE");
      vtos->SEEK(Value("X" + Str(lineas.n("NUMERO"), 6)));
    }
  }
  // Treasury movements and payments.
  {
    Tabla mov(d, "Movbanco", 1);
    Tabla pagos(d, "Pagos", 1);
    Tabla bancos(d, "Bancos", 1);
    for (mov->GOTOP(); !mov->EOF_(); mov->SKIP()) {
      bancos->SEEK(Value(mov.n("BANCO")));
      const double numero = mov.n("NUMERO");
      double saldo = mov.n("TOTAL") + mov.c("TEXTO").size();
      if (pagos->SEEK(Value(numero)))
        for (; !pagos->EOF_() && pagos.n("NUMERO") == numero; pagos->SKIP()) saldo -= pagos.n("IMPORTE");
      gSumidero = gSumidero + saldo;
    }
    Tabla vtos(d, "Vtos", 1);
    for (pagos->GOTOP(); !pagos->EOF_(); pagos->SKIP()) {
      mov->SEEK(Value(pagos.n("NUMERO")));
      bancos->SEEK(Value(mov.n("BANCO")));
      const double vto = pagos.n("VTO");
      if (vto > 0) vtos->SEEK(Value(vto));
    }
  }
  // Due dates against their documents.
  {
    Tabla vtos(d, "Vtos", 1);
    Tabla emi(d, "Emi", 1);
    Tabla rec(d, "Rec", 1);
    Tabla lineas(d, "Exapun", 1);
    Tabla extras(d, "Extra", 1);
    for (vtos->GOTOP(); !vtos->EOF_(); vtos->SKIP()) {
      const std::string tipo = vtos.c("TIPO");
      const double doc = vtos.n("TPNUMERO");
      if (tipo == "E") emi->SEEK(Value(doc));
      if (tipo == "R") rec->SEEK(Value(doc));
      if (tipo == "X" && lineas->SEEK(Value(doc))) extras->SEEK(Value(lineas.n("EXTRA")));
      gSumidero = gSumidero + vtos.n("NUMERO") + vtos.n("IMPORTE") + vtos.c("CUENTA").size();
    }
  }
}

void BM_Desnudo(benchmark::State& state) {
  for (auto _ : state) {
    Banco b(false);
    if (!b.ok()) {
      state.SkipWithError("the company could not be written");
      return;
    }
    GSERVIDORES->CERRAR();
    const auto t0 = std::chrono::steady_clock::now();
    pasoDesnudo(b.empresa());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    state.counters["peak_MB"] = picoMb();
  }
}

}  // namespace

BENCHMARK(BM_ControlLimpia)->Name("Control/limpia")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlErrores)->Name("Control/errores")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Desnudo)->Name("Desnudo")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
