// The "Ajustes" page without its window: the rows of its two lists, the
// position editor's numbers and answer, the font chosen, and the message of
// a save that failed.
#include "printing/LogicaAjustes.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "core/Globals.h"
#include "platform/os/Path.h"
#include "printing/ImpreDat.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Flattens a row to text so that one matcher can cover cells of both kinds; numbers go through
// int, which drops the decimals a double would print.
std::vector<std::string> textosFila(const Array& a) {
  std::vector<std::string> t;
  for (const Value& v : a.items()) t.push_back(v.isNumber() ? std::to_string(static_cast<int>(v.asNumber())) : v.toText());
  return t;
}

TEST(LogicaAjustes, StockFontNames) {
  const auto& n = nombresFuentesImpresion();
  // An ASSERT, since the indexes below reach 15 and would run off a shorter list.
  ASSERT_EQ(n.size(), 16u);
  EXPECT_EQ(n[0], "Courier 8 pts");
  EXPECT_EQ(n[3], "Times Roman 8 pts");
  EXPECT_EQ(n[5], "Times Roman 12 pts");
  EXPECT_EQ(n[7], "Times Roman 18 pts");
  EXPECT_EQ(n[9], "Helvetica 8 pts");
  EXPECT_EQ(n[15], "Sistema 8 pts");
}

// Rows are asked for from 1, while the positions behind them are stored from 0. The records' row
// shows dashes in place of a vertical choice, and its font list has four rows of its own labels.
TEST(LogicaAjustes, DefaultRowsOfBothLists) {
  const AjustesImpresion a;
  EXPECT_THAT(textosFila(filaPosiciones(a, 1)),
              ElementsAre("Título General", "Al principio", "2", "En el centro", "0"));
  EXPECT_THAT(textosFila(filaPosiciones(a, 3)), ElementsAre("Fecha", "Al principio", "3", "A la izquierda", "0"));
  EXPECT_THAT(textosFila(filaPosiciones(a, 4)), ElementsAre("Página", "Al principio", "3", "A la derecha", "0"));
  EXPECT_THAT(textosFila(filaPosiciones(a, 5)), ElementsAre("Registros", "----------", "7", "En el centro", "0"));
  EXPECT_THAT(textosFila(filaFuentes(a, 1)), ElementsAre("Título General", "Times Roman 12 pts", "NO", "NO", "NO"));
  EXPECT_THAT(textosFila(filaFuentes(a, 2)), ElementsAre("Título Trabajo", "Times Roman 18 pts", "SI", "NO", "NO"));
  EXPECT_THAT(textosFila(filaFuentes(a, 3)), ElementsAre("Texto", "Times Roman 8 pts", "NO", "NO", "NO"));
  EXPECT_THAT(textosFila(filaFuentes(a, 4)), ElementsAre("Texto resaltado", "Times Roman 8 pts", "SI", "NO", "NO"));
}

TEST(LogicaAjustes, ListColumns) {
  // Joins the first three cells of each column description with slashes, so a column reads as one
  // string such as "Fila/6/2".
  auto describe = [](const Array& columnas) {
    std::vector<std::string> d;
    for (const Value& c : columnas.items()) {
      const auto t = textosFila(c.asArray());
      d.push_back(t[0] + "/" + t[1] + "/" + t[2]);
    }
    return d;
  };
  EXPECT_THAT(describe(columnasListaPosiciones()),
              ElementsAre("Rótulo/11/0", "Vertical/11/2", "Fila/6/2", "Horizontal/11/2", "Margen/6/2"));
  EXPECT_THAT(describe(columnasListaFuentes()),
              ElementsAre("Rótulo/11/0", "Tipo de letra/18/0", "Negrita/6/2", "Cursiva/6/2", "Subrayado/7/2"));
}

TEST(LogicaAjustes, EditedNumbersFitTheFile) {
  // Numbers stop at 999, so 1000 and 123456 both give 999; text without a number gives 0 instead
  // of an error.
  const std::vector<std::pair<std::string, int>> casos = {
      {"", 0}, {"0", 0}, {"7", 7}, {"012", 12}, {"999", 999}, {"1000", 999}, {"123456", 999}, {"abc", 0}, {" 5", 5},
  };
  for (const auto& [texto, numero] : casos) EXPECT_EQ(numeroEditado(texto), numero) << '"' << texto << '"';
}

