// The product folder's writer run again over a company copies the models'
// tables over the company's. Where another program has one of them open,
// in any mode (a reader's shared flock() or a record's read lock, as other
// xBase programs and our own readers take them), it is refused: status 1,
// one sentence naming the file, and every file of the company as it was,
// the same files under the same names (a program that writes in shared
// mode would otherwise write into a file that is gone), the product's
// common tables and models too. So too for what it writes once the tables
// are made: the small chart of accounts, the report dictionary, the support
// contact and the company's default types.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/Path.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace {

struct Salida {
  int estado = -1;
  std::string errores;
};

Salida producto(const testsupport::TempDir& dir, const std::string& opciones = "") {
  const std::string errores = dir.file("errores.txt");
  const std::string orden =
      std::string(PRODUCTO_EXE) + " " + dir.file("VRK") + " 1" + opciones + " > /dev/null 2> " + errores;
  const int st = std::system(orden.c_str());
  std::ifstream in(errores);
  std::stringstream texto;
  texto << in.rdbuf();
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, texto.str()};
}

std::string bytes(const std::string& fichero) {
  std::ifstream in(fichero, std::ios::binary);
  std::stringstream b;
  b << in.rdbuf();
  return b.str();
}

// Everything under the folder: each file's bytes and the file it is
// (inode), and each folder, a work folder left behind included.
std::map<std::string, std::string> arbol(const std::string& carpeta) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(carpeta)) {
    const std::string ruta = e.path().string();
    struct stat st {};
    ::lstat(ruta.c_str(), &st);
    out[ruta] = S_ISDIR(st.st_mode) ? "<carpeta>" : std::to_string(st.st_ino) + ":" + bytes(ruta);
  }
  return out;
}

// What is not as it was: each path changed, gone or new, one a line.
std::string cambios(const std::map<std::string, std::string>& antes, const std::map<std::string, std::string>& ahora) {
  std::string out;
  for (const auto& [ruta, contenido] : antes) {
    const auto it = ahora.find(ruta);
    if (it == ahora.end()) out += "gone: " + ruta + "\n";
    else if (it->second != contenido) out += "changed: " + ruta + "\n";
  }
  for (const auto& [ruta, contenido] : ahora)
    if (!antes.count(ruta)) out += "new: " + ruta + "\n";
  return out;
}

// The rows a table's header counts.
std::uint32_t filas(const std::string& tabla) {
  const std::string b = bytes(tabla);
  if (b.size() < 8) return 0;
  std::uint32_t n = 0;
  for (int i = 7; i >= 4; --i) n = n << 8 | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
  return n;
}

TEST(ProductoSobreOtroPrograma, UnaTablaAbiertaEnCualquierModoNoSeSustituye) {
  testsupport::TempDir dir;
  ASSERT_EQ(producto(dir).estado, 0);
  const std::string empresa = dir.file("VRK/VRK001");
  const auto todo = [&] { return arbol(dir.file("VRK")); };
  const auto antes = todo();
  using testsupport::Hold;
  const struct {
    const char* fichero;
    Hold modo;
  } casos[] = {{"Cuentas.dbf", Hold::FlockSh},
               {"Cuentas.dbf", Hold::RecordRead},
               {"Cuentas.dbf", Hold::RecordWrite},
               {"Cuentas.cdx", Hold::FlockSh},
               {"Cuentas.cdx", Hold::FcntlRead}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.fichero) + " " + std::to_string(static_cast<int>(c.modo)));
    auto otro = testsupport::holder(os::join(empresa, c.fichero), c.modo);
    ASSERT_EQ(otro->ask('o'), 0);
    const Salida r = producto(dir);
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(r.errores, "producto: El fichero " + os::join(empresa, c.fichero) + " lo está usando otro programa\n");
    EXPECT_EQ(cambios(antes, todo()), "");
  }
  EXPECT_EQ(producto(dir).estado, 0) << "let go, it is copied";
}

