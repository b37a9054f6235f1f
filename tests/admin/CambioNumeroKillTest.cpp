// A renumbering killed at random moments, and the settling of the note it
// leaves: once the manager opens the list again, the company's number names
// the folder that holds it, no other folder of it is left, and the list
// passes dbftool's check.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "Commands.h"
#include "EmpresaPrueba.h"
#include "admin/RecuperaEmpresas.h"
#include "core/JServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/KilledAt.h"

namespace {

namespace fs = std::filesystem;

class SinPreguntas : public PREGUNTASEMPRESAS {
 public:
  std::string LEETEXTO(const std::string&, const std::string&, const std::string&, int) override { return {}; }
  std::vector<int> ORDENAMANO(const std::vector<FilaEmpresa>&) override { return {}; }
};

// Answers the new number from a fixed cycle.
class Numeros : public PREGUNTASCARPETAS {
 public:
  int ELIGE(const std::vector<std::string>&, int, const std::string&) override { return 0; }
  long LEENUMERO(const std::string&) override { return siguiente++ % 2 ? 21 : 20; }
  long siguiente = 0;
};

void carpetaConParametros(const std::string& carpeta) {
  fs::create_directories(carpeta);
  DbfTable::create(os::join(carpeta, "param.dbf"), {{"ETIQUETA", 'C', 20, 0}, {"TEXTO", 'C', 64, 0}});
  DbfTable t(os::join(carpeta, "param.dbf"), TableOptions{ShareMode::Exclusive, false});
  t.APPEND();
  t.FIELDPUT("ETIQUETA", Value("ID_NOMBRE"));
  t.FIELDPUT("TEXTO", Value("Movida"));
  t.COMMIT();
  t.CLOSE();
}

void escribe(const std::string& ruta, const std::string& texto) {
  std::ofstream f(os::native(ruta), std::ios::binary | std::ios::trunc);
  f << texto;
}

// The list's numbers of the named company ("Movida"), in list order.
std::vector<int> numerosDe(JSERVER& lista) {
  std::vector<int> r;
  for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1))
    if (RTrim(lista.FIELDGET("NOMBRE").asText()) == "Movida")
      r.push_back(static_cast<int>(lista.FIELDGET("NUMERO").asNumber()));
  return r;
}

// Waits up to `ms` for the child's next report; false when none came.
bool informe(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return false;
  char c;
  return ::read(fd, &c, 1) == 1;
}

class CambioNumeroTest : public testadmin::EmpresaPrueba {
 protected:
  std::string rutaLista() const { return GDIRCOMUN + "Empresas.dbf"; }
  std::string nota() const { return GDIRPROGRAMA + "renumera.dat"; }
  void lista(unsigned numero) {
    JSERVER t(rutaLista());
    t.APPEND();
    t.FIELDPUT("NUMERO", Value(static_cast<double>(numero)));
    t.FIELDPUT("NOMBRE", Value("Movida"));
    t.FIELDPUT("MONEDA", Value("E"));
    t.COMMIT();
    t.CLOSE();
  }
  // The manager opened over the list as the host opens it: settling runs.
  std::vector<int> abreGestor() {
    JSERVER t(rutaLista());
    SinPreguntas preguntas;
    GESTOREMPRESAS gestor(t, preguntas);
    std::vector<int> r = numerosDe(t);
    t.CLOSE();
    return r;
  }
};

