// The importers' write paths under file faults: a clean run counts the
// writes, truncates and syncs an import makes, then the import runs again
// on the same company once per operation with that one failing (disk full,
// a short write whose retry finds the disk full, an I/O error). Whatever
// the point, the units finished before it stay whole, the broken one leaves
// nothing, and every table agrees with its indexes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <set>
#include <span>
#include <sstream>

#include "CheckEmpresa.h"
#include "EmpresaTransfer.h"
#include "EstadoAsientos.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "transfer/AsientosOrigen.h"
#include "transfer/Importadores.h"

using namespace testtransfer;
using namespace testsupport;
namespace fs = std::filesystem;
using Op = os::FaultyFileSystem::Op;
using ::testing::HasSubstr;

namespace {

struct Fallo {
  const char* nombre;
  const char* clave;  // the case's name when a test takes one kind at a time
  Op op;
  int err;  // 0: a short write, then a full disk
};
const Fallo kFallos[] = {
    {"escritura sin espacio", "EscrituraSinEspacio", Op::Write, ENOSPC},
    {"escritura a medias", "EscrituraAMedias", Op::Write, 0},
    {"truncado con error", "TruncadoConError", Op::Truncate, EIO},
    {"sincronización con error", "SincronizacionConError", Op::Sync, EIO},
};
void PrintTo(const Fallo& f, std::ostream* os) { *os << f.nombre; }

int cuenta(const os::FaultyFileSystem& f, Op op) {
  switch (op) {
    case Op::Write:
      return f.writes();
    case Op::Truncate:
      return f.truncates();
    case Op::Sync:
      return f.syncs();
  }
  return 0;
}

class FallosImportacion : public EmpresaTransfer {
 protected:
  void SetUp() override {
    EmpresaTransfer::SetUp();
    escribePaqueteEjemplo(opciones.carpeta, "01", asientosEjemplo(), 5);
    elecciones.plantillas = {"ABC0DEF"};
    ASSERT_TRUE(MIRADIGITOS(opciones, elecciones));
    GSERVIDORES->CERRAR();
    for (const auto& e : fs::directory_iterator(producto->empresa()))
      fs::copy_file(e.path(), copia.path() + "/" + e.path().filename().string());
  }
  virtual int asientosEjemplo() const { return 4; }
  // The company folder back as it was before any import.
  void restaura() {
    GSERVIDORES->CERRAR();
    for (const auto& e : fs::directory_iterator(producto->empresa())) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(copia.path()))
      fs::copy_file(e.path(), producto->empresa() + e.path().filename().string());
  }
  // Runs `importa` once with no fault to count its operations of each
  // kind, then once per operation with that one failing, for each kind of
  // fault in `fallos`; `comprueba` gets the result afterwards, the registry
  // closed.
  template <class Importa, class Comprueba>
  void entodoPunto(Importa importa, Comprueba comprueba, std::span<const Fallo> fallos = kFallos) {
    int total[3] = {};
    {
      restaura();
      os::FaultyFileSystem f;
      os::UseFileSystem usa(f);
      const ResultadoImportacion r = importa();
      ASSERT_TRUE(r.mensaje.empty()) << r.mensaje;
      for (Op op : {Op::Write, Op::Truncate, Op::Sync}) total[static_cast<int>(op)] = cuenta(f, op);
      GSERVIDORES->CERRAR();
    }
    for (const Fallo& fallo : fallos) {
      const int n = total[static_cast<int>(fallo.op)];
      int interrumpidas = 0;
      for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(std::string(fallo.nombre) + " " + std::to_string(i) + " de " + std::to_string(n));
        restaura();
        ResultadoImportacion r;
        {
          os::FaultyFileSystem f;
          os::UseFileSystem usa(f);
          if (fallo.err)
            f.fail(fallo.op, i, fallo.err);
          else
            f.shortWrite(i, true);
          ui.clear();
          r = importa();
          f.clearFaults();
          GSERVIDORES->CERRAR();
        }
        if (!r.mensaje.empty()) {
          ++interrumpidas;
          EXPECT_THAT(r.mensaje, HasSubstr("Se importaron " + std::to_string(r.unidades)));
        }
        comprueba(r);
        if (HasFatalFailure() || HasFailure()) return;
      }
      // The faults reached the import: the harness is not idle. (An import
      // truncates nothing: its files only grow, and each journal is made new.)
      if (n > 0) {
        EXPECT_GT(interrumpidas, 0) << fallo.nombre;
      }
    }
  }
  // The power goes at every change (of a file or of a folder) of the
  // import in turn, commits synced and nothing unsynced surviving. Reopened,
  // the company must hold every unit the import reported finished, and at
  // most the `enVuelo` it was committing: `comprueba` gets the units it
  // counts with `cuenta`, which are then checked whole.
  template <class Importa, class Cuenta, class Comprueba>
  void cortaEnCadaCambio(Importa importa, Cuenta cuenta, Comprueba comprueba, long enVuelo = 1) {
    int cambios = 0;
    long todas = 0;
    {
      restaura();
      os::FaultyFileSystem f;
      os::UseFileSystem usa(f);
      const ResultadoImportacion entera = importa();
      ASSERT_TRUE(entera.mensaje.empty());
      todas = entera.unidades;
      cambios = f.changes();
      GSERVIDORES->CERRAR();
    }
    for (int i = 1; i <= cambios; ++i) {
      SCOPED_TRACE("corte en el cambio " + std::to_string(i) + " de " + std::to_string(cambios));
      restaura();
      ResultadoImportacion r;
      {
        os::FaultyFileSystem f;
        os::UseFileSystem usa(f);
        f.dropAllUnsynced();
        f.crashAt(i);
        ui.clear();
        r = importa();  // reports the cut; never throws
        EXPECT_TRUE(f.crashed());
        // Only a cut past the last unit, where the closed tables' markers go,
        // may pass unnoticed: a marker left behind is checked at the next start.
        if (r.mensaje.empty()) {
          EXPECT_EQ(r.unidades, todas);
        }
        try {
          GSERVIDORES->CERRAR();
        } catch (const Error&) {
          // Files dead since the cut: the next open recovers them.
        }
      }
      const long quedan = cuenta();
      EXPECT_GE(quedan, r.unidades);
      EXPECT_LE(quedan, r.unidades + enVuelo);
      comprueba(quedan);
      if (HasFailure()) return;
    }
  }
  void tablasLimpias() {
    std::ostringstream salida;
    EXPECT_EQ(dbftool::checkEmpresa(producto->empresa(), salida), 0) << salida.str();
  }
  TempDir copia;
};

