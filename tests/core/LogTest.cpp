/*
 * Tests the run log, the LOGGING class beneath it, the history of actions and the memory hooks.
 * ESCRIBELOG opens the global GLOG on first use and empties its file; resetting GLOG closes the
 * file and lets the next write start a new run. The tests therefore reset GLOG before reading a
 * file back. Files hold Windows-1252 text with CR LF line ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>


#include "core/Globals.h"
#include "core/Log.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempDir.h"

namespace {

// "<head>: hh:mm:ss<tail>"
bool tieneForma(const std::string& linea, const std::string& cabeza, const std::string& cola) {
  const std::string hora = "00:00:00";
  // The exact length is checked first, which keeps the indexing below in range. For head "1" and
  // tail " ABRE MENU" it is 1 + 2 + 8 + 10 = 21.
  if (linea.size() != cabeza.size() + 2 + hora.size() + cola.size()) return false;
  if (linea.compare(0, cabeza.size() + 2, cabeza + ": ") != 0) return false;
  for (std::size_t i = 0; i < hora.size(); ++i) {
    const char c = linea[cabeza.size() + 2 + i];
    // Checks only for digits and colons, not for a real time: 99:99:99 would pass.
    if (hora[i] == ':' ? c != ':' : (c < '0' || c > '9')) return false;
  }
  return linea.compare(linea.size() - cola.size(), cola.size(), cola) == 0;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { resetCoreGlobals(); }
  void TearDown() override {
    resetCoreGlobals();
    // The step set in Hooks holds a reference to a local of that test, so it must not outlive it.
    ponPasoMensajes(nullptr);
  }
  testsupport::TempDir dir;
};

TEST_F(LogTest, EscribeLogOpensTheSettingAndEmptiesItOncePerRun) {
  gFicheroLog = dir.file("Datos.log");
  dir.write("Datos.log", "de la vez anterior\r\n");
  ESCRIBELOG("uno");
  ESCRIBELOG("año");
  GLOG.reset();
  EXPECT_EQ(dir.read("Datos.log"), "uno\r\na\xF1o\r\n");
  ESCRIBELOG("nueva ejecución");  // a new run empties it again
  GLOG.reset();
  EXPECT_EQ(dir.read("Datos.log"), "nueva ejecuci\xF3n\r\n");
}

TEST_F(LogTest, DefaultIsDatosLogInTheWorkingFolder) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // The working folder belongs to the whole process, so it is restored before the results are
  // checked.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::string elegido = ficheroLog();
  ESCRIBELOG("x");
  GLOG.reset();
  const std::string leido = dir.read("Datos.log");
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_EQ(leido, "x\r\n");
  EXPECT_EQ(elegido.substr(elegido.size() - 10), "/Datos.log");
}

TEST_F(LogTest, NeverFollowsASymbolicLink) {
  const std::string victima = dir.write("victima.txt", "intacto");
  // Neither the emptying nor the appending open may go through the link, so the target keeps its
  // text.
  ASSERT_EQ(::symlink(victima.c_str(), dir.file("Datos.log").c_str()), 0);
  gFicheroLog = dir.file("Datos.log");
  ESCRIBELOG("ataque");
  EXPECT_FALSE(GLOG->abierto());
  LOGGING anexo(dir.file("Datos.log"), true);
  EXPECT_FALSE(anexo.abierto());
  anexo.ESCRIBE("ataque");
  EXPECT_EQ(dir.read("victima.txt"), "intacto");
}

TEST_F(LogTest, AppendKeepsWhatIsThere) {
  dir.write("a.log", "viejo\r\n");
  {
    LOGGING l(dir.file("a.log"), true);
    l.ESCRIBE("nuevo");
  }
  EXPECT_EQ(dir.read("a.log"), "viejo\r\nnuevo\r\n");
  {
    LOGGING l(dir.file("b.log"), true);  // missing: created
    l.ESCRIBE("b");
  }
  EXPECT_EQ(dir.read("b.log"), "b\r\n");
  {
    LOGGING l(dir.file("a.log"));  // lAppend not given: emptied
    l.ESCRIBE("solo");
    l.CIERRA();
    // Writing after CIERRA is ignored and does not reopen the file.
    l.ESCRIBE("tras cerrar");
  }
  EXPECT_EQ(dir.read("a.log"), "solo\r\n");
  // A missing folder is not created; the log just stays closed.
  LOGGING imposible(dir.file("no/hay/carpeta.log"));
  EXPECT_FALSE(imposible.abierto());
  imposible.ESCRIBE("nada");  // silently skipped
}

TEST_F(LogTest, VarWritesValuesAndNestedArrays) {
  {
    LOGGING l(dir.file("v.log"));
    l.VAR("NOMBRE", Value("ANA"));
    // An array prints its size in brackets, then one numbered line per item. The inner array does
    // the same three columns further in. Plain values end in a dash and their type letter.
    l.VAR("NOMBRE", Value(Array{1, Array{2}}));
    l.VAR("N", Value(2.5));
    l.VAR("L", Value(true));
    l.VAR("U", Value());
  }
  EXPECT_EQ(dir.read("v.log"),
            "NOMBRE : ANA-C\r\n"
            "NOMBRE : [2]\r\n"
            "     1 : 1-N\r\n"
            "     2 : [1]\r\n"
            "        1 : 2-N\r\n"
            "N : 2.5-N\r\n"
            "L : .T.-L\r\n"
            "U : NIL-U\r\n");
}

TEST_F(LogTest, HistoryKeepsTheFirstAndTheLastNineteen) {
  // Of 25 entries 20 remain: index 0 keeps entry 1, and indexes 1 to 19 hold entries 7 to 25,
  // hence k + 6.
  for (int i = 1; i <= 25; ++i) PUSHHISTORIA(i, "ABRE", "MENU");
  ASSERT_EQ(GHISTORIA.size(), 20u);
  EXPECT_TRUE(tieneForma(GHISTORIA[0], "1", " ABRE MENU")) << GHISTORIA[0];
  for (int k = 1; k <= 14; ++k) EXPECT_EQ(GHISTORIA[k].substr(0, GHISTORIA[k].find(':')), std::to_string(k + 6));
  // Entries 21 to 25 arrived when the list was already full and carry a "+ " mark.
  for (int k = 15; k < 20; ++k) EXPECT_EQ(GHISTORIA[k].substr(0, 2 + std::to_string(k + 6).size()), "+ " + std::to_string(k + 6));

  resetCoreGlobals();
  PUSHHISTORIA(0);
  PUSHHISTORIA(-3);
  // Zero and negative numbers show as ">>>". The two blanks at the end are the separators of the
  // two texts not given.
  EXPECT_TRUE(tieneForma(GHISTORIA[0], ">>>", "  ")) << GHISTORIA[0];
  EXPECT_EQ(GHISTORIA[1].substr(0, 5), ">>>: ");
}

TEST_F(LogTest, Hooks) {
  TESTMEMORIA();
  LIMPIAMEMORIA();  // nothing installed: nothing happens
  {
    ui::ScriptedUi ui;
    LIMPIAMEMORIA();
    EXPECT_EQ(ui.pendingEventPasses(), 1u);  // the presenter's event pass
  }
  int pasos = 0;
  // Once set, the step runs once for each LIMPIAMEMORIA call, here with no screen present.
  ponPasoMensajes([&] { ++pasos; });
  LIMPIAMEMORIA();
  EXPECT_EQ(pasos, 1);
}

}  // namespace
