// A writer killed with SIGKILL at a random moment, while it posts entries
// with GRABA or rebuilds every Extra with TODOSEXTRAS, leaves a journal in
// which every entry is whole or absent: the journal check finds nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "DiarioPrueba.h"
#include "ledger/ComprobacionDiario.h"
#include "ledger/RegeneraAsientos.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

using ::testing::IsEmpty;

namespace pruebadiario {
namespace {

class AsientosKillTest : public EmpresaPrueba {
 protected:
  // Extras of 2 to 6 balanced lines, committed and closed before the fork.
  void preparaExtras(std::mt19937& rng, int n) {
    for (int e = 1; e <= n; ++e) {
      std::vector<LineaExtra> lineas;
      const int k = 1 + static_cast<int>(rng() % 5);
      double suma = 0;
      for (int i = 0; i < k; ++i) {
        const double imp = 1 + static_cast<double>(rng() % 10000) / 100;
        suma += imp;
        lineas.push_back({"43" + std::to_string(10000 + rng() % 50), "D", imp});
      }
      lineas.push_back({"7000001", "H", suma});
      extra(e, fecha(1 + static_cast<int>(rng() % 28), 1 + static_cast<int>(rng() % 12), 2024), lineas);
    }
  }

  // The child's work: never returns.
  [[noreturn]] static void trabaja(bool todosExtras, std::uint32_t semilla, int aviso) {
    int estado = 0;
    try {
      setSyncCommits(false);  // a killed process loses nothing the kernel holds
      REGENERAASIENTOS r;
      std::mt19937 rng(semilla);
      const char listo = 1;
      if (::write(aviso, &listo, 1) != 1) estado = 4;
      for (int vuelta = 0; vuelta < 1000; ++vuelta) {
        if (vuelta == 1 && ::write(aviso, &listo, 1) != 1) estado = 4;
        if (todosExtras) {
          r.TODOSEXTRAS();
          continue;
        }
        const double numero = 1 + rng() % 30;
        r.LEEANTIGUO("X", numero);
        std::vector<APUNTECONTABLE> a;
        double suma = 0;
        for (int i = static_cast<int>(rng() % 6); i > 0; --i) {
          const double imp = static_cast<double>(rng() % 100000) / 100;
          suma += imp;
          a.push_back({"47" + std::to_string(10000 + rng() % 20), imp});
        }
        a.push_back({"5720001", -suma});
        Array txt = r.ATXTANTIGUOS();
        if (txt.empty()) txt.add(textoNuevo("", "Asiento " + std::to_string(static_cast<int>(numero))));
        r.GRABA("X", numero, fecha(1 + static_cast<int>(rng() % 28), 5, 2024), "M", "M001", a, txt, r.ADIAANTIGUOS());
      }
    } catch (...) {
      estado = 3;
    }
    ::_exit(estado);
  }

  // Opens each table once exclusively, which rolls back what the killed
  // writer left unfinished; its locks may outlive it for a moment.
  void recupera() {
    for (const char* t : {"Diario", "Diatxt"}) {
      for (int intento = 0;; ++intento) {
        try {
          DBSERVER s(os::join(producto->empresa(), t), DBSERVER::Share::Exclusive);
          s.CLOSE();
          break;
        } catch (const Error& e) {
          if (e.OSCODE != OS_SHARING || intento > 200) throw;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
    }
  }
};

TEST_F(AsientosKillTest, KilledWriterLeavesEveryEntryWholeOrAbsent) {
  std::mt19937 rng(20261215);
  preparaExtras(rng, 60);
  GSERVIDORES->CERRAR();
  for (int ronda = 0; ronda < 16; ++ronda) {
    SCOPED_TRACE("ronda " + std::to_string(ronda));
    const bool todosExtras = ronda % 2 == 1;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      trabaja(todosExtras, 1000 + static_cast<std::uint32_t>(ronda), fds[1]);
    }
    ::close(fds[1]);
    char listo = 0;
    ASSERT_EQ(::read(fds[0], &listo, 1), 1);
    // The last rounds kill only after a first whole unit, so that something
    // is posted however slowly a busy machine runs the writer.
    if (ronda >= 14) {
      ASSERT_EQ(::read(fds[0], &listo, 1), 1);
    }
    ::close(fds[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 60000));
    ::kill(pid, SIGKILL);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    if (WIFEXITED(estado)) {
      ASSERT_EQ(WEXITSTATUS(estado), 0) << "the writer failed";
    }
    recupera();
    EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)), IsEmpty());
    GSERVIDORES->CERRAR();
  }
  // Something was posted at all.
  EXPECT_GT(registrosDiario(), 0);
}

}  // namespace
}  // namespace pruebadiario
