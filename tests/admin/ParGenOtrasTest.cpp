// The other-applications page: the fifteen rows edited as a copy, the
// command chosen with the file dialog, and what reaches "Pargen".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "admin/ParGenDialogo.h"
#include "core/Globals.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/ParametrosPrueba.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using testsupport::RegistroParametro;
using ::testing::ElementsAre;

// Each test may write stored records with guarda, then opens the form on a freshly read GPARGEN,
// edits the OTRAS page and saves. What is checked afterwards comes from the file: guardaYLee reads
// the saved rows back through RPARGEN, and registros looks at the raw records underneath.
class ParGenOtrasTest : public ::testing::Test {
 protected:
  testsupport::ProductoPrueba producto;
  ui::ScriptedUi ui;
  std::string pargen() const { return os::resolve(producto.comun() + "Pargen.dbf"); }
  void guarda(const std::vector<RegistroParametro>& registros) { testsupport::escribeRegistros(pargen(), registros); }
  // GPARGEN is rebuilt and read on each call, so records must be written with guarda before this,
  // not after.
  FORMPARGEN abre() {
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->LEER();
    FORMPARGEN f;
    f.POSTINIT(*GPARGEN, dlvConfDefecto());
    return f;
  }
  // A new RPARGEN replaces the one the form saved into, so the rows returned have really gone
  // through "Pargen" and are not left over in memory.
  RPARGEN::Aplicaciones guardaYLee(FORMPARGEN& f) {
    f.GRABADATOS_(*GPARGEN, dlvConfDefecto());
    GPARGEN = std::make_unique<RPARGEN>();
    return GPARGEN->LEER().OTRASAPLICACIONES();
  }
  // One key can own several records, when its value is too long for one. They come in file order,
  // and an empty result means that the key is not stored.
  std::vector<RegistroParametro> registros(const std::string& clave) {
    std::vector<RegistroParametro> r;
    for (const auto& x : testsupport::leeRegistros(pargen()))
      if (x.etiqueta == clave) r.push_back(x);
    return r;
  }
};

TEST_F(ParGenOtrasTest, IncompleteRowsAreDroppedAndDotsInNamesBecomePoints) {
  guarda({{"OTRAS_3", "Tres·/usr/bin/tres", false}, {"OTRAS_4", "Cuatro·/usr/bin/cuatro", false}});
  FORMPARGEN f = abre();
  // Grid rows count from 1 and the rows read back from 0, so row 5 is leidas[4]. Row 1 has only a
  // name and row 2 only a command, and neither is kept.
  f.OTRAS.GRIDPONVALOR(1, "APLICACION", Value("Sin comando"));
  f.OTRAS.GRIDPONVALOR(2, "COMANDO", Value("/usr/bin/sin-nombre"));
  // The middle dot separates name from command in the stored text, so one inside a name would give
  // three parts on reading. It is saved as a point, and the command loses its trailing blanks.
  f.OTRAS.GRIDPONVALOR(5, "APLICACION", Value("Calc·X"));
  f.OTRAS.GRIDPONVALOR(5, "COMANDO", Value("/usr/bin/calc  "));
  // Removing row 3 empties it without moving the others up: "Cuatro" is still found at leidas[3].
  f.OTRAS.MENOS(3);
  const auto leidas = guardaYLee(f);
  EXPECT_EQ(leidas[0], AplicacionExterna{});
  EXPECT_EQ(leidas[1], AplicacionExterna{});
  EXPECT_EQ(leidas[2], AplicacionExterna{});
  EXPECT_EQ(leidas[3], (AplicacionExterna{"Cuatro", "/usr/bin/cuatro"}));
  EXPECT_EQ(leidas[4], (AplicacionExterna{"Calc.X", "/usr/bin/calc"}));
  EXPECT_THAT(registros("OTRAS_3"), ElementsAre());
}

TEST_F(ParGenOtrasTest, ACommandOfAHundredCharactersIsKeptWholeOverTwoRecords) {
  // Five characters of "/opt/" and 95 more make exactly 100.
  const std::string comando = "/opt/" + std::string(95, 'c');
  FORMPARGEN f = abre();
  f.OTRAS.GRIDPONVALOR(7, "APLICACION", Value("Larga"));
  f.OTRAS.GRIDPONVALOR(7, "COMANDO", Value(comando));
  EXPECT_EQ(guardaYLee(f)[6], (AplicacionExterna{"Larga", comando}));
  const auto r = registros("OTRAS_7");
  ASSERT_EQ(r.size(), 2u);
  // "mas" is set on a record that goes on in the next one and clear on the last.
  EXPECT_TRUE(r[0].mas);
  EXPECT_FALSE(r[1].mas);
}

TEST_F(ParGenOtrasTest, StoredValuesThatDoNotSplitInTwoOpenEmptyAndAreSavedEmpty) {
  // Only a text with exactly one middle dot fills a row: "Sin punto" gives one part and "A·B·C"
  // three.
  guarda({{"OTRAS_1", "Sin punto", false}, {"OTRAS_2", "A·B·C", false}, {"OTRAS_3", "Bien·/bin/bien", false}});
  FORMPARGEN f = abre();
  JTABLA* t = f.OTRAS.TABLA();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->RECCOUNT(), 15);
  t->GOTO(2);
  EXPECT_EQ(t->SYMFIELDGET("APLICACION").toText(), "");
  const auto leidas = guardaYLee(f);
  EXPECT_EQ(leidas[0], AplicacionExterna{});
  EXPECT_EQ(leidas[1], AplicacionExterna{});
  EXPECT_EQ(leidas[2], (AplicacionExterna{"Bien", "/bin/bien"}));
  // An empty row leaves no record at all, so saving also removes the stored text that could not be
  // split.
  EXPECT_THAT(registros("OTRAS_1"), ElementsAre());
  EXPECT_THAT(registros("OTRAS_2"), ElementsAre());
}

TEST_F(ParGenOtrasTest, AFileNameWithTheMiddleDotIsRefusedAndTheCellKeepsItsValue) {
  FORMPARGEN f = abre();
  // The answers are used in order, one for each dialog: a refused name, a cancelled dialog and a
  // good file. The first two both return nothing; the single error box tells them apart.
  ui.answerFile("/home/u/Calc·X").answerFile(std::nullopt).answerFile("/usr/bin/calc");
  EXPECT_EQ(f.OTRAS.GRIDCOMANDO(nullptr), std::nullopt);
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre("El nombre del fichero no puede contener el carácter ·"));
  EXPECT_EQ(f.OTRAS.GRIDCOMANDO(nullptr), std::nullopt);
  EXPECT_EQ(f.OTRAS.GRIDCOMANDO(nullptr), std::optional<std::string>("/usr/bin/calc"));
  EXPECT_EQ(ui.count(ui::MessageKind::Error), 1u);
}

TEST_F(ParGenOtrasTest, TheFileDialogStartsInTheHomeFolder) {
  FORMPARGEN f = abre();
  ui.answerFile(std::nullopt);
  f.OTRAS.GRIDCOMANDO(nullptr);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].kind, ui::MessageKind::FileDialog);
  EXPECT_EQ(ui.messages()[0].caption, "Elige una aplicación");
  // rfind from position 0 finds the folder only at the very start, so this checks that the text
  // begins with it.
  EXPECT_EQ(ui.messages()[0].text.rfind(carpetaInicialComandos(), 0), 0u);
  EXPECT_EQ(carpetaInicialComandos(), std::getenv("HOME") ? std::getenv("HOME") : "/");
}

}  // namespace
