/*
 * Exercises the file helpers on real files below a temporary folder: names, sizes, deletion,
 * trash, copying, renaming and dialogs. A typical test builds a small tree, calls one helper and
 * then looks at the disk through existe and soloLectura. The desktop is replaced by ScriptedUi,
 * and the end of the program by a handler that stores the exit code in finales. Globals and the
 * scratch name counter are shared by the whole process, so the fixture resets them before each
 * test. Two rules recur: names are found without regard to letter case, and links are not
 * followed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/Debug.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ui::MessageKind;
namespace fs = std::filesystem;

namespace {

// Uses lstat so that a link counts as present by itself. With stat, a link whose target has gone
// would look deleted.
bool existe(const std::string& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}
// Follows links, so it reports the permissions of the target. A missing file gives false here,
// whereas ESSOLOLECTURA gives true for one.
bool soloLectura(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}
void protege(const std::string& p) { ::chmod(p.c_str(), 0444); }

class FicherosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCoreGlobals();
    // Restarts the numbering, so the first scratch name of a test is T_1 whatever ran before it.
    os::resetScratchCounter();
    // The handler returns, so a helper that asks for the program to end comes back to the test,
    // which can then check the code.
    ponFinEjecucion([this](int codigo) { finales.push_back(codigo); });
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture and must be removed before the fixture is
    // destroyed.
    ponFinEjecucion(nullptr);
    resetCoreGlobals();
  }
  testsupport::TempDir dir;
  std::vector<int> finales;
};

// A window that logs the calls it gets, so a test can check that it was disabled first and enabled
// afterwards.
struct Owner : ui::Window {
  void DISABLE() override { log.push_back("disable"); }
  void ENABLE() override { log.push_back("enable"); }
  std::vector<std::string> log;
};

// --- paths and names -------------------------------------------------------

TEST(FicherosNombres, PathPieces) {
  // Both kinds of slash end a folder, and the last one of either kind decides. A drive without a
  // slash, as in "C:b.dbf", belongs neither to the folder nor to the name. Only the last extension
  // is cut: b.tar.dbf becomes b.tar.
  const struct {
    const char* path;
    const char* carpeta;
    const char* conExt;
    const char* sinExt;
  } cases[] = {
      {"C:\\a\\b.dbf", "C:\\a\\", "b.dbf", "b"},
      {"/a/b.dbf", "/a/", "b.dbf", "b"},
      {"b.dbf", "", "b.dbf", "b"},
      {"C:\\a\\b.tar.dbf", "C:\\a\\", "b.tar.dbf", "b.tar"},
      {"C:b.dbf", "", "b.dbf", "b"},
      {"/a\\mixto/c", "/a\\mixto/", "c", "c"},
      {"/a/", "/a/", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FILEPATH(c.path), c.carpeta) << c.path;
    EXPECT_EQ(CNOMFICHERO(c.path, true), c.conExt) << c.path;
    EXPECT_EQ(CNOMFICHERO(c.path, false), c.sinExt) << c.path;
  }
}

TEST(FicherosNombres, SafeNames) {
  // Outer blanks are trimmed, and punctuation before the last dot becomes "_", one for one. Inner
  // spaces and accented letters stay. In "a.b.c" the last dot starts the extension, so only the
  // first dot is replaced.
  const struct {
    const char* nombre;
    const char* seguro;
  } cases[] = {
      {"  Informe (año) 2024/25 Peña.dbf  ", "Informe _año_ 2024_25 Peña.dbf"},
      {"a/b\\c-d(e)f@g#h|i?j¿k[l]m{n}o;p,q:r*s+t&u$v·w'x\"y",
       "a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r_s_t_u_v_w_x_y"},
      {"a.b.c", "a_b.c"},
      {"sin extension", "sin extension"},
      {"x.(d)", "x.(d)"},  // the extension is never touched
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BIENNOMFICHERO(c.nombre), c.seguro) << c.nombre;
}

TEST_F(FicherosTest, ScratchNamesGrowAndSkipFilesPresent) {
  const std::string tmp = dir.path() + "/tmp/";
  fs::create_directory(tmp);
  EXPECT_EQ(FICHEROTEMPORAL(tmp, "dbf"), tmp + "T_1.dbf");
  EXPECT_EQ(FICHEROTEMPORAL(tmp, "dbf"), tmp + "T_2.dbf");
  // The counter stands at 2, so the next candidate is T_3. It is found on disk and passed over,
  // which gives T_4.
  dir.write("tmp/T_3.dbf", "");
  EXPECT_EQ(FICHEROTEMPORAL(tmp, "dbf"), tmp + "T_4.dbf");
  EXPECT_FALSE(existe(tmp + "T_4.dbf"));  // the name is not reserved
  // Without an extension the dot stays, and "T_5." is not "T_5".
  dir.write("tmp/T_5", "");
  EXPECT_EQ(FICHEROTEMPORAL(tmp, ""), tmp + "T_5.");
}

// --- queries ---------------------------------------------------------------

TEST_F(FicherosTest, SizeAndDataOfOneFile) {
  // An empty file measures 0, which is why -1 is the answer when there is no single file to
  // measure: none found, several matches, or a folder.
  dir.write("Vacio.dbf", "");
  dir.write("uno.cdx", "12345");
  dir.write("dos.cdx", "1");
  fs::create_directory(dir.file("carpeta.dbf"));
  EXPECT_EQ(TAMFICHERO(dir.file("Vacio.dbf")), 0);
  EXPECT_EQ(TAMFICHERO(dir.file("UNO.CDX")), 5);  // letter case does not count
  EXPECT_EQ(TAMFICHERO(dir.file("*.cdx")), -1);   // two files
  EXPECT_EQ(TAMFICHERO(dir.file("u*.cdx")), 5);
  EXPECT_EQ(TAMFICHERO(dir.file("falta.dbf")), -1);
  EXPECT_EQ(TAMFICHERO(dir.file("carpeta.dbf")), -1);

  DATOSFICHERO d(dir.file("uno.cdx"));
  EXPECT_EQ(d.SIZE, 5);
  // The extension comes in capitals and without its dot, whatever the spelling on disk.
  EXPECT_EQ(d.EXTENSION, "CDX");
  EXPECT_EQ(d.FECHA, Date::today());
  EXPECT_EQ(d.HORA.size(), 8u);
  // Reading again with a pattern that matches two files clears the object; the values of uno.cdx
  // must not linger.
  d.LEE(dir.file("*.cdx"));
  EXPECT_TRUE(d.FECHA.isEmpty());
  EXPECT_EQ(d.SIZE, 0);
  EXPECT_EQ(d.HORA, "");
  EXPECT_EQ(d.EXTENSION, "");
  dir.write("sinpunto", "x");
  EXPECT_EQ(DATOSFICHERO(dir.file("sinpunto")).EXTENSION, "");
}

TEST_F(FicherosTest, ReadOnlyIsTheOwnersWritePermission) {
  const std::string f = dir.write("a.dbf", "x");
  EXPECT_FALSE(ESSOLOLECTURA(f));
  protege(f);
  EXPECT_TRUE(ESSOLOLECTURA(dir.file("A.DBF")));
  // A missing file counts as read-only, so a false answer also tells the caller that the file is
  // there.
  EXPECT_TRUE(ESSOLOLECTURA(dir.file("falta.dbf")));
  QUITAATRIBUTOS(f);
  EXPECT_FALSE(ESSOLOLECTURA(f));
}

// --- deleting --------------------------------------------------------------

TEST_F(FicherosTest, BorraFichero) {
  const std::string f = dir.write("a.dbf", "x");
  // Protection does not stop the deletion, and the file is found although the call spells it
  // "A.dbf".
  protege(f);
  EXPECT_TRUE(BORRAFICHERO(dir.file("A.dbf")));
  EXPECT_FALSE(existe(f));
  EXPECT_FALSE(BORRAFICHERO(f));  // missing
  fs::create_directory(dir.file("carpeta"));
  // A folder is refused and left in place, even an empty one.
  EXPECT_FALSE(BORRAFICHERO(dir.file("carpeta")));
  EXPECT_TRUE(existe(dir.file("carpeta")));
}

TEST_F(FicherosTest, DeletingALinkLeavesItsTarget) {
  const std::string fuera = dir.write("fuera/valioso.dbf", "valioso");
  // The target is protected so that the last check can tell whether its permissions were touched
  // through the link.
  protege(fuera);
  fs::create_directory(dir.file("tmp"));
  fs::create_symlink(fuera, dir.file("tmp/enlace.cdx"));
  BORRADIREXT(dir.file("tmp"), "cdx");
  EXPECT_FALSE(existe(dir.file("tmp/enlace.cdx")));
  EXPECT_EQ(dir.read("fuera/valioso.dbf"), "valioso");
  EXPECT_TRUE(soloLectura(fuera));  // nor were its permissions changed
}

TEST_F(FicherosTest, BorraDirExtDeletesOnlyThatExtensionDotFilesIncluded) {
  dir.write("d/a.cdx", "");
  dir.write("d/B.CDX", "");
  dir.write("d/.oculto.cdx", "");
  dir.write("d/a.dbf", "");
  dir.write("d/a.cdxx", "");
  dir.write("d/sub.cdx/dentro.cdx", "");
  protege(dir.file("d/a.cdx"));
  // A folder given with a backslash and without a closing slash is accepted, as is the form with a
  // closing slash further down.
  BORRADIREXT(dir.path() + "\\d", "cdx");
  EXPECT_FALSE(existe(dir.file("d/a.cdx")));
  EXPECT_FALSE(existe(dir.file("d/B.CDX")));
  EXPECT_FALSE(existe(dir.file("d/.oculto.cdx")));
  EXPECT_TRUE(existe(dir.file("d/a.dbf")));
  EXPECT_TRUE(existe(dir.file("d/a.cdxx")));
  EXPECT_TRUE(existe(dir.file("d/sub.cdx/dentro.cdx")));  // folders are not walked
  // The pattern "*" takes files of every extension but still leaves folders alone.
  BORRADIREXT(dir.file("d/"), "*");
  EXPECT_FALSE(existe(dir.file("d/a.dbf")));
  EXPECT_FALSE(existe(dir.file("d/a.cdxx")));
  EXPECT_TRUE(existe(dir.file("d/sub.cdx")));
}

// A product folder as start-up finds it.
void producto(const testsupport::TempDir& dir) {
  fs::create_directories(dir.file("VRK/Comun"));
  fs::create_directories(dir.file("VRK/tmp"));
  dir.write("VRK/tmp/T_1.DBF", "x");
  dir.write("VRK/tmp/.oculto", "x");
  dir.write("VRK/Comun/Pargen.dbf", "pargen");
  // Sets the program folder and, from it, GDIRTEMPORAL and GDIRCOMUN. Calling it again therefore
  // also undoes what an earlier case did to those globals.
  ponDirPrograma(dir.file("VRK"));
}

TEST_F(FicherosTest, BorraTmpEmptiesTheScratchFolderOfACheckedProductFolder) {
  ui::ScriptedUi ui;
  producto(dir);
  EXPECT_EQ(GDIRTEMPORAL, dir.file("VRK/tmp/"));
  EXPECT_EQ(GDIRCOMUN, dir.file("VRK/Comun/"));
  BORRATMP();
  EXPECT_TRUE(fs::is_empty(dir.file("VRK/tmp")));
  EXPECT_EQ(dir.read("VRK/Comun/Pargen.dbf"), "pargen");
  EXPECT_TRUE(finales.empty());
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(FicherosTest, BorraTmpWithoutScratchFolderDoesNothing) {
  ui::ScriptedUi ui;
  producto(dir);
  // A scratch folder that is simply absent is no reason to refuse: there is neither a message nor
  // a request to end the program.
  fs::remove_all(dir.file("VRK/tmp"));
  BORRATMP();
  EXPECT_TRUE(finales.empty());
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(FicherosTest, BorraTmpRefusesAFolderItCannotVouchFor) {
  const std::string fuera = dir.write("fuera/valioso", "valioso");
  // Each case breaks one condition BORRATMP relies on: a known program folder, a Comun folder
  // beside the scratch folder, a scratch folder in its expected place, and a real folder instead
  // of a link.
  const struct {
    const char* caso;
    std::function<void()> prepara;
  } cases[] = {
      {"no product folder", [] { GDIRPROGRAMA.clear(); }},
      {"no Comun", [&] { fs::remove_all(dir.file("VRK/Comun")); }},
      {"scratch folder elsewhere", [&] { GDIRTEMPORAL = dir.file("fuera/"); }},
      {"scratch folder is a link",
       [&] {
         fs::remove_all(dir.file("VRK/tmp"));
         fs::create_directory_symlink(dir.file("fuera"), dir.file("VRK/tmp"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caso);
    ui::ScriptedUi ui;
    // Every case starts from a freshly built product folder. The damage in prepara must come after
    // producto, which would otherwise repair it.
    fs::remove_all(dir.file("VRK"));
    producto(dir);
    c.prepara();
    finales.clear();
    BORRATMP();
    EXPECT_EQ(dir.read("fuera/valioso"), "valioso");
    // In the link case VRK/tmp is no longer the folder that producto filled, so T_1.DBF can only
    // be looked for when a real folder is there.
    if (fs::is_directory(dir.file("VRK/tmp")) && !fs::is_symlink(dir.file("VRK/tmp"))) {
      EXPECT_TRUE(existe(dir.file("VRK/tmp/T_1.DBF")));
    }
    // Each refusal asks for the end of the program exactly once, with the failure code.
    EXPECT_THAT(finales, ElementsAre(EXIT_FAILURE));
    ASSERT_EQ(ui.count(MessageKind::Error), 1u);
    EXPECT_THAT(ui.texts(MessageKind::Error)[0], HasSubstr("no se vacía la carpeta temporal"));
  }
}

TEST_F(FicherosTest, BorraDirectorioRemovesTheTreeButNotWhatLinksPointTo) {
  dir.write("arbol/a.dbf", "");
  dir.write("arbol/sub/b.dbf", "");
  dir.write("arbol/sub/.oculto", "");
  // A protected file deep in the tree must not stop the removal.
  protege(dir.write("arbol/sub/protegido", ""));
  const std::string fuera = dir.write("fuera/valioso", "valioso");
  // The link sits inside the tree to be removed: the link has to go while the contents of fuera
  // stay.
  fs::create_directory_symlink(dir.file("fuera"), dir.file("arbol/sub/enlace"));
  BORRADIRECTORIO(dir.file("ARBOL"));
  EXPECT_FALSE(existe(dir.file("arbol")));
  EXPECT_EQ(dir.read("fuera/valioso"), "valioso");

  // A link given as the folder is not walked either.
  fs::create_directory_symlink(dir.file("fuera"), dir.file("enlace"));
  BORRADIRECTORIO(dir.file("enlace"));
  EXPECT_EQ(dir.read("fuera/valioso"), "valioso");
}

TEST_F(FicherosTest, TrashGoesThroughTheDesktop) {
  ui::ScriptedUi ui;
  const std::string f = dir.write("a.dbf", "x");
  // The desktop receives the name as it is on disk, not as the caller spelled it.
  EXPECT_TRUE(FERASEWIN(dir.file("A.DBF")));
  EXPECT_FALSE(FERASEWIN(dir.file("falta")));  // nothing to send: the desktop is not asked
  EXPECT_THAT(ui.texts(MessageKind::Trash), ElementsAre(f));

  ui.clear();
  ui.trashWorks(false);
  protege(f);
  EXPECT_FALSE(BORRAFICHEROWIN(f));
  EXPECT_THAT(ui.texts(MessageKind::Trash), ElementsAre(f, f));  // one retry
  EXPECT_FALSE(soloLectura(f));  // after clearing the protection
}

TEST_F(FicherosTest, FolderToTrashFilesFirstThenTheFolder) {
  ui::ScriptedUi ui;
  dir.write("c/a", "");
  dir.write("c/s/b", "");
  EXPECT_TRUE(BORRADIRECTORIOWIN(dir.file("c")));
  // Contents go before the folder that holds them, one request each: s/b before s, and everything
  // before c.
  EXPECT_THAT(ui.texts(MessageKind::Trash),
              ElementsAre(dir.file("c/a"), dir.file("c/s/b"), dir.file("c/s"), dir.file("c")));
}

// The three tree walks pass over folders whose name begins with "." (files
// with such names are handled like any other); the folder holding one stays.
TEST_F(FicherosTest, TreeWalksSkipFoldersBeginningWithADot) {
  dir.write("arbol/.git/c", "guardado");
  dir.write("arbol/s/.svn/d", "");
  dir.write("arbol/.f", "");
  dir.write("arbol/s/b", "");
  BORRADIRECTORIO(dir.file("arbol"));
  EXPECT_EQ(dir.read("arbol/.git/c"), "guardado");
  EXPECT_TRUE(existe(dir.file("arbol/s/.svn/d")));
  EXPECT_FALSE(existe(dir.file("arbol/.f")));
  EXPECT_FALSE(existe(dir.file("arbol/s/b")));

  {
    ui::ScriptedUi ui;
    dir.write("c/.oculta/x", "");
    dir.write("c/.f", "");
    EXPECT_TRUE(BORRADIRECTORIOWIN(dir.file("c")));
    // The dot folder gets no request of its own; only c/.f and then c are sent.
    EXPECT_THAT(ui.texts(MessageKind::Trash), ElementsAre(dir.file("c/.f"), dir.file("c")));
  }

  const std::string dentro = dir.write("p/.oculta/x", "");
  const std::string punto = dir.write("p/.f", "");
  protege(dentro);
  protege(punto);
  QUITAPROTECCIONDIR(dir.file("p"));
  EXPECT_FALSE(soloLectura(punto));
  EXPECT_TRUE(soloLectura(dentro));
}

TEST_F(FicherosTest, ProtectionComesOffEveryFileBelowButNotThroughLinks) {
  const std::string a = dir.write("p/a", "");
  const std::string b = dir.write("p/s/b", "");
  const std::string fuera = dir.write("fuera/f", "");
  // All three files are protected, so the checks below show which ones the walk reached. The one
  // in fuera can be reached only through the two links.
  protege(a);
  protege(b);
  protege(fuera);
  fs::create_symlink(fuera, dir.file("p/enlace"));
  fs::create_directory_symlink(dir.file("fuera"), dir.file("p/carpeta"));
  QUITAPROTECCIONDIR(dir.file("p"));
  EXPECT_FALSE(soloLectura(a));
  EXPECT_FALSE(soloLectura(b));
  EXPECT_TRUE(soloLectura(fuera));
  QUITAATRIBUTOS(dir.file("p/enlace"));
  EXPECT_TRUE(soloLectura(fuera));
}

// --- copying, renaming, folders --------------------------------------------

TEST_F(FicherosTest, CopiaFichero) {
  const std::string src = dir.write("Modelos/Diario.dbf", "modelo");
  // The target exists under another spelling and is protected. The copy replaces its contents and
  // keeps the name DIARIO.DBF, so no second file differing only in letter case appears.
  const std::string dst = dir.write("VRK001/DIARIO.DBF", "viejo y protegido");
  protege(dst);
  EXPECT_TRUE(COPIAFICHERO(src, dir.file("VRK001/Diario.dbf")));
  EXPECT_EQ(dir.read("VRK001/DIARIO.DBF"), "modelo");

  // A missing source must not leave an empty target behind.
  EXPECT_FALSE(COPIAFICHERO(dir.file("Modelos/falta.fpt"), dir.file("VRK001/Diario.fpt")));
  EXPECT_FALSE(existe(dir.file("VRK001/Diario.fpt")));

  dir.write("Modelos/vacio.cdx", "");
  // Copying zero bytes is a success, not a failure.
  EXPECT_TRUE(COPIAFICHERO(dir.file("Modelos/vacio.cdx"), dir.file("VRK001/vacio.cdx")));
  EXPECT_EQ(dir.read("VRK001/vacio.cdx"), "");
}

TEST_F(FicherosTest, ShCopyCopiesMatchingFilesOnly) {
  dir.write("VRK001/a.dbf", "a");
  dir.write("VRK001/b.cdx", "b");
  dir.write("VRK001/sub/c", "c");
  dir.write("VRK002/A.DBF", "viejo");
  EXPECT_TRUE(SHCOPY(dir.file("VRK001") + "\\*.*", dir.file("VRK002")));
  EXPECT_EQ(dir.read("VRK002/A.DBF"), "a");
  EXPECT_EQ(dir.read("VRK002/b.cdx"), "b");
  EXPECT_FALSE(existe(dir.file("VRK002/sub")));
  EXPECT_TRUE(SHCOPY(dir.file("VRK001/*.dbf"), dir.file("VRK003")));  // the target is made
  EXPECT_EQ(dir.read("VRK003/a.dbf"), "a");
  EXPECT_FALSE(existe(dir.file("VRK003/b.cdx")));
  // A pattern that matches nothing is reported as a failure.
  EXPECT_FALSE(SHCOPY(dir.file("VRK001/*.fpt"), dir.file("VRK004")));
}

TEST_F(FicherosTest, ShRenameNeverReplaces) {
  dir.write("VRK001/a", "1");
  dir.write("VRK002/a", "2");
  EXPECT_FALSE(SHRENAME(dir.file("VRK001"), dir.file("VRK002")));
  // The target is also compared without regard to letter case, so vrk002 counts as the existing
  // VRK002.
  EXPECT_FALSE(SHRENAME(dir.file("VRK001"), dir.file("vrk002")));
  EXPECT_EQ(dir.read("VRK002/a"), "2");
  EXPECT_TRUE(SHRENAME(dir.file("vrk001"), dir.file("VRK009")));
  EXPECT_EQ(dir.read("VRK009/a"), "1");
  EXPECT_FALSE(existe(dir.file("VRK001")));
  // Here the name found at the target is the source itself, so the rule against replacing does not
  // apply.
  EXPECT_TRUE(SHRENAME(dir.file("VRK009"), dir.file("Vrk009")));  // letter case alone
  EXPECT_EQ(dir.read("Vrk009/a"), "1");
  EXPECT_FALSE(SHRENAME(dir.file("falta"), dir.file("otro")));
}

TEST_F(FicherosTest, HazDirectorio) {
  // Zero means the folder was made. An existing folder or a missing parent gives another value, so
  // parents are not created on the way.
  EXPECT_EQ(HAZDIRECTORIO(dir.file("nueva")), 0);
  EXPECT_TRUE(fs::is_directory(dir.file("nueva")));
  EXPECT_NE(HAZDIRECTORIO(dir.file("nueva")), 0);
  EXPECT_NE(HAZDIRECTORIO(dir.file("no/hay")), 0);
}

// --- dialogs ---------------------------------------------------------------

TEST_F(FicherosTest, FileDialogProposesASafeNameAndDisablesTheOwner) {
  ui::ScriptedUi ui;
  Owner owner;
  ui.answerFile(std::string("/datos/Clientes.dbf"));
  EXPECT_EQ(CPIDEFICHERODBF(&owner, "Exportar", "/datos", "Clientes (2024).dbf", true), "/datos/Clientes.dbf");
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "Exportar");
  // The recorded text is the folder, a bar and the proposed name. The proposal has gone through
  // the replacement of punctuation: "(2024)" becomes "_2024_".
  EXPECT_EQ(ui.messages()[0].text, "/datos|Clientes _2024_.dbf");
  EXPECT_THAT(owner.log, ElementsAre("disable", "enable"));
}

TEST_F(FicherosTest, FileDialogCancelledGivesEmptyAndKeepsTheWorkingFolder) {
  ui::ScriptedUi ui;
  Owner owner;
  const std::string antes = os::currentDir();
  ui.answerFile(std::nullopt);
  EXPECT_EQ(CPIDEFICHERO(&owner, "Abrir", "", {}, "", false), "");
  EXPECT_EQ(os::currentDir(), antes);
  // The owner must be enabled again after a cancel too, or its window would stay blocked.
  EXPECT_THAT(owner.log, ElementsAre("disable", "enable"));
}

TEST_F(FicherosTest, LsOBREESCRIBIR) {
  ui::ScriptedUi ui;
  // When the file does not exist there is nothing to overwrite, so the answer is yes without
  // asking.
  EXPECT_TRUE(LSOBREESCRIBIR(nullptr, dir.file("nuevo.dbf")));
  EXPECT_TRUE(ui.messages().empty());
  dir.write("Informe.tar.txt", "");
  // Named as the caller spelled it; found without regard to letter case.
  ui.answerNo("El fichero informe.tar ya existe. ¿ Lo sobreescribimos ?").answerYes();
  EXPECT_FALSE(LSOBREESCRIBIR(nullptr, dir.file("informe.tar.txt")));
  EXPECT_TRUE(LSOBREESCRIBIR(nullptr, dir.file("Informe.tar.txt")));
}

TEST(FicherosErrores, ErrorHandlerEndsTheGuardedSection) {
  bool despues = false;
  // ERRORHANDLER does not return: control leaves the lambda, guarded gives false and the error is
  // kept for lastGuardedError, so despues stays false.
  EXPECT_FALSE(guarded([&] {
    ERRORHANDLER(Error(EG_OPEN, "OPEN", "No se puede abrir", "x.dbf", OS_SHARING));
    despues = true;
  }));
  EXPECT_FALSE(despues);
  EXPECT_EQ(lastGuardedError().OSCODE, OS_SHARING);
  EXPECT_EQ(lastGuardedError().FILENAME, "x.dbf");
}

}  // namespace