class FallosClientes : public FallosImportacion {
 protected:
  void SetUp() override {
    FallosImportacion::SetUp();
    escribeClientesProveedores(fichero("pscu2"), 6,
                               {{"430001", "Ana"},
                                {"430002", "Berta"},
                                {"400001", "Proveedor"},
                                {"430003", "Carmen"},
                                {"430001", "Ana otra vez"},
                                {"430004", "Diana"}});
  }
  ResultadoImportacion importa() { return IMPORTARCLIPROVFENTORIX(opciones, "C"); }
  long clientes() {
    auto cli = GSERVIDORES->N<FCLIENTES>(2);
    long n = 0;
    for (cli->GOTOP(); !cli->EOF_(); cli->SKIP()) ++n;
    GSERVIDORES->CERRAR();
    return n;
  }
  // The company holds the first `k` customer units whole and nothing else.
  // Records added in a run are not looked up again: Ana's second record is
  // a customer of its own, and the account keeps the last name.
  void soloLosPrimeros(long k) {
    ASSERT_LE(k, static_cast<long>(unidades.size()));
    std::vector<std::tuple<long, std::string, std::string>> fichas;
    std::map<std::string, std::string> porCuenta;
    for (std::size_t i = 0; i < static_cast<std::size_t>(k); ++i) {
      fichas.emplace_back(static_cast<long>(i + 1), unidades[i].first, unidades[i].second);
      porCuenta[unidades[i].first] = unidades[i].second;
    }
    auto cli = GSERVIDORES->N<FCLIENTES>(2);
    cli->SETORDER("NUMERO");
    std::vector<std::tuple<long, std::string, std::string>> hay;
    for (cli->GOTOP(); !cli->EOF_(); cli->SKIP())
      hay.emplace_back(std::lround(cli->NUMERO()), cli->CUENTA(), RTrim(cli->NOMBRE()));
    EXPECT_EQ(hay, fichas);
    auto c = GSERVIDORES->N<FCUENTAS>(3);
    c->SETORDER("CUENTA");
    std::map<std::string, std::string> cuentas;
    for (c->GOTOP(); !c->EOF_(); c->SKIP()) cuentas[c->CUENTA()] = RTrim(c->TEXTO());
    EXPECT_EQ(cuentas, porCuenta);
    GSERVIDORES->CERRAR();
    tablasLimpias();
  }
  // The customer units in source order: {account, name}.
  const std::vector<std::pair<std::string, std::string>> unidades = {
      {"4300001", "Ana"}, {"4300002", "Berta"}, {"4300003", "Carmen"}, {"4300001", "Ana otra vez"}, {"4300004", "Diana"}};
};