// Each file the run writes besides the models' tables held, the run asked
// for the default types or not: nothing of the product changes, not the
// accounts the types wrote in the chart the last time (without them the
// run would leave it empty). Every mode on the report dictionary (a table
// of no folder of models) and on the support contact (no table); the chart
// of accounts' two files share the modes between them.
TEST(ProductoSobreOtroPrograma, UnFicheroQueEscribeTrasLasTablasAbiertoNoCambiaNada) {
  testsupport::TempDir dir;
  ASSERT_EQ(producto(dir, " --tipos --soporte uno@ejemplo.es").estado, 0);
  const std::string p = dir.file("VRK");
  ASSERT_GT(filas(p + "/VRK001/Cuentas.dbf"), 0u) << "the types put their accounts in the chart";
  const auto antes = arbol(p);
  using testsupport::Hold;
  const std::vector<Hold> todos = {Hold::FlockSh,    Hold::FlockEx,    Hold::FcntlRead,
                                   Hold::FcntlWrite, Hold::RecordRead, Hold::RecordWrite};
  const struct {
    const char* fichero;
    std::vector<Hold> modos;
  } casos[] = {{"bin/Listados.dbf", todos},
               {"bin/eMail", todos},
               {"bin/pgc.dbf", {Hold::FlockSh, Hold::FcntlRead, Hold::RecordWrite}},
               {"bin/pgc.fpt", {Hold::FlockEx, Hold::FcntlWrite, Hold::RecordRead}}};
  bool tipos = false;
  for (const auto& c : casos)
    for (const Hold modo : c.modos) {
      const std::string fichero = p + "/" + c.fichero;
      tipos = !tipos;
      SCOPED_TRACE(fichero + " " + std::to_string(static_cast<int>(modo)) + (tipos ? " --tipos" : ""));
      auto otro = testsupport::holder(fichero, modo);
      ASSERT_EQ(otro->ask('o'), 0);
      const Salida r = producto(dir, std::string(tipos ? " --tipos" : "") + " --soporte otro@ejemplo.es");
      EXPECT_EQ(r.estado, 1);
      EXPECT_EQ(r.errores, "producto: El fichero " + fichero + " lo está usando otro programa\n");
      EXPECT_EQ(cambios(antes, arbol(p)), "");
    }
  ASSERT_EQ(producto(dir, " --soporte otro@ejemplo.es").estado, 0) << "let go, it is written";
  EXPECT_EQ(bytes(p + "/bin/eMail"), "otro@ejemplo.es");
}

// Each file a run over a product replaces (a company's table and its
// index, a common table, the chart of accounts, the report dictionary, the
// support contact) keeps its permissions, and as root its owner and group:
// a company kept private came out readable by every account, and run by
// an administrator, its files were no longer the owner's to write.
TEST(ProductoSobreOtroPrograma, CadaFicheroSustituidoConservaPermisosYDueno) {
  testsupport::TempDir dir;
  const std::string opciones = " --tipos --soporte uno@ejemplo.es";
  ASSERT_EQ(producto(dir, opciones).estado, 0);
  const bool root = ::geteuid() == 0;
  const struct {
    const char* fichero;
    mode_t modo;
  } casos[] = {{"VRK001/Tipoiva.dbf", 0640}, {"VRK001/Tipoiva.cdx", 0600}, {"Comun/Pargen.dbf", 0600},
               {"bin/pgc.dbf", 0640},        {"bin/pgc.fpt", 0604},        {"bin/Listados.dbf", 0640},
               {"bin/eMail", 0600}};
  std::map<std::string, ino_t> inodos;
  for (const auto& c : casos) {
    const std::string fichero = dir.file("VRK/") + c.fichero;
    ASSERT_EQ(::chmod(fichero.c_str(), c.modo), 0) << fichero;
    if (root) {
      ASSERT_EQ(::chown(fichero.c_str(), 65534, 4242), 0) << fichero;
    }
    struct stat st {};
    ::stat(fichero.c_str(), &st);
    inodos[c.fichero] = st.st_ino;
  }
  ASSERT_EQ(producto(dir, opciones).estado, 0);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    struct stat st {};
    ASSERT_EQ(::stat((dir.file("VRK/") + c.fichero).c_str(), &st), 0);
    EXPECT_NE(st.st_ino, inodos[c.fichero]) << "not replaced";
    EXPECT_EQ(st.st_mode & 07777, c.modo);
    if (root) {
      EXPECT_EQ(st.st_uid, 65534u);
      EXPECT_EQ(st.st_gid, 4242u);
    }
  }
}

}  // namespace
