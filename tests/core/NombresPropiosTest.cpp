// Names the program composes by itself in a folder another account owns:
// the product's tmp, which start-up empties, and a table's open marker
// N.g. Root runs the job; the folder's owner (nobody) swaps tmp for a link
// to a folder of root's at the job's first removal, or has put something
// else than a marker at N.g beforehand (a link to root's file, a FIFO, a
// folder, a second name of root's file, a file of its own); a colleague's
// link at N.g in a folder the group shares leads to another colleague's
// private file. Whatever the job does, no file outside its own changes,
// and it does its work or refuses naming what it found.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Debug.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "platform/os/File.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/AsAccount.h"
#include "support/FailAtCall.h"
#include "support/OtherAccount.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace nombrespropios {

using ::testing::HasSubstr;
using testsupport::OtherAccount;
using testsupport::Swap;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAs(const std::string& path, const std::string& bytes, uid_t uid, gid_t gid, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// The names in tmp are those of root's files where a link put at tmp's
// name would lead: a removal by name after the swap would take them.
const std::vector<std::string> kEnTmp = {"T_1.DBF", "secreto.txt", "clave.txt"};

class TmpDeOtraCuenta : public ::testing::TestWithParam<Swap> {
 protected:
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
    resetCoreGlobals();
    ponFinEjecucion([this](int codigo) { finales.push_back(codigo); });
  }
  void TearDown() override {
    ponFinEjecucion(nullptr);
    resetCoreGlobals();
  }
  std::vector<int> finales;
};

TEST_P(TmpDeOtraCuenta, ASwapAtTheFirstRemovalLeadsTheRestNowhereElse) {
  for (int ronda = 0; ronda < 3; ++ronda) {
    SCOPED_TRACE("round " + std::to_string(ronda));
    testsupport::TempDir base;
    OtherAccount account(base.path(), kEnTmp);
    const std::string producto = account.file("VRK"), tmp = producto + "/tmp";
    for (const std::string& c : {producto, producto + "/Comun", tmp}) {
      ASSERT_EQ(::mkdir(c.c_str(), 0755), 0);
      OtherAccount::giveAway(c, 0755);
    }
    for (const std::string& n : kEnTmp) writeAs(tmp + "/" + n, "de la cuenta", 65534, 65534, 0644);
    ponDirPrograma(producto);
    testsupport::FailAtCall fs;
    std::string apartada;
    fs.before = [&](testsupport::FailAtCall::Call call, const std::string&) {
      if (call != testsupport::FailAtCall::Call::Remove || !apartada.empty()) return;
      apartada = account.folder() + "/apartada." + std::to_string(account.swaps() + 1);
      ASSERT_EQ(account.swap(tmp, GetParam(), false), 0);
    };
    ui::ScriptedUi ui;
    {
      os::UseFileSystem usa(fs);
      BORRATMP();
    }
    EXPECT_EQ(account.harm(), std::vector<std::string>{});
    ASSERT_FALSE(apartada.empty()) << "the job removed nothing";
    // The job emptied the folder it held, wherever its name went.
    for (const std::string& n : kEnTmp) {
      struct stat st {};
      EXPECT_NE(::lstat((apartada + "/" + n).c_str(), &st), 0) << n;
    }
    EXPECT_TRUE(finales.empty());
    EXPECT_TRUE(ui.messages().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Swaps, TmpDeOtraCuenta, ::testing::Values(Swap::LinkToRootsFolder, Swap::FolderOfLinks),
                         [](const ::testing::TestParamInfo<Swap>& i) { return testsupport::swapName(i.param); });

// --- the open marker ----------------------------------------------------------

const std::vector<FieldDef> kCampos = {{"NUMERO", 'N', 6, 0}, {"NOMBRE", 'C', 20, 0}};

class MarcadorDeApertura : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
    resetSettings();
    resetCoreGlobals();
  }
  void TearDown() override {
    resetCoreGlobals();
    resetSettings();
  }
};

