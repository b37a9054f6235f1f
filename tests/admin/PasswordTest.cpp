// The checks of the entry password and of the password change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "admin/Password.h"
#include "platform/ui/testing/ScriptedUi.h"

namespace {

using ::testing::ElementsAre;
using Resultado = LOGICAPASSWORD::Resultado;

// A control that records what it was given.
struct EditPrueba : ui::Control {
  // A count and not a flag, so that a test can see the focus given once for each failure, or not
  // at all.
  int focos = 0;
  bool seleccionado = false;
  void SETFOCUS() override { ++focos; }
  bool isSingleLineEdit() const override { return true; }
  // The range is ignored: any selection counts.
  void SETSELECTION(int, int) override { seleccionado = true; }
};

TEST(PasswordTest, TheEntryCheckComparesWhatTheEditShowsWithTheExpectedPasswordUpperCased) {
  struct Caso {
    const char* esperada;
    const char* tecleada;  // as the edit holds it: letters already upper case
    bool acepta;
  };
  // Trailing blanks do not count on the typed side, so "CLAVE   " passes and three blanks equal an
  // empty password. Leading blanks do count: " CLAVE" passes only when the expected password
  // starts with a blank too.
  for (const Caso c : {Caso{"CLAVE", "CLAVE", true}, {"clave", "CLAVE", true}, {"Año1", "AÑO1", true},
                       {"élan", "ÉLAN", true}, {"CLAVE", "CLAVE   ", true}, {"CLAVE", " CLAVE", false},
                       {" CLAVE", " CLAVE", true}, {"", "", true}, {"", "   ", true}, {"", "X", false},
                       {"CLAVE", "CLAV", false}, {"CLAVE", "", false}}) {
    SCOPED_TRACE(std::string(c.esperada) + "|" + c.tecleada);
    // A new ui for each case keeps its error count to that case: one box on a refusal, none on
    // acceptance.
    ui::ScriptedUi ui;
    LOGICAPASSWORD l;
    l.SETUP1(c.esperada);
    EXPECT_EQ(l.CONTROLERRORES(nullptr, c.tecleada), c.acepta ? Resultado::ACEPTA : Resultado::FALLA);
    EXPECT_EQ(ui.count(ui::MessageKind::Error), c.acepta ? 0u : 1u);
  }
}

TEST(PasswordTest, TheEditsTurnLettersToUpperCaseByTheWindows1252Rule) {
  // Some of these letters, such as š, œ and ž, are in Windows-1252 but not in Latin-1, and ÿ has
  // its capital only in the former.
  EXPECT_EQ(MAYUSCULASPASS("abcñçáéíóúüÿšœž1.-"), "ABCÑÇÁÉÍÓÚÜŸŠŒŽ1.-");
  // ß has no capital of its own in that code page, so it stays as one character and does not
  // become "SS".
  EXPECT_EQ(MAYUSCULASPASS("ß"), "ß");
}

TEST(PasswordTest, ThreeFailuresThenTheRightPasswordAccepts) {
  ui::ScriptedUi ui;
  LOGICAPASSWORD l;
  l.SETUP1("secreto");
  EditPrueba edit;
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(l.CONTROLERRORES(nullptr, "MAL", &edit), Resultado::FALLA);
  EXPECT_EQ(l.NFALLOS(), 3);
  // Each of the three failures gives the focus back to the edit, ready for another try.
  EXPECT_EQ(edit.focos, 3);
  EXPECT_TRUE(edit.seleccionado);
  // Three failures do not lock the entry: the right password is still accepted, and no further box
  // appears.
  EXPECT_EQ(l.CONTROLERRORES(nullptr, "SECRETO", &edit), Resultado::ACEPTA);
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("Contraseña errónea", "Contraseña errónea", "Contraseña errónea"));
}

