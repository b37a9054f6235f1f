// The transfer end to end without a window: a product folder and a source
// package made by code, the company started, then accounts, customers,
// suppliers and entries by numbers imported through the real entry engine;
// afterwards the company's tables agree with the source and with
// themselves. Then a failure inside an entry, and imports killed at random.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "CheckEmpresa.h"
#include "EmpresaTransfer.h"
#include "ledger/ComprobacionDiario.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "transfer/AsientosOrigen.h"
#include "transfer/Importadores.h"

using namespace testtransfer;
using namespace testsupport;
using ::testing::IsEmpty;

namespace {

class EleccionesNumeros : public EleccionesGuion {
 public:
  std::optional<int> queImportar() override { return 2; }
  std::optional<std::pair<long, long>> numeros() override { return std::make_pair(1L, 999999L); }
};

class FinAFin : public EmpresaTransfer {
 protected:
  void SetUp() override {
    EmpresaTransfer::SetUp();
    fuente = escribePaqueteEjemplo(opciones.carpeta, "01", 40, 7);
    eleccion.plantillas = {"ABC0DEF"};
  }
  ResultadoImportacion asientos() {
    EleccionesNumeros e;
    e.plantillas = {"ABC0DEF"};
    if (!MIRADIGITOS(opciones, e)) return {};
    return IMPORTARASIENTOSFENTORIX(opciones, e);
  }
  // What the source's entries should leave per converted account (signed,
  // debit positive), the correction included; and the count of entries.
  std::pair<std::map<std::string, double>, long> esperado() {
    FicheroOrigen f(opciones.carpeta + "pscon01.dbf", camposDiario());
    SeleccionAsientos s;
    s.porFechas = false;
    s.desdeNumero = 1;
    s.hastaNumero = 999999;
    LecturaAsientos l(f, s);
    l.primero();
    std::map<std::string, double> m;
    long n = 0;
    while (auto a = l.siguiente()) {
      equilibra(*a);
      ++n;
      for (const LineaOrigen& x : a->lineas) m[cuentaConvertida(x.cta)] += x.dh == "D" ? x.importe : -x.importe;
    }
    return {m, n};
  }
  // Every Extra has lines that balance and its journal entry; per account,
  // the journal's signed totals. Closes the registry.
  struct Estado {
    long extras = 0, sinLineas = 0, descuadrados = 0;
    std::map<std::string, double> diario;
    std::map<std::string, double> lineas;
  };
  Estado estado() {
    Estado s;
    auto ex = GSERVIDORES->N<FEXTRAS>(7, Value(1));
    auto ap = GSERVIDORES->N<FEXAPUNTES>(5, Value(1));
    std::map<long, std::pair<int, double>> porExtra;
    std::map<std::pair<long, std::string>, double> porCuenta;
    for (ap->GOTOP(); !ap->EOF_(); ap->SKIP()) {
      const double imp = ap->DH() == "D" ? ap->IMPORTE() : -ap->IMPORTE();
      auto& p = porExtra[std::lround(ap->EXTRA())];
      p.first++;
      p.second += imp;
      s.lineas[ap->CUENTA()] += imp;
      porCuenta[{std::lround(ap->EXTRA()), ap->CUENTA()}] += imp;
    }
    // An entry whose lines cancel out account by account leaves nothing to post.
    std::set<long> conApuntes;
    for (const auto& [clave, suma] : porCuenta)
      if (std::fabs(suma) >= 0.001) conApuntes.insert(clave.first);
    for (ex->GOTOP(); !ex->EOF_(); ex->SKIP()) {
      ++s.extras;
      const auto it = porExtra.find(std::lround(ex->NUMERO()));
      if (it == porExtra.end())
        ++s.sinLineas;
      else if (std::fabs(it->second.second) >= 0.001)
        ++s.descuadrados;
    }
    auto di = GSERVIDORES->N(17);
    std::set<long> asientosX;
    for (di->GOTOP(); !di->EOF_(); di->SKIP()) {
      const std::string cuenta = RTrim(di->FIELDGET("CUENTA").toText());
      if (di->FIELDGET("TIPO").toText() == "X") asientosX.insert(std::lround(di->FIELDGET("NUMERO").toNumber()));
      if (!cuenta.empty()) s.diario[Left(cuenta, GDIGITOSCUENTA)] += di->FIELDGET("IMPORTE").toNumber();
    }
    EXPECT_EQ(asientosX, conApuntes) << "one journal entry per Extra with something to post";
    EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)), IsEmpty());
    GSERVIDORES->CERRAR();
    std::ostringstream salida;
    EXPECT_EQ(dbftool::checkEmpresa(producto->empresa(), salida), 0) << salida.str();
    return s;
  }
  static void igualesCasi(const std::map<std::string, double>& a, const std::map<std::string, double>& b,
                          double veces = 1) {
    for (const auto& [c, v] : b) {
      const auto it = a.find(c);
      EXPECT_NEAR(it == a.end() ? 0 : it->second, v * veces, 0.005) << c;
    }
  }
  std::vector<ApunteOrigen> fuente;
  EleccionesGuion eleccion;
};

