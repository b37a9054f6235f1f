// A company table remade from the models, as root in a company folder of
// another account's: the table is that account's, as open as the
// company's other tables, and a link the account left at one of its names
// is replaced without being followed. Root's run remade Extra.* root:root
// 0644 (the owner's next import failed "permiso denegado"), and over the
// owner's link at Extra.fpt to a set-uid program of root's it put the new
// memo there with that program's owner and mode: root:root 4755 with
// bytes the owner had copied over the model.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/AsAccount.h"
#include "support/producto/ProductoPrueba.h"
#include "support/UmaskFor.h"

namespace tabla_de_modelos_ajena {
namespace {

constexpr uid_t kDueno = 65534;
constexpr gid_t kGrupoDueno = 65534, kEquipo = 4242;
constexpr int kSlotExtras = 7;

using testsupport::octal;

std::string bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Caso {
  const char* nombre;
  mode_t carpeta;              // the company folder's mode
  gid_t grupo;                 // its group, and its tables'
  mode_t tablas, otra;         // the mode of its tables, and of one of them
  std::vector<const char*> enlaces;  // names of Extra's files that are the owner's links
  mode_t esperado;             // the remade table's
};

const Caso kCasos[] = {
    {"tables 0640", 0755, kGrupoDueno, 0640, 0640, {}, 0640},
    {"a link at Extra.fpt to root's set-uid program", 0755, kGrupoDueno, 0640, 0640, {"Extra.fpt"}, 0640},
    {"links at EXTRA.DBF (to nowhere in root's folder) and Extra.cdx", 0755, kGrupoDueno, 0600, 0644,
     {"EXTRA.DBF", "Extra.cdx"}, 0600},
    {"a group's folder, tables 0660 but one 0600", 02770, kEquipo, 0660, 0600, {"Extra.fpt"}, 0660},
};

class TablaDeModelosAjena : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act on another account's folder";
    olvidaClasesTabla();
  }
  void TearDown() override {
    producto.reset();
    olvidaClasesTabla();
  }

  // The product, its company without Extra.*, all of it the owner's;
  // beside it a folder of root's with a set-uid program.
  void prepara(const Caso& c) {
    producto = std::make_unique<testsupport::ProductoPrueba>(testsupport::OpcionesProducto{.sinTablas = {"Extra"}});
    GSERVIDORES = std::make_unique<SERVIDORES>(std::vector<int>{kSlotExtras});
    base = producto->producto();
    raiz = base + "de-root/";
    ASSERT_EQ(::mkdir(raiz.c_str(), 0700), 0);
    std::ofstream(raiz + "programa", std::ios::binary) << "#!/bin/sh\nid\n";
    ASSERT_EQ(::chmod((raiz + "programa").c_str(), 04755), 0);
    ASSERT_EQ(::chmod(base.c_str(), 0711), 0);
    const std::string empresa = producto->empresa();
    bool una = true;
    for (const os::DirEntry& e : os::listDir(empresa)) {
      const std::string f = empresa + e.name;
      ASSERT_EQ(::chown(f.c_str(), kDueno, c.grupo), 0) << f;
      if (e.isDirectory) continue;
      const bool tabla = upperAscii(os::extension(e.name)) == ".DBF";
      ASSERT_EQ(::chmod(f.c_str(), tabla && una ? c.otra : c.tablas), 0) << f;
      if (tabla) una = false;
    }
    ASSERT_EQ(::chown(empresa.c_str(), kDueno, c.grupo), 0);
    ASSERT_EQ(::chmod(empresa.c_str(), c.carpeta), 0);
    for (const char* nombre : c.enlaces) {
      const std::string enlace = empresa + nombre;
      const std::string destino = upperAscii(os::extension(nombre)) == ".DBF" ? raiz + "nuevo.dbf" : raiz + "programa";
      ASSERT_EQ(::symlink(destino.c_str(), enlace.c_str()), 0);
      ASSERT_EQ(::lchown(enlace.c_str(), kDueno, c.grupo), 0);
    }
  }