TEST_F(CambioNumeroTest, TheNoteOfAKilledRenumberingIsSettledAsTheFoldersStand) {
  struct Caso {
    const char* nombre;
    std::string texto;
    bool movida;       // the folder is VRK030 (VRK002 otherwise)
    unsigned listada;  // the list's number before settling
    unsigned despues;
  };
  const Caso casos[] = {
      {"folder moved, list behind", "2 30", true, 2, 30},
      {"folder never moved", "2 30", false, 2, 2},
      {"list already follows", "2 30", true, 30, 30},
      {"garbage", "2 x30", true, 2, 2},
      {"numbers out of range", "2 950", true, 2, 2},
      {"empty", "", true, 2, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    fs::remove_all(os::native(carpeta(2)));
    fs::remove_all(os::native(carpeta(30)));
    {
      JSERVER t(rutaLista());
      for (t.GOTOP(); !t.EOF_(); t.SKIP(1))
        if (RTrim(t.FIELDGET("NOMBRE").asText()) == "Movida") t.BORRAREGISTRO();
      t.PACK();
      t.CLOSE();
    }
    carpetaConParametros(carpeta(c.movida ? 30 : 2));
    lista(c.listada);
    escribe(nota(), c.texto);
    EXPECT_EQ(abreGestor(), std::vector<int>{static_cast<int>(c.despues)});
    EXPECT_FALSE(os::exists(nota()));
    EXPECT_EQ(fs::exists(os::native(carpeta(30))), c.movida);
    EXPECT_EQ(fs::exists(os::native(carpeta(2))), !c.movida);
  }
}

TEST_F(CambioNumeroTest, KilledRenumberingLeavesListAndFolderInStep) {
  carpetaConParametros(carpeta(2));
  lista(2);
  std::mt19937 rng(20261215);
  int rotas = 0;
  for (int ronda = 0; ronda < 40; ++ronda) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      setSyncCommits(false);  // a kill loses nothing the kernel holds
      int estado = 0;
      try {
        JSERVER t(rutaLista());
        SinPreguntas preguntas;
        GESTOREMPRESAS gestor(t, preguntas);
        Numeros numeros;
        CARPETASEMPRESAS carpetas(gestor, numeros);
        for (t.GOTOP(); !t.EOF_() && RTrim(t.FIELDGET("NOMBRE").asText()) != "Movida"; t.SKIP(1)) {
        }
        // From 20 the cycle's first answer would be its own number.
        if (static_cast<int>(t.FIELDGET("NUMERO").asNumber()) == 20) numeros.siguiente = 1;
        if (::write(fds[1], "x", 1) != 1) estado = 4;  // started its work
        while (estado == 0) {
          if (!carpetas.CAMBIONUMERO()) estado = 5;
          if (::write(fds[1], "x", 1) != 1) estado = 4;
        }
      } catch (...) {
        estado = 3;
      }
      ::_exit(estado);
    }
    ::close(fds[1]);
    const int informes = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < informes && informe(fds[0], 20000); ++i) {
    }
    ::usleep(static_cast<useconds_t>(rng() % 3000));
    ::kill(pid, SIGKILL);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    ::close(fds[0]);
    if (WIFEXITED(estado)) {
      ASSERT_EQ(WEXITSTATUS(estado), 0) << "the renumbering failed in round " << ronda;
    } else {
      ++rotas;
    }
    const std::vector<int> numeros = abreGestor();
    ASSERT_EQ(numeros.size(), 1u) << "round " << ronda;
    const unsigned n = static_cast<unsigned>(numeros[0]);
    EXPECT_TRUE(os::exists(carpeta(n) + "param.dbf")) << "round " << ronda << ": the list names " << n;
    for (unsigned otro : {2u, 20u, 21u}) {
      if (otro == n) continue;
      EXPECT_FALSE(fs::exists(os::native(carpeta(otro)))) << "round " << ronda << ": " << otro;
    }
    EXPECT_FALSE(os::exists(nota())) << "round " << ronda;
    std::ostringstream out, err;
    EXPECT_EQ(dbftool::runDbfTool({"check", rutaLista()}, out, err), 0) << out.str() << err.str();
    if (HasFailure()) break;
  }
  EXPECT_GT(rotas, 0);
}

// Killed as it puts its note in place, a renumbering has moved nothing,
// and what it wrote the note in goes once the manager opens again.
TEST_F(CambioNumeroTest, ANoteKilledOnItsWayLeavesNothingOnceTheManagerOpens) {
  carpetaConParametros(carpeta(2));
  lista(2);
  testsupport::KilledAt muerte(testsupport::KilledAt::Step::Rename, 1, "renumera.dat");
  ASSERT_TRUE(testsupport::killedIn(muerte, [&] {
    JSERVER t(rutaLista());
    SinPreguntas preguntas;
    GESTOREMPRESAS gestor(t, preguntas);
    Numeros numeros;
    CARPETASEMPRESAS carpetas(gestor, numeros);
    for (t.GOTOP(); !t.EOF_() && RTrim(t.FIELDGET("NOMBRE").asText()) != "Movida"; t.SKIP(1)) {
    }
    carpetas.CAMBIONUMERO();
  }));
  EXPECT_EQ(abreGestor(), std::vector<int>{2});
  EXPECT_TRUE(os::exists(carpeta(2) + "param.dbf"));
  for (const os::DirEntry& e : os::listDir(GDIRPROGRAMA))
    EXPECT_FALSE(e.name.starts_with(".trasvase-obra") || os::wildcardMatch("T_*.*", e.name)) << e.name;
}

}  // namespace