TEST_F(FinAFin, ImportaTodoYLaEmpresaCuadra) {
  const auto antes = contenidoCarpeta(origen.path());
  ASSERT_TRUE(MIRADIGITOS(opciones, eleccion));
  EXPECT_EQ(IMPORTARCUENTASFENTORIX(opciones).unidades, 6);
  EXPECT_EQ(IMPORTARCLIPROVFENTORIX(opciones, "C").unidades, 2);
  EXPECT_EQ(IMPORTARCLIPROVFENTORIX(opciones, "P").unidades, 1);
  const ResultadoImportacion r = asientos();
  EXPECT_TRUE(r.mensaje.empty()) << r.mensaje;
  const auto [porCuenta, entradas] = esperado();
  EXPECT_EQ(r.unidades, entradas);
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());
  {
    auto c = GSERVIDORES->N<FCUENTAS>(3);
    c->SETORDER("CUENTA");
    ASSERT_TRUE(c->SEEK(Value("4300001")));
    EXPECT_EQ(RTrim(c->TEXTO()), "Peña Ibáñez, S.L.") << "the customer import's name, as decoded";
    ASSERT_TRUE(c->SEEK(Value("5720000")));
    EXPECT_EQ(RTrim(c->TEXTO()), "CAJA CORTA") << "572 and 572000 are one account";
    ASSERT_TRUE(c->SEEK(Value("6290000")));
    EXPECT_EQ(RTrim(c->TEXTO()), "") << "not a source subaccount";
    EXPECT_FALSE(c->SEEK(Value("6000000"))) << "deleted subaccount";
    auto cli = GSERVIDORES->N<FCLIENTES>(2);
    cli->GOTOP();
    EXPECT_EQ(RTrim(cli->DOMICILIO()), "C/ Ñu 1");
  }
  const Estado s = estado();
  EXPECT_EQ(s.extras, entradas);
  EXPECT_EQ(s.sinLineas, 0);
  EXPECT_EQ(s.descuadrados, 0);
  igualesCasi(s.lineas, porCuenta);
  igualesCasi(s.diario, porCuenta);
  EXPECT_EQ(contenidoCarpeta(origen.path()), antes);

  // Again: accounts and customers add nothing; entries come again whole.
  eleccion = EleccionesGuion{};
  eleccion.plantillas = {"ABC0DEF"};
  ASSERT_TRUE(MIRADIGITOS(opciones, eleccion));
  IMPORTARCUENTASFENTORIX(opciones);
  IMPORTARCLIPROVFENTORIX(opciones, "C");
  EXPECT_EQ(asientos().unidades, entradas);
  {
    auto c = GSERVIDORES->N<FCLIENTES>(2);
    long n = 0;
    for (c->GOTOP(); !c->EOF_(); c->SKIP()) ++n;
    EXPECT_EQ(n, 2);
  }
  const Estado s2 = estado();
  EXPECT_EQ(s2.extras, 2 * entradas);
  EXPECT_EQ(s2.descuadrados, 0);
  igualesCasi(s2.diario, porCuenta, 2);
  EXPECT_EQ(contenidoCarpeta(origen.path()), antes);
}

TEST_F(FinAFin, UnFalloDentroDeUnAsientoDejaLosAnterioresYNadaDelRoto) {
  opciones.antesDeConfirmar = [](long unidad) {
    if (unidad == 13) throw Error(EG_WRITE, "PRUEBA", "fallo de prueba", "");
  };
  const ResultadoImportacion r = asientos();
  EXPECT_EQ(r.unidades, 12);
  EXPECT_THAT(r.mensaje, ::testing::HasSubstr("asiento 13"));
  const Estado s = estado();
  EXPECT_EQ(s.extras, 12);
  EXPECT_EQ(s.sinLineas, 0);
  EXPECT_EQ(s.descuadrados, 0);
}

// Opens the tables the import writes once exclusively, which rolls back
// what a killed import left unfinished; its locks may outlive it a moment.
void recupera(const std::string& empresa) {
  for (const char* t : {"Extra", "Exapun", "Cuentas", "Diario", "Diatxt"}) {
    for (int intento = 0;; ++intento) {
      try {
        DBSERVER s(os::join(empresa, t), DBSERVER::Share::Exclusive);
        s.CLOSE();
        break;
      } catch (const Error& e) {
        if (e.OSCODE != OS_SHARING || intento > 300) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }
}

TEST_F(FinAFin, ImportacionMatadaDejaLaEmpresaEnLaUltimaUnidadTerminada) {
  escribePaqueteEjemplo(opciones.carpeta, "01", 150, 11);
  std::mt19937 rng(20261215);
  GSERVIDORES->CERRAR();
  for (int ronda = 0; ronda < 6; ++ronda) {
    SCOPED_TRACE("ronda " + std::to_string(ronda));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      int codigo = 0;
      try {
        setSyncCommits(false);  // a killed process loses nothing the kernel holds
        const char listo = 1;
        if (::write(fds[1], &listo, 1) != 1) codigo = 4;
        asientos();
      } catch (...) {
        codigo = 3;
      }
      ::_exit(codigo);
    }
    ::close(fds[1]);
    char listo = 0;
    ASSERT_EQ(::read(fds[0], &listo, 1), 1);
    ::close(fds[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(20000 + rng() % 400000));
    ::kill(pid, SIGKILL);
    int st = 0;
    ::waitpid(pid, &st, 0);
    recupera(producto->empresa());
    const Estado s = estado();
    EXPECT_EQ(s.sinLineas, 0);
    EXPECT_EQ(s.descuadrados, 0);
    igualesCasi(s.lineas, s.diario);
  }
}

}  // namespace