// A position must survive the trip to an array and back. The answer is refused, as an empty
// optional, when it has no cells, has three instead of four, holds a code of two letters, or
// brings the row as text instead of a number.
TEST(LogicaAjustes, EditorAnswer) {
  const POSICIONIMPRESION p{'D', 'F', 12, 340};
  const Array a = posicionComoArray(p);
  EXPECT_THAT(textosFila(a), ElementsAre("D", "F", "12", "340"));
  EXPECT_EQ(posicionDeArray(a), p);
  EXPECT_FALSE(posicionDeArray(Array()));
  EXPECT_FALSE(posicionDeArray(Array{Value("D"), Value("F"), Value(1)}));
  EXPECT_FALSE(posicionDeArray(Array{Value("DD"), Value("F"), Value(1), Value(2)}));
  EXPECT_FALSE(posicionDeArray(Array{Value("D"), Value("F"), Value("1"), Value(2)}));
}

TEST(LogicaAjustes, ChosenFontIsNamed) {
  // The two local structs differ in the underline member: fuenteElegida has to accept a choice
  // without one, and then the font equals one made with no underline given.
  struct SinSubrayado {
    std::string face;
    int points;
    bool bold, italic;
  };
  struct ConSubrayado {
    std::string face;
    int points;
    bool bold, italic, underline;
  };
  EXPECT_EQ(fuenteElegida(SinSubrayado{"Arial", 10, true, false}), FUENTEIMPRESION::deCara("Arial", 10, true));
  EXPECT_EQ(fuenteElegida(ConSubrayado{"Arial", 9, false, true, true}),
            FUENTEIMPRESION::deCara("Arial", 9, false, true, true));
}

// The font dialog of a row opens on the row's font: a stock font by the
// face its row shows and its points, the system font (also a stock number
// a damaged file gives) by its name too. A face that is the family the
// dialog lists ("Times") came back as that family's installed name when
// only the size changed.
TEST(LogicaAjustes, FontDialogStartsOnTheRowsFont) {
  // The flags after the stock number are bold, italic and underline, in that order. Number 99 is
  // outside the 16 stock fonts and falls back to "Sistema" at 8 points, keeping its bold.
  const struct {
    FUENTEIMPRESION fuente;
    ui::FontChoice inicial;
  } casos[] = {
      {FUENTEIMPRESION::deStock(3), {"Times Roman", 8}},
      {FUENTEIMPRESION::deStock(7, true), {"Times Roman", 18, true}},
      {FUENTEIMPRESION::deStock(0, false, true, true), {"Courier", 8, false, true, true}},
      {FUENTEIMPRESION::deStock(14), {"Helvetica", 24}},
      {FUENTEIMPRESION::deStock(15), {"Sistema", 8}},
      {FUENTEIMPRESION::deStock(99, true), {"Sistema", 8, true}},
      {FUENTEIMPRESION::deCara("DejaVu Serif", 14, false, true), {"DejaVu Serif", 14, false, true}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(eleccionDeFuente(c.fuente), c.inicial) << c.inicial.face << " " << c.inicial.points;
}

// Points the global common folder at a temporary one, with the closing slash, so that rutaImpreDat
// leads there and no real settings are touched. The globals are reset in TearDown, which runs
// before the folder member is destroyed, so later tests do not inherit a path that is gone.
class GuardaConfiguracionTest : public ::testing::Test {
 protected:
  void SetUp() override { GDIRCOMUN = os::withSlash(comun.path()); }
  void TearDown() override { resetCoreGlobals(); }
  testsupport::TempDir comun;
};

// An empty result means the save worked; reading the file back proves the positions reached the
// disk.
TEST_F(GuardaConfiguracionTest, SavedSilently) {
  AjustesImpresion a;
  a.APOSICIONES[0] = {'I', 'F', 9, 9};
  EXPECT_FALSE(guardaConfiguracion(a, rutaImpreDat()));
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()).posiciones, a.APOSICIONES);
}

// A save that fails says so, with the reason; the file stays as it was.
TEST_F(GuardaConfiguracionTest, AFailedSaveIsTold) {
  // A folder standing where the file should go makes the save fail without relying on permissions,
  // which would not stop a privileged user.
  std::filesystem::create_directory(os::join(comun.path(), "impre.dat"));
  AjustesImpresion a;
  a.APOSICIONES[0] = {'I', 'F', 9, 9};
  const auto mensaje = guardaConfiguracion(a, rutaImpreDat());
  ASSERT_TRUE(mensaje);
  EXPECT_THAT(*mensaje, StartsWith("No se ha podido guardar la configuración de impresión\r\n"));
  EXPECT_THAT(*mensaje, HasSubstr("impre.dat"));
  EXPECT_TRUE(std::filesystem::is_directory(os::join(comun.path(), "impre.dat")));
  // The failed save must also leave the settings in memory as they were edited.
  EXPECT_EQ(a.APOSICIONES[0], (POSICIONIMPRESION{'I', 'F', 9, 9}));
}

}  // namespace