  void esperaElProgramaIntacto() {
    struct stat st {};
    ASSERT_EQ(::lstat((raiz + "programa").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(octal(st.st_mode), "4755");
    EXPECT_EQ(bytes(raiz + "programa"), "#!/bin/sh\nid\n");
    EXPECT_NE(::access((raiz + "nuevo.dbf").c_str(), F_OK), 0) << "a table was made through the link";
    EXPECT_NE(::access((raiz + "nuevo.fpt").c_str(), F_OK), 0);
  }

  ui::ScriptedUi ui;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
  std::string base, raiz;
};

TEST_F(TablaDeModelosAjena, IsTheOwnersAsOpenAsItsOtherTablesAndNoLinkIsFollowed) {
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nombre);
    prepara(c);
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(kSlotExtras);
    ASSERT_TRUE(t->isOpen());
    GSERVIDORES->CERRAR();
    esperaElProgramaIntacto();
    for (const char* nombre : {"Extra.dbf", "Extra.fpt", "Extra.cdx"}) {
      SCOPED_TRACE(nombre);
      const std::string fichero = os::resolve(producto->enEmpresa(nombre));
      struct stat st {};
      ASSERT_EQ(::lstat(fichero.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << "a link is still there";
      EXPECT_EQ(st.st_uid, kDueno);
      EXPECT_EQ(st.st_gid, c.grupo);
      EXPECT_EQ(octal(st.st_mode), octal(c.esperado));
    }
    // The owner's next run writes it, a memo included.
    const testsupport::AccountOutcome escrito =
        testsupport::asAccount({kDueno, kGrupoDueno, {kEquipo}, 022}, producto->empresa(), [] {
          DBSERVER s("./" + os::fileName(os::resolve("./Extra.dbf")), DBSERVER::Share::Exclusive);
          s.APPEND();
          s.FIELDPUT(s.FIELDPOS("NUMERO"), Value(1));
          s.FIELDPUT(s.FIELDPOS("NOTAS"), Value("nota del dueño"));
          if (!s.COMMIT()) throw Error(EG_WRITE, "COMMIT", "sin confirmar", "Extra.dbf");
          s.CLOSE();
        });
    EXPECT_TRUE(escrito.done) << "the owner's next write: " << escrito.text;
    producto.reset();
    olvidaClasesTabla();
  }
}

// The owner's link in the product's models, to a file of root's that only
// root reads: the model is refused, and nothing of root's file reaches the
// company.
TEST_F(TablaDeModelosAjena, AModelThatIsALinkIsRefusedAndNotRead) {
  prepara(kCasos[0]);
  const std::string secreto = raiz + "secreto";
  std::ofstream(secreto, std::ios::binary) << "solo de root";
  ASSERT_EQ(::chmod(secreto.c_str(), 0600), 0);
  const std::string modelo = os::resolve(producto->modelos() + "Extra.fpt");
  ASSERT_EQ(::unlink(modelo.c_str()), 0);
  ASSERT_EQ(::symlink(secreto.c_str(), modelo.c_str()), 0);
  ASSERT_EQ(::lchown(modelo.c_str(), kDueno, kGrupoDueno), 0);
  try {
    GSERVIDORES->N(kSlotExtras);
    ADD_FAILURE() << "a model read through a link";
  } catch (const Error& e) {
    EXPECT_EQ(e.FILENAME, modelo);
    // The owner's link to what it does not own.
    EXPECT_EQ(e.OSCODE, OS_FOREIGNLINK);
  }
  GSERVIDORES->CERRAR();
  EXPECT_EQ(bytes(secreto), "solo de root");
  for (const os::DirEntry& e : os::listDir(producto->empresa()))
    EXPECT_EQ(bytes(producto->enEmpresa(e.name)).find("solo de root"), std::string::npos) << e.name;
  EXPECT_FALSE(os::exists(producto->enEmpresa("Extra.dbf")));
}

}  // namespace
}  // namespace tabla_de_modelos_ajena