// One kind of fault per case: every point of every kind is a long run.
class FallosClientesPorClase : public FallosClientes, public ::testing::WithParamInterface<Fallo> {};

TEST_P(FallosClientesPorClase, EnCualquierPunto) {
  entodoPunto([&] { return importa(); },
              [&](const ResultadoImportacion& r) {
                if (r.mensaje.empty()) {
                  EXPECT_EQ(r.unidades, static_cast<long>(unidades.size()));
                }
                soloLosPrimeros(r.unidades);
              },
              {&GetParam(), 1});
}

INSTANTIATE_TEST_SUITE_P(, FallosClientesPorClase, ::testing::ValuesIn(kFallos),
                         [](const ::testing::TestParamInfo<Fallo>& i) { return std::string(i.param.clave); });

TEST_F(FallosClientes, CorteDeLuzEnCualquierPunto) {
  cortaEnCadaCambio([&] { return importa(); }, [&] { return clientes(); }, [&](long k) { soloLosPrimeros(k); });
}

class FallosAsientos : public FallosImportacion {
 protected:
  void SetUp() override {
    FallosImportacion::SetUp();
    FicheroOrigen f(fichero("pscon"), camposDiario());
    SeleccionAsientos s;
    s.porFechas = false;
    s.desdeNumero = 1;
    s.hastaNumero = 999999;
    LecturaAsientos l(f, s);
    l.primero();
    while (auto a = l.siguiente()) {
      numerosFuente.push_back(a->numero);
      cuentasDe.emplace_back();
      for (const LineaOrigen& x : a->lineas) cuentasDe.back().insert(cuentaConvertida(x.cta));
    }
    ASSERT_EQ(cuentasDe.size(), static_cast<std::size_t>(asientosEjemplo()));
  }
  ResultadoImportacion importa() {
    struct : EleccionesGuion {
      std::optional<int> queImportar() override { return 2; }
      std::optional<std::pair<long, long>> numeros() override { return std::make_pair(1L, 99L); }
    } porNumeros;
    return IMPORTARASIENTOSFENTORIX(opciones, porNumeros);
  }
  // The company holds the first `k` source entries whole and nothing else.
  void soloLasPrimeras(long k) {
    const EstadoAsientos s = estadoAsientos(producto->empresa());
    EXPECT_EQ(s.extras, k);
    EXPECT_EQ(s.sinLineas, 0);
    EXPECT_EQ(s.descuadrados, 0);
    std::set<long> numeros;
    std::set<std::string> cuentas;
    for (long i = 1; i <= k; ++i) {
      numeros.insert(i);
      cuentas.insert(cuentasDe[static_cast<std::size_t>(i - 1)].begin(),
                     cuentasDe[static_cast<std::size_t>(i - 1)].end());
    }
    EXPECT_EQ(s.numerosExtra, numeros);
    for (const auto& [cta, v] : s.lineas) {
      const auto it = s.diario.find(cta);
      EXPECT_NEAR(it == s.diario.end() ? 0 : it->second, v, 0.005) << cta;
    }
    // The broken entry's new accounts went with it.
    auto c = GSERVIDORES->N<FCUENTAS>(3);
    std::set<std::string> hay;
    for (c->GOTOP(); !c->EOF_(); c->SKIP()) hay.insert(c->CUENTA());
    EXPECT_EQ(hay, cuentas);
    GSERVIDORES->CERRAR();
  }
  long extrasEnDisco() {
    auto ex = GSERVIDORES->N<FEXTRAS>(7);
    long n = 0;
    for (ex->GOTOP(); !ex->EOF_(); ex->SKIP()) ++n;
    GSERVIDORES->CERRAR();
    return n;
  }
  std::vector<std::set<std::string>> cuentasDe;  // of each source entry, converted
  std::vector<std::int64_t> numerosFuente;       // of each source entry
};

