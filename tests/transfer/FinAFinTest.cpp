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
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "EmpresaTransfer.h"
#include "EstadoAsientos.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "transfer/AsientosOrigen.h"
#include "transfer/Importadores.h"

using namespace testtransfer;
using namespace testsupport;

namespace {

class EleccionesNumerosFin : public EleccionesGuion {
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
    EleccionesNumerosFin e;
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
  // Every Extra has lines that balance and its journal entry; closes the
  // registry.
  using Estado = EstadoAsientos;
  Estado estado() { return estadoAsientos(producto->empresa()); }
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

// The bytes of a company table, found without regard to letter case.
std::string bytesTabla(const std::string& carpeta, const std::string& nombre) {
  for (const auto& e : std::filesystem::directory_iterator(carpeta))
    if (Lower(e.path().filename().string()) == Lower(nombre)) {
      std::ifstream f(e.path(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(f), {});
    }
  ADD_FAILURE() << "no " << nombre;
  return {};
}

TEST_F(FinAFin, TextosLleganEnWindows1252DesdeCadaPaginaDeCodigos) {
  // The texts as the tables must hold them, Windows-1252 bytes: ñ F1, á E1,
  // ç E7, ü FC, º BA, € 80; "?" where the source's code page has no €.
  const std::string texto = "Ibáñez ç ü nº €";
  const std::string ansi = std::string("Ib\xE1\xF1") + "ez \xE7 \xFC n\xBA ";
  const struct {
    unsigned char version, marca;
    const char* euro;
  } casos[] = {
      {0x03, 0x00, "?"}, {0x03, 0x02, "?"}, {0x03, 0x01, "?"}, {0xF5, 0x03, "\x80"}, {0x30, 0x57, "\x80"},
  };
  int i = 0;
  for (const auto& c : casos) {
    ++i;
    SCOPED_TRACE("marca " + std::to_string(c.marca));
    const FormatoOrigen formato{c.version, c.marca};
    const std::string n = std::to_string(i);
    escribeSubcuentas(opciones.carpeta + "pscue01.dbf", 6, {{"62900" + n, "S" + n + " " + texto}}, formato);
    escribeClientesProveedores(opciones.carpeta + "pscu201.dbf", 6, {{"43000" + n, "C" + n + " " + texto}},
                               formato);
    escribeDiarioOrigen(opciones.carpeta + "pscon01.dbf", 6,
                        {{n, Date::fromYmd(2024, 2, 1), "R" + n + " " + texto, "62900" + n, 10, "D"},
                         {n, Date::fromYmd(2024, 2, 1), "x", "572000", 10, "H"}},
                        formato);
    eleccion = EleccionesGuion{};
    eleccion.plantillas = {"ABC0DEF"};
    ASSERT_TRUE(MIRADIGITOS(opciones, eleccion));
    EXPECT_EQ(IMPORTARCLIPROVFENTORIX(opciones, "C").unidades, 1);
    EXPECT_EQ(asientos().unidades, 1);
    GSERVIDORES->CERRAR();
    const std::string empresa = producto->empresa();
    const auto contiene = [](const std::string& bytes, const std::string& t) {
      return bytes.find(t) != std::string::npos;
    };
    const std::string fin = c.euro;
    EXPECT_TRUE(contiene(bytesTabla(empresa, "Clientes.dbf"), "C" + n + " " + ansi + fin));
    EXPECT_TRUE(contiene(bytesTabla(empresa, "Cuentas.dbf"), "C" + n + " " + ansi + fin));
    EXPECT_TRUE(contiene(bytesTabla(empresa, "Cuentas.dbf"), "S" + n + " " + ansi + fin));
    EXPECT_TRUE(contiene(bytesTabla(empresa, "Exapun.dbf"), "S" + n + " " + ansi + fin));
    EXPECT_TRUE(contiene(bytesTabla(empresa, "Extra.dbf"), "R" + n + " " + ansi + fin));
  }
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());
}

// Opens the tables the import writes once exclusively, which rolls back
// what a killed import left unfinished; its locks may outlive it a moment.
void recupera(const std::string& empresa, std::initializer_list<const char*> tablas) {
  for (const char* t : tablas) {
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

// Runs `importa` in a child killed at a random moment once it has started,
// six times over the same company; `comprueba` looks at what each left.
template <class Importa, class Comprueba>
void mataEnRondas(std::uint32_t semilla, Importa importa, Comprueba comprueba) {
  std::mt19937 rng(semilla);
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
        importa();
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
    comprueba();
  }
}

TEST_F(FinAFin, ImportacionMatadaDejaLaEmpresaEnLaUltimaUnidadTerminada) {
  escribePaqueteEjemplo(opciones.carpeta, "01", 150, 11);
  mataEnRondas(
      20261215, [&] { asientos(); },
      [&] {
        recupera(producto->empresa(), {"Extra", "Exapun", "Cuentas", "Diario", "Diatxt"});
        const Estado s = estado();
        EXPECT_EQ(s.sinLineas, 0);
        EXPECT_EQ(s.descuadrados, 0);
        igualesCasi(s.lineas, s.diario);
      });
}

TEST_F(FinAFin, ImportacionDeClientesMatadaDejaClientesEnterosConSuCuenta) {
  std::vector<CliProvOrigen> v;
  for (int i = 1; i <= 400; ++i) v.push_back({std::to_string(430000 + i), "Cliente " + std::to_string(i)});
  escribeClientesProveedores(opciones.carpeta + "pscu201.dbf", 6, v);
  ASSERT_TRUE(MIRADIGITOS(opciones, eleccion));
  mataEnRondas(
      20261216, [&] { IMPORTARCLIPROVFENTORIX(opciones, "C"); },
      [&] {
        recupera(producto->empresa(), {"Clientes", "Cuentas"});
        // Every run adds the customers again (records added in a run are
        // not looked up again), so what each round left is a run of whole
        // customers, numbered on, each with its account and name.
        auto cli = GSERVIDORES->N<FCLIENTES>(2);
        cli->SETORDER("NUMERO");
        auto cta = GSERVIDORES->N<FCUENTAS>(3);
        cta->SETORDER("CUENTA");
        long numero = 0;
        std::set<std::string> deClientes;
        for (cli->GOTOP(); !cli->EOF_(); cli->SKIP()) {
          deClientes.insert(cli->CUENTA());
          EXPECT_EQ(std::lround(cli->NUMERO()), ++numero);
          const std::string nombre = RTrim(cli->NOMBRE());
          ASSERT_THAT(nombre, ::testing::StartsWith("Cliente "));
          EXPECT_EQ(cli->CUENTA(), "4300" + PadL(nombre.substr(8), 3, U'0')) << nombre;
          EXPECT_TRUE(cta->SEEK(Value(cli->CUENTA()))) << cli->CUENTA();
          EXPECT_EQ(RTrim(cta->TEXTO()), nombre);
        }
        // Nor an account whose customer was taken back.
        for (cta->GOTOP(); !cta->EOF_(); cta->SKIP()) EXPECT_TRUE(deClientes.count(cta->CUENTA())) << cta->CUENTA();
        GSERVIDORES->CERRAR();
        std::ostringstream salida;
        EXPECT_EQ(dbftool::checkEmpresa(producto->empresa(), salida), 0) << salida.str();
      });
}

}  // namespace
