// The product folder's writer run again over a company copies the models'
// tables over the company's. Where another program has one of them open,
// in any mode (a reader's shared flock() or a record's read lock, as other
// xBase programs and our own readers take them), it is refused: status 1,
// one sentence naming the file, and every file of the company as it was,
// the same files under the same names (a program that writes in shared
// mode would otherwise write into a file that is gone), the product's
// common tables and models too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/os/Path.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace {

struct Salida {
  int estado = -1;
  std::string errores;
};

Salida producto(const testsupport::TempDir& dir) {
  const std::string errores = dir.file("errores.txt");
  const std::string orden = std::string(PRODUCTO_EXE) + " " + dir.file("VRK") + " 1 > /dev/null 2> " + errores;
  const int st = std::system(orden.c_str());
  std::ifstream in(errores);
  std::stringstream texto;
  texto << in.rdbuf();
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, texto.str()};
}

// Each file of the folder: its bytes and the file it is (inode).
std::map<std::string, std::string> ficheros(const std::string& carpeta) {
  std::map<std::string, std::string> out;
  for (const os::DirEntry& e : os::listDir(carpeta)) {
    struct stat st {};
    ::lstat(os::join(carpeta, e.name).c_str(), &st);
    std::ifstream in(os::join(carpeta, e.name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out[e.name] = std::to_string(st.st_ino) + ":" + bytes.str();
  }
  return out;
}

TEST(ProductoSobreOtroPrograma, UnaTablaAbiertaEnCualquierModoNoSeSustituye) {
  testsupport::TempDir dir;
  ASSERT_EQ(producto(dir).estado, 0);
  const std::string empresa = dir.file("VRK/VRK001");
  const auto todo = [&] {
    auto t = ficheros(empresa);
    for (const char* c : {"VRK/Comun", "VRK/Modelos", "VRK/base", "VRK"})
      for (const auto& [nombre, contenido] : ficheros(dir.file(c))) t[std::string(c) + "/" + nombre] = contenido;
    return t;
  };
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
    EXPECT_EQ(todo(), antes) << "a file of the product changed";
  }
  EXPECT_EQ(producto(dir).estado, 0) << "let go, it is copied";
}

}  // namespace