TEST(PasswordTest, TheFourthFailureEndsAfterItsBoxAndLeavesTheFocusAlone) {
  ui::ScriptedUi ui;
  LOGICAPASSWORD l;
  l.SETUP1("secreto");
  // The first three failures are given no edit, so whatever the edit records below can come only
  // from the fourth.
  for (int i = 1; i <= 3; ++i) l.CONTROLERRORES(nullptr, "MAL");
  EditPrueba edit;
  // "SECRETO2" begins with the right password and still fails: the whole text is compared.
  EXPECT_EQ(l.CONTROLERRORES(nullptr, "SECRETO2", &edit), Resultado::TERMINA);
  EXPECT_EQ(ui.count(ui::MessageKind::Error), 4u);
  EXPECT_FALSE(edit.seleccionado);
  EXPECT_EQ(edit.focos, 0);
  // A new set-up counts again from zero.
  l.SETUP1("secreto");
  EXPECT_EQ(l.CONTROLERRORES(nullptr, "MAL"), Resultado::FALLA);
}

TEST(PasswordTest, NoMessageEverHoldsThePassword) {
  ui::ScriptedUi ui;
  LOGICAPASSWORD l;
  l.SETUP1("PALABRA");
  // Every wrong text typed here contains "PALABRA", so the one search below finds the expected
  // password as well as the old and new ones typed.
  l.CONTROLERRORES(nullptr, "OTRAPALABRA");
  LOGICACAMBIAPASSWORD c;
  c.SETUP1("PALABRA");
  // The first call stops at the wrong old password and the second at the new ones that differ, so
  // both error texts are produced.
  c.CONTROLERRORES(nullptr, "OTRAPALABRA", "A", "B");
  c.CONTROLERRORES(nullptr, "PALABRA", "NUEVAPALABRA", "NUEVAPALABRAX");
  for (const std::string& t : ui.texts()) EXPECT_EQ(t.find("PALABRA"), std::string::npos) << t;
}

TEST(PasswordTest, TheChangeChecksInOrder) {
  struct Caso {
    const char* nombre;
    const char* actual;
    const char* antigua;
    const char* nueva;
    const char* repite;
    // No value means that the case must not reach the question, and then no answer is prepared for
    // it.
    std::optional<bool> pregunta;  // the answer to the empty-password question
    bool acepta;
    std::vector<std::string> errores;
  };
  // The first case is wrong in both ways and gets only the message about the old password, which
  // shows that this check comes first and ends the rest. The new ones are compared without
  // trailing blanks, so "" and "  " agree and count as an empty password, which leads to the
  // question.
  const std::vector<Caso> casos{
      {"wrong current and different new ones", "vieja", "OTRA", "A", "B", {}, false,
       {"La contraseña antigua no es correcta"}},
      {"different new ones", "vieja", "VIEJA", "A", "B", {}, false, {"No coinciden las nuevas contraseñas"}},
      {"new ones differing by trailing blanks", "vieja", "VIEJA  ", "NUEVA", "NUEVA   ", {}, true, {}},
      {"both empty, yes", "vieja", "VIEJA", "", "  ", true, true, {}},
      {"both empty, no", "vieja", "VIEJA", "", "", false, false, {}},
      {"empty current left blank", "", "   ", "N", "N", {}, true, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ui::ScriptedUi ui;
    if (c.pregunta) {
      if (*c.pregunta)
        ui.answerYes("¿ Quiere que la entrada sea sin contraseña ?");
      else
        ui.answerNo("No se ha introducido una nueva contraseña.\r\n");
    }
    LOGICACAMBIAPASSWORD l;
    l.SETUP1(c.actual);
    EditPrueba antigua, nueva;
    EXPECT_EQ(l.CONTROLERRORES(nullptr, c.antigua, c.nueva, c.repite, &antigua, &nueva), c.acepta);
    EXPECT_EQ(ui.texts(ui::MessageKind::Error), c.errores);
    if (!c.errores.empty()) {
      // The edit to be corrected is the one selected: the old password's when the message speaks
      // of "antigua", otherwise that of the new one.
      EXPECT_TRUE(c.errores[0].find("antigua") != std::string::npos ? antigua.seleccionado : nueva.seleccionado);
    }
  }
  // The password to keep loses its trailing blanks, in line with the comparison above.
  EXPECT_EQ(LOGICACAMBIAPASSWORD::NUEVA("NUEVA   "), "NUEVA");
}

}  // namespace
