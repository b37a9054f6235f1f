// The entry editor's ESCRIBE and the additional information's GRABA killed
// with SIGKILL at random moments: each entry is the old one or the new one
// and balances, each document's values are one whole save, and every table
// passes dbftool's check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "Commands.h"
#include "EmpresaContaPrueba.h"
#include "admin/EdicionAsientos.h"
#include "admin/InfoAdicional.h"
#include "admin/PgcConsulta.h"
#include "admin/PgcPlanBasico.h"
#include "core/JTabla.h"
#include "ledger/ComprobacionDiario.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

using ::testing::IsEmpty;

namespace pruebaconta {
namespace {

// Stands in for the editor's window. The editor reaches its controls through the references
// returned here, and those with text keep it in a plain string, so what the test or the editor
// puts there can be read back later without a screen.
struct SinVentanas : PROPIETARIOEDICIONASIENTOS {
  struct Lista : LISTAEDICIONASIENTOS {
    void CABECERAS(const Array&) override {}
    void NUEVOREGISTRO(const Array&, bool) override {}
    // Rows 1 and 2 exist in every generated entry, since trabaja makes one to five lines and then
    // adds the balancing one.
    std::vector<int> ASELECCIONADOS() const override { return {1, 2}; }
  } lista;
  struct Linea : LINEAEDICIONASIENTOS {
    std::string TEXTVALUE() const override { return t; }
    void TEXTVALUE(const std::string& s) override { t = s; }
    std::string t;
  } texto, documento;
  struct Notas : NOTASEDICIONASIENTOS {
    std::string TEXTVALUE() const override { return t; }
    void TEXTVALUE(const std::string& s) override { t = s; }
    std::string t;
  } notas;
  struct Titulo : TITULOEDICIONASIENTOS {
    void CAPTION(const std::string&) override {}
  } titulo;
  LISTAEDICIONASIENTOS& ODCLV() override { return lista; }
  NOTASEDICIONASIENTOS& ODCNOTAS() override { return notas; }
  TITULOEDICIONASIENTOS& ODCFT() override { return titulo; }
  LINEAEDICIONASIENTOS& ODCTEXTO() override { return texto; }
  LINEAEDICIONASIENTOS& ODCDOCUMENTO() override { return documento; }
  void CREAENLACE(EDICIONASIENTOS&) override {}
  std::optional<std::string> LEETEXTO(const std::string&, const std::string&, int, const std::string&) override {
    return respuesta;
  }
  void AYUDAPGC(const std::string&) override {}
  std::string respuesta;
};

// Entries and documents are numbered 1 to 8. The entry test expects exactly this many numbers
// after each kill, so the committed entries and the writer's range both depend on it.
constexpr int kAsientos = 8;

class EscrituraKillTest : public EmpresaConta {
 protected:
  // The child's work: rewrites entries (or saves documents) until killed.
  [[noreturn]] static void trabaja(int trabajo, std::uint32_t semilla, int aviso) {
    // Job 0 rewrites entries, job 2 writes the chart, and the remaining value in use, 1, saves
    // additional information.
    const bool asientos = trabajo == 0;
    int estado = 0;
    try {
      setSyncCommits(false);  // a killed process loses nothing the kernel holds
      std::mt19937 rng(semilla);
      // The bound stops a child that nobody kills. It would then exit with status 0, which rondas
      // accepts.
      for (int vuelta = 0; vuelta < 100000; ++vuelta) {
        // Told once the first unit is whole: the kill falls among later ones.
        if (vuelta == 1) {
          const char listo = 1;
          if (::write(aviso, &listo, 1) != 1) estado = 4;
        }
        const int numero = 1 + static_cast<int>(rng() % kAsientos);
        if (trabajo == 2) {
          escribePlanPgcBasico(os::join(os::join(GDIRPROGRAMA, "bin"), "pgc"));
        } else if (asientos) {
          SinVentanas o;
          EDICIONASIENTOS e(o, "X", numero);
          std::vector<APUNTECONTABLE> a;
          double suma = 0;
          for (int i = 1 + static_cast<int>(rng() % 5); i > 0; --i) {
            // Amounts are whole cents from 0.01 to 1000.00.
            const double imp = static_cast<double>(1 + rng() % 100000) / 100;
            suma += imp;
            // Gives seven-digit accounts from 6100000 to 6100029. With 30 to choose from, an entry
            // may repeat an account.
            a.push_back({"6" + std::to_string(100000 + rng() % 30), imp});
          }
          // The last line cancels the sum of the others. Lines of 10.50 and 4.25, for instance,
          // get -14.75, so a complete entry adds up to zero apart from floating-point rounding.
          a.push_back({"5720001", -suma});
          // MUESTRA receives a copy, so the lines handed to ESCRIBE stay as generated whatever the
          // editor does with its argument.
          std::vector<APUNTECONTABLE> copia = a;
          e.MUESTRA(copia, "");
          o.respuesta = "Vuelta " + std::to_string(vuelta);
          e.CAMBIATEXTO();
          o.texto.t = "Asiento " + std::to_string(vuelta);
          // Day 1 exists in all twelve months, so the random month cannot give an invalid date.
          e.ESCRIBE(numero, "M001", Date::fromYmd(2025, 1 + static_cast<int>(rng() % 12), 1), a);
        } else {
          CLINFOADICIONAL info("E", numero);
          // One save writes the same mark into every letter: a torn save
          // would leave two marks.
          const std::string marca = "v" + std::to_string(vuelta);
          Array filas;
          // Every third letter has a label, and every fourth value is empty. The empty ones move
          // with the pass: pass 1 empties n = 3, 7, 11 and so on, pass 2 empties n = 2, 6, 10, so
          // successive saves fill different letters.
          for (int n = 0; n < 26; ++n)
            filas.add(Value(Array{n % 3 ? "" : "Etiqueta " + marca, (n + vuelta) % 4 ? marca : ""}));
          JTABLA t(Array{Array{"ETIQUETA", "C", 19, 0}, Array{"DATO", "C", 64, 0}}, filas);
          info.GRABA(numero, t);
        }
      }
    } catch (...) {
      // An exception must not leave the child, which is a copy of the test process. It becomes
      // status 3, which rondas reports, and _exit then ends the child without running the exit
      // handlers and static destructors inherited from the parent.
      estado = 3;
    }
    ::_exit(estado);
  }