TEST_F(FallosAsientos, EnCualquierPunto) {
  entodoPunto([&] { return importa(); },
              [&](const ResultadoImportacion& r) {
                ASSERT_LE(r.unidades, 4);
                if (r.mensaje.empty()) {
                  EXPECT_EQ(r.unidades, 4);
                }
                soloLasPrimeras(r.unidades);
              });
}

TEST_F(FallosAsientos, CorteDeLuzEnCualquierPunto) {
  cortaEnCadaCambio(
      [&] { return importa(); },
      [&] {
        auto ex = GSERVIDORES->N<FEXTRAS>(7);
        long n = 0;
        for (ex->GOTOP(); !ex->EOF_(); ex->SKIP()) ++n;
        GSERVIDORES->CERRAR();
        return n;
      },
      [&](long k) { soloLasPrimeras(k); });
}

// The same import committing its entries three at a time. A fault inside
// an entry takes back that entry alone (the finished ones of its batch
// commit at the end); a failed commit takes back its batch. A power cut
// leaves whole batches. Either way the count reported is what the company
// holds.
class FallosAsientosPorLotes : public FallosAsientos {
 protected:
  static constexpr long kLote = 3;
  int asientosEjemplo() const override { return 5; }
  void SetUp() override {
    FallosAsientos::SetUp();
    opciones.unidadesPorConfirmacion = kLote;
    opciones.intervaloConfirmacion = std::chrono::milliseconds(0);
  }
  // The position (1..) of the source entry the message names; 0 for none.
  long asientoDelMensaje(const std::string& mensaje) const {
    for (std::size_t i = 0; i < numerosFuente.size(); ++i)
      if (mensaje.find("el asiento " + std::to_string(numerosFuente[i]) + " ") != std::string::npos)
        return static_cast<long>(i + 1);
    return 0;
  }
};

TEST_F(FallosAsientosPorLotes, UnFalloSoloSeLlevaSuAsientoOSuLote) {
  int soloElSuyo = 0;
  entodoPunto([&] { return importa(); },
              [&](const ResultadoImportacion& r) {
                soloLasPrimeras(r.unidades);
                if (r.mensaje.empty()) {
                  EXPECT_EQ(r.unidades, asientosEjemplo());
                  return;
                }
                const long k = asientoDelMensaje(r.mensaje);
                if (k == 0) return;  // the last commit, after the last entry
                EXPECT_GE(r.unidades, (k - 1) / kLote * kLote) << r.mensaje;
                EXPECT_LE(r.unidades, k - 1) << r.mensaje;
                if (r.unidades == k - 1 && (k - 1) % kLote != 0) ++soloElSuyo;
              });
  // Entries before the broken one in its batch were kept, not just whole batches.
  EXPECT_GT(soloElSuyo, 0);
}

TEST_F(FallosAsientosPorLotes, CorteDeLuzDejaLotesEnteros) {
  cortaEnCadaCambio(
      [&] { return importa(); }, [&] { return extrasEnDisco(); },
      [&](long k) {
        EXPECT_TRUE(k % kLote == 0 || k == asientosEjemplo()) << k;
        soloLasPrimeras(k);
      },
      kLote);
}

}  // namespace
