// informe's outputs in a folder a group shares (2775). A new PDF, text or
// DBF export came out 0644 whatever the umask, so a colleague could not
// write what another had made; now it follows the umask, as touch's files
// do. And a colleague's output over a file another member keeps to himself
// (600, 604, 640) blamed the folder, which he may write: the file is named
// now, and the folder only where the folder refuses him.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dbf/DbfTable.h"
#include "platform/runtime/Value.h"
#include "support/AsAccount.h"
#include "support/EsperaHijo.h"
#include "support/TempDir.h"
#include "support/UmaskFor.h"

#ifdef INFORME_EXE

namespace salidascompartidas {

constexpr uid_t kDuenoFicheros = 4244;
constexpr gid_t kGrupo = 4242;

using MascaraDurante = testsupport::UmaskFor;

mode_t modoDe(const std::string& ruta) {
  struct stat st {};
  EXPECT_EQ(::stat(ruta.c_str(), &st), 0) << ruta;
  return st.st_mode & 07777;
}

struct Corrida {
  int estado = -1;
  std::string errores;
};

class SalidasEnCarpetaCompartida : public ::testing::Test {
 protected:
  void SetUp() override {
    // The group's folder; the runs' scratch folder and their messages
    // beside it, open to every account.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(dir.path().c_str(), 0, kGrupo), 0);
    }
    ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
    ASSERT_EQ(::mkdir(dir.file("tmp").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.file("tmp").c_str(), 01777), 0);
    DbfTable::create(dir.file("forma.dbf"), {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 22, 0}});
    DbfTable t(dir.file("forma.dbf"));
    t.APPEND();
    t.FIELDPUT(1, Value(1));
    t.FIELDPUT(3, Value("Ventas        1.234,50"));
    t.CLOSE();
    ASSERT_EQ(::chmod(dir.file("forma.dbf").c_str(), 0644), 0);
  }

  // `informe formulario` of the form to `salidas` (--pdf FILE, --txt FILE...),
  // from the group's folder; as the colleague when `colega`.
  Corrida informe(const std::vector<std::string>& salidas, bool colega = false) {
    const std::string errores = dir.file("tmp/errores.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
      const gid_t grupos[] = {kGrupo};
      if (colega && (::setgroups(1, grupos) != 0 || ::setgid(testsupport::kColleague) != 0 ||
                     ::setuid(testsupport::kColleague) != 0))
        ::_exit(125);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ::setenv("TMPDIR", dir.file("tmp").c_str(), 1);
      ::setenv("HOME", dir.file("tmp").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", dir.file("tmp").c_str(), 1);
      const int fo = ::open("/dev/null", O_WRONLY);
      const int fe = ::open(errores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fo < 0 || fe < 0 || ::dup2(fo, 1) < 0 || ::dup2(fe, 2) < 0 || ::chdir(dir.path().c_str()) != 0)
        ::_exit(126);
      std::vector<std::string> args = {INFORME_EXE, "formulario", "forma.dbf", "--diseno",
                                       "10,C,I,CCONCEPTO;12,N,D,NIMPORTE"};
      args.insert(args.end(), salidas.begin(), salidas.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    const testsupport::FinHijo fin = testsupport::esperaHijo(pid, std::chrono::seconds(60));
    std::ifstream in(errores);
    std::stringstream texto;
    texto << in.rdbuf();
    // Qt's word on the colleague's runtime folder is no message of ours.
    std::string propios, linea;
    while (std::getline(texto, linea))
      if (linea.rfind("QStandardPaths", 0) != 0) propios += linea + "\n";
    return {fin.colgado ? -1 : fin.estado, propios};
  }

  testsupport::TempDir dir;
};

TEST_F(SalidasEnCarpetaCompartida, LasSalidasNuevasSiguenLaMascaraDePermisos) {
  for (const mode_t mascara : {mode_t{002}, mode_t{022}}) {
    SCOPED_TRACE("umask 0" + std::to_string(mascara));
    MascaraDurante umask(mascara);
    const std::string n = std::to_string(mascara);
    const Corrida r = informe({"--pdf", "f" + n + ".pdf", "--txt", "f" + n + ".txt", "--dbf", "f" + n + ".dbf"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    for (const std::string& f : {"f" + n + ".pdf", "f" + n + ".txt", "f" + n + ".dbf"})
      EXPECT_EQ(modoDe(dir.file(f)), 0666 & ~mascara) << f;
  }
}

// A PDF, a text or a DBF export over a file of 600 or 604, and a DBF
// export over a table of 640 (a table's files are taken to be written; a
// file he may read is replaced): an output over a file the colleague may
// not write names the file; in a folder he may not write, the folder.
TEST_F(SalidasEnCarpetaCompartida, UnFicheroQueNoSePuedeEscribirSeNombraYNoSuCarpeta) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second account is made by dropping root";
  ASSERT_EQ(::mkdir(dir.file("ajena").c_str(), 0755), 0);  // root's: not his to write
  const struct {
    std::string fichero;
    mode_t modo;
    std::string causa;
  } casos[] = {
      {"s600.pdf", 0600, "no hay permiso para escribir en el fichero"},
      {"s604.pdf", 0604, "no hay permiso para escribir en el fichero"},
      {"s600.txt", 0600, "no hay permiso para escribir en el fichero"},
      {"s604.txt", 0604, "no hay permiso para escribir en el fichero"},
      {"s600.dbf", 0600, "no hay permiso para escribir en el fichero"},
      {"s604.dbf", 0604, "no hay permiso para escribir en el fichero"},
      {"s640.dbf", 0640, "no hay permiso para escribir en el fichero"},
      {"ajena/s600.pdf", 0600, "no hay permiso para escribir en la carpeta ajena/"},
      {"ajena/s640.txt", 0640, "no hay permiso para escribir en la carpeta ajena/"},
      {"ajena/nuevo.dbf", 0, "no hay permiso para escribir en la carpeta ajena/"},
  };
  for (const auto& c : casos) {
    if (c.modo == 0) continue;
    const std::string ruta = dir.file(c.fichero);
    std::ofstream(ruta) << "viejo";
    ASSERT_EQ(::chown(ruta.c_str(), kDuenoFicheros, kGrupo), 0);
    ASSERT_EQ(::chmod(ruta.c_str(), c.modo), 0);
  }
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    const std::string opcion = "--" + c.fichero.substr(c.fichero.size() - 3);
    const Corrida r = informe({opcion, c.fichero}, true);
    EXPECT_EQ(r.estado, 1) << r.errores;
    EXPECT_NE(r.errores.find(": " + c.causa + "\n"), std::string::npos) << r.errores;
    if (c.modo != 0) {
      std::ifstream in(dir.file(c.fichero));
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "viejo");
    }
  }
}

}  // namespace salidascompartidas

#endif