  // Opens each table once exclusively, which rolls back what the killed
  // writer left unfinished; its locks may outlive it for a moment.
  void recupera(const std::vector<std::string>& tablas) {
    for (const std::string& t : tablas) {
      for (int intento = 0;; ++intento) {
        try {
          DBSERVER s(os::join(producto->empresa(), t), DBSERVER::Share::Exclusive);
          s.CLOSE();
          break;
        } catch (const Error& e) {
          // A sharing error is retried every 10 ms, about two seconds in all, before it is thrown
          // on. Other errors fail at once.
          if (e.OSCODE != OS_SHARING || intento > 200) throw;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
    }
  }

  void compruebaConDbftool(const std::vector<std::string>& tablas) {
    for (const std::string& t : tablas) {
      std::ostringstream out, err;
      EXPECT_EQ(dbftool::runDbfTool({"check", os::join(producto->empresa(), t + ".dbf")}, out, err), 0)
          << t << ": " << out.str() << err.str();
    }
  }

  // Every live Diario entry balances; returns how many entries there are.
  int asientosCuadrados() {
    // Order 0 walks the records in physical order, without relying on an index. Amounts are added
    // up per entry number, so the lines of an entry need not be contiguous.
    auto d = GSERVIDORES->N<FDIARIO>(17);
    d->SETORDER(0);
    std::map<double, double> sumas;
    for (d->GOTOP(); !d->EOF_(); d->SKIP(1)) sumas[d->NUMERO()] += d->IMPORTE();
    // Amounts are in cents, so a lost line shows as at least 0.01, while 0.001 still absorbs the
    // rounding of the sums.
    for (const auto& [n, s] : sumas) EXPECT_NEAR(s, 0, 0.001) << "asiento " << n;
    return static_cast<int>(sumas.size());
  }

  // Each document's values carry one save's mark.
  void datosEnteros() {
    auto t = GSERVIDORES->N<FETIDAT>(42);
    t->SETORDER(0);
    std::map<double, std::string> marca;
    for (t->GOTOP(); !t->EOF_(); t->SKIP(1)) {
      const std::string v = RTrim(t->TEXTO());
      // emplace inserts just the first value seen for a document, and later ones are compared with
      // it. A document holding "v12" and then "v11" fails.
      auto [it, nuevo] = marca.emplace(t->NUMERO(), v);
      if (!nuevo) {
        EXPECT_EQ(it->second, v) << "documento " << t->NUMERO();
      }
    }
  }

  // Runs ten rounds of fork, wait, kill, recover and check. The tables are recovered before
  // dbftool reads their files, and compruebaRonda then looks at the contents. An empty table list
  // leaves recovery and checking to the caller.
  template <class F>
  void rondas(int trabajo, const std::vector<std::string>& tablas, F compruebaRonda) {
    std::mt19937 rng(38 + static_cast<unsigned>(trabajo));
    // Closed before the first fork and again after each round, so that the child does not start
    // with the parent's open tables.
    GSERVIDORES->CERRAR();
    for (int ronda = 0; ronda < 10; ++ronda) {
      SCOPED_TRACE("ronda " + std::to_string(ronda));
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(fds[0]);
        // trabaja does not return, so the child cannot fall through into the parent's half of the
        // loop. Each round has its own seed, and so its own sequence of writes.
        trabaja(trabajo, 1000 + static_cast<std::uint32_t>(ronda), fds[1]);
      }
      ::close(fds[1]);
      char listo = 0;
      // Blocks until the child has finished its first unit. The parent has already closed its own
      // write end, so if the child dies early the read returns 0 and the assertion fails instead
      // of hanging.
      ASSERT_EQ(::read(fds[0], &listo, 1), 1);
      ::close(fds[0]);
      // Waits from 5 ms to just under 85 ms, so the kill lands at varying points of the writing.
      std::this_thread::sleep_for(std::chrono::microseconds(5000 + rng() % 80000));
      ::kill(pid, SIGKILL);
      int estado = 0;
      ::waitpid(pid, &estado, 0);
      // True just when the child ended by itself before the signal. A killed child skips this
      // check.
      if (WIFEXITED(estado)) {
        ASSERT_EQ(WEXITSTATUS(estado), 0) << "the writer failed";
      }
      recupera(tablas);
      compruebaConDbftool(tablas);
      compruebaRonda();
      GSERVIDORES->CERRAR();
    }
  }
};

TEST_F(EscrituraKillTest, AKilledEntryWriterLeavesEachEntryOldOrNewAndBalanced) {
  // Entries to rewrite, committed before the first fork.
  for (int n = 1; n <= kAsientos; ++n) {
    // Each entry starts as three records of 0, 10 and -10, which balance before any rewrite.
    apunteDiario("X", n, fecha(1, 1, 2025), "M", "", 0);
    apunteDiario("X", n, fecha(1, 1, 2025), "M", "6000001", 10);
    apunteDiario("X", n, fecha(1, 1, 2025), "M", "5720001", -10);
  }
  int asientos = 0;
  rondas(0, {"Diario", "Diatxt"}, [&] {
    EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)), IsEmpty());
    asientos = asientosCuadrados();
    // The writer reuses numbers 1 to 8, so a smaller count means that a kill lost an entry between
    // removing the old lines and storing the new ones.
    EXPECT_EQ(asientos, kAsientos);
  });
  // The writer got as far as its texts.
  EXPECT_GT(GSERVIDORES->N(18)->RECCOUNT(), 0);
}