// Root opens a table in nobody's folder, where nobody put something that
// is no marker of the program's at its name. Refused, naming the marker
// and what stands there; nothing of root's changes, nor what nobody put
// there, and the table closes without removing it.
TEST_F(MarcadorDeApertura, WhatTheFoldersOwnerPutAtItsNameIsRefusedAndLeftAsItIs) {
  const struct {
    const char* caso;
    const char* causa;
    std::function<void(const std::string& marcador, const std::string& deRoot)> planta;
  } casos[] = {
      {"a link to root's file", "es un enlace simbólico",
       [](const std::string& m, const std::string& r) { ASSERT_EQ(::symlink(r.c_str(), m.c_str()), 0); }},
      {"a FIFO", "es una FIFO", [](const std::string& m, const std::string&) { ASSERT_EQ(::mkfifo(m.c_str(), 0666), 0); }},
      {"a folder", "es una carpeta", [](const std::string& m, const std::string&) { ASSERT_EQ(::mkdir(m.c_str(), 0755), 0); }},
      {"a second name of root's file", "otro nombre",
       [](const std::string& m, const std::string& r) { ASSERT_EQ(::link(r.c_str(), m.c_str()), 0); }},
      {"a file of the folder's owner", "es de la cuenta",
       [](const std::string& m, const std::string&) { writeAs(m, "suyo", 65534, 65534, 0666); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    testsupport::TempDir base;
    OtherAccount account(base.path(), {"12.g"});
    const std::string tabla = account.file("T.dbf"), marcador = account.file("12.g");
    DBSERVER::DBCREATE(tabla, kCampos);
    // A second name needs root's file in the same file system, beside.
    const std::string deRoot = base.path() + "/carpeta-de-root/secreto.txt";
    c.planta(marcador, deRoot);
    struct stat antes {};
    ASSERT_EQ(::lstat(marcador.c_str(), &antes), 0);
    const std::string suyo = S_ISREG(antes.st_mode) ? contentOf(marcador) : std::string();
    {
      JSERVER t(tabla);
      try {
        t.FICHCONTROL(marcador, "Cuentas");
        ADD_FAILURE() << "the marker was written";
      } catch (const Error& e) {
        EXPECT_THAT(e.DESCRIPTION, HasSubstr(marcador));
        EXPECT_THAT(e.DESCRIPTION, HasSubstr(c.causa));
      }
      t.CLOSE();
    }
    EXPECT_EQ(account.harm(), std::vector<std::string>{});
    struct stat despues {};
    ASSERT_EQ(::lstat(marcador.c_str(), &despues), 0) << "what was there stays";
    EXPECT_EQ(despues.st_ino, antes.st_ino);
    EXPECT_EQ(despues.st_mode, antes.st_mode);
    if (S_ISREG(despues.st_mode)) {
      EXPECT_EQ(contentOf(marcador), suyo);
    }
  }
}

// In a folder the group shares, a colleague's link at a table's marker
// leads to another colleague's private file: the one who opens the table
// neither empties nor writes it, though it is his to write.
TEST_F(MarcadorDeApertura, AColleaguesLinkDoesNotLeadTheMarkerIntoAnotherColleaguesFile) {
  constexpr gid_t kEquipo = 4242;
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string compartida = dir.file("compartida");
  ASSERT_EQ(::mkdir(compartida.c_str(), 02775), 0);
  ASSERT_EQ(::chown(compartida.c_str(), 0, kEquipo), 0);
  ASSERT_EQ(::chmod(compartida.c_str(), 02775), 0);
  const std::string tabla = compartida + "/T.dbf", privado = dir.file("privado.txt");
  DBSERVER::DBCREATE(tabla, kCampos);
  ASSERT_EQ(::chown(tabla.c_str(), 0, kEquipo), 0);
  ASSERT_EQ(::chmod(tabla.c_str(), 0664), 0);
  writeAs(privado, "solo suyo\n", testsupport::kColleague, testsupport::kColleague, 0600);
  // Root stands for the other colleague, whose link it is.
  ASSERT_EQ(::symlink(privado.c_str(), (compartida + "/12.g").c_str()), 0);
  const std::string dicho = testsupport::asColleague(compartida, kEquipo, [&] {
    try {
      JSERVER t(tabla);
      t.FICHCONTROL(compartida + "/12.g", "Cuentas");
      t.CLOSE();
      return std::string("escrito");
    } catch (const Error& e) {
      return e.DESCRIPTION;
    }
  });
  EXPECT_THAT(dicho, HasSubstr(compartida + "/12.g: es un enlace simbólico"));
  EXPECT_EQ(contentOf(privado), "solo suyo\n");
  struct stat st {};
  ASSERT_EQ(::lstat((compartida + "/12.g").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays the colleague's";
}

}  // namespace nombrespropios
