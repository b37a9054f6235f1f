// A reorder of the company list killed at random moments leaves the list in
// an order it had before or after one of the reorders, every company once.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "admin/GestorEmpresas.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "support/producto/ProductoPrueba.h"

namespace {

// Gives empty answers to the questions a company manager can ask. The reorders by number and by
// name run here need none of them.
class SinPreguntasOrden : public PREGUNTASEMPRESAS {
 public:
  std::string LEETEXTO(const std::string&, const std::string&, const std::string&, int) override { return {}; }
  std::vector<int> ORDENAMANO(const std::vector<FilaEmpresa>&) override { return {}; }
};

using Fila = std::tuple<int, std::string, std::string>;

// Opens the list anew on each call, so it sees what the dead writer left on disk and not a state
// held in memory.
std::vector<Fila> leeFilas(const std::string& ruta) {
  JSERVER t(ruta);
  std::vector<Fila> r;
  for (t.GOTOP(); !t.EOF_(); t.SKIP(1))
    r.emplace_back(static_cast<int>(t.FIELDGET("NUMERO").asNumber()), RTrim(t.FIELDGET("NOMBRE").asText()),
                   t.FIELDGET("MONEDA").asText());
  t.CLOSE();
  return r;
}

// Waits up to `ms` for the writer's next report; false when none came.
bool informeHijo(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  // A timeout gives 0 and an error -1, and both count as no report. If the writer has died, poll
  // wakes up but read returns 0 bytes, which is also false.
  if (::poll(&p, 1, ms) <= 0) return false;
  char c;
  return ::read(fd, &c, 1) == 1;
}

TEST(OrdenarEmpresasKill, KilledReorderLeavesAWholeList) {
  testsupport::ProductoPrueba producto;
  const std::string ruta = GDIRCOMUN + "Empresas.dbf";
  // Names in neither number order, so that the three orders differ.
  std::vector<Fila> asc;
  for (int n = 1; n <= 300; ++n)
    asc.emplace_back(n, "Empresa " + std::to_string((n * 37) % 301), n % 3 ? "E" : "P");
  {
    JSERVER t(ruta);
    for (const auto& [n, nombre, moneda] : asc) {
      t.APPEND();
      t.FIELDPUT("NUMERO", Value(static_cast<double>(n)));
      t.FIELDPUT("NOMBRE", Value(nombre));
      t.FIELDPUT("MONEDA", Value(moneda));
    }
    t.CLOSE();
  }
  std::vector<Fila> desc(asc.rbegin(), asc.rend());
  std::vector<Fila> porNombre = asc;
  // Names compare as text by their ANSI bytes, so "Empresa 100" comes before "Empresa 2".
  std::stable_sort(porNombre.begin(), porNombre.end(), [](const Fila& a, const Fila& b) {
    return utf8ToAnsi(std::get<1>(a)) < utf8ToAnsi(std::get<1>(b));
  });

  // A fixed seed repeats the same waits on each run, though where the kill lands still depends on
  // the machine.
  std::mt19937 rng(20261215);
  int rotas = 0;
  for (int ronda = 0; ronda < 25; ++ronda) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      setSyncCommits(false);  // a kill loses nothing the kernel holds
      int estado = 0;
      try {
        JSERVER lista(ruta);
        SinPreguntasOrden preguntas;
        GESTOREMPRESAS gestor(lista, preguntas);
        for (int i = 0;; ++i) {
          // Goes round the modes 1, 2 and 3, so successive reorders keep moving rows until the
          // kill arrives.
          gestor.ORDENAR(i % 3 + 1);
          if (::write(fds[1], "x", 1) != 1) estado = 4;
        }
      } catch (...) {
        // An exception must not carry the child back into the test framework. It leaves through
        // _exit, which also skips the destructors of objects copied from the parent, such as
        // producto.
        estado = 3;
      }
      ::_exit(estado);
    }
    ::close(fds[1]);
    // Waiting for 0 to 3 finished reorders and then up to 20 ms spreads the kills over the first
    // reorder and the later ones.
    const int informes = static_cast<int>(rng() % 4);
    for (int i = 0; i < informes && informeHijo(fds[0], 20000); ++i) {
    }
    ::usleep(static_cast<useconds_t>(rng() % 20000));
    ::kill(pid, SIGKILL);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    ::close(fds[0]);
    // A normal exit means that the writer stopped by itself before the kill, and its code tells
    // why; death by signal is the case wanted.
    if (WIFEXITED(estado)) {
      ASSERT_EQ(WEXITSTATUS(estado), 0) << "the writer failed in round " << ronda;
    } else {
      ++rotas;
    }
    const std::vector<Fila> despues = leeFilas(ruta);
    // Each round starts from what the last one left, so any of the three orders may be the one
    // before or after the cut. Comparing whole rows also catches a lost or repeated company.
    EXPECT_TRUE(despues == asc || despues == desc || despues == porNombre)
        << "round " << ronda << ": " << despues.size() << " companies in no order the reorders give";
  }
  // If no writer was ever killed, the rounds would have proved nothing.
  EXPECT_GT(rotas, 0);
}

}  // namespace