TEST_F(EscrituraKillTest, AKilledSaveOfAdditionalInformationLeavesOneWholeSavePerDocument) {
  rondas(1, {"EtiCod", "EtiDat"}, [&] { datosEnteros(); });
  // datosEnteros passes on an empty table, so this proves that there was something to compare.
  EXPECT_GT(GSERVIDORES->N(42)->RECCOUNT(), 0);
}

TEST_F(EscrituraKillTest, AKilledChartWriterLeavesTheOldChartTheNewOneOrNone) {
  const std::string bin = os::join(producto->producto(), "bin");
  os::makeDir(bin);
  DBSERVER::DBCREATE(os::join(bin, "pgc.dbf"),
                     Array{Array{"CUENTA", "C", 12, 0}, Array{"NOMBRE", "C", 80, 0}, Array{"TEXTO", "M", 10, 0}});
  {
    // The old chart has the single account 4. The block closes this exclusive handle before the
    // first child starts.
    DBSERVER t(os::join(bin, "pgc.dbf"), DBSERVER::Share::Exclusive);
    t.APPEND();
    t.FIELDPUT("CUENTA", Value("4"));
    t.FIELDPUT("NOMBRE", Value("Viejo"));
  }
  int nuevos = 0;
  // No tables are listed because the chart may be missing after a kill. The callback tests for
  // that first and runs dbftool itself.
  rondas(2, {}, [&] {
    if (!os::exists(os::join(bin, "pgc.dbf"))) {
      EXPECT_FALSE(CONSULTAPGC::abre(nullptr));
      ui.clear();
      return;
    }
    compruebaConDbftool({"../bin/pgc"});
    auto c = CONSULTAPGC::abre(nullptr);
    ASSERT_TRUE(c);
    // The old chart can answer 4300123 just with its group 4, while the new one has the closer
    // 430. The name therefore tells which chart survived, and any other answer is a mixture.
    const std::string nombre = c->BUSCAR("4300123").nombre;
    EXPECT_TRUE(nombre == "4. Viejo" || nombre == "430. Clientes") << nombre;
    if (nombre == "430. Clientes") ++nuevos;
  });
  // At least one round must have found the new chart. Otherwise the test would pass with a writer
  // that never replaced the old one.
  EXPECT_GT(nuevos, 0);
}

}  // namespace
}  // namespace pruebaconta
