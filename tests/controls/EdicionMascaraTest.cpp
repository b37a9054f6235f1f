/*
 * Drives EdicionMascara, an edit guided by a picture, through scripts of keys and checks its text,
 * caret, beeps and stored value. Typing changes the edit's text, and UPDATE_ then commits it to
 * the value; the date keys change the value at once. Most tests hand rows of Fila to pruebaFilas,
 * which sets up a fresh edit for each row, while the rest build the edit by hand to look at one
 * answer or flag. Settings and the insert mode are global, so the fixture resets them around each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "GuionTeclas.h"
#include "controls/EdicionMascara.h"
#include "controls/Globals.h"
#include "core/Globals.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"

namespace {

class EdicionMascaraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();  // decimal ",", thousands "."
    resetCoreGlobals();
    resetControlsGlobals();
    setCentury(true);  // dates "dd/mm/yyyy"
  }
  void TearDown() override {
    resetSettings();
    resetControlsGlobals();
  }
};

Date fecha(int d, int m, int a) { return Date::fromYmd(a, m, d); }

// One row: the edit set up by picture, type and value, the caret (or a
// selection, 0-based start and end exclusive), insert mode or not, a key
// script; then the edit text, the caret, the beeps and, when given, the
// value after the commit.
struct Fila {
  const char* nombre;
  std::string picture;
  char tipo;
  Value inicio;
  // Counts from 1, and one past the last position is allowed: 7 in the six places of 999.99.
  // caretFinal counts the same way.
  int caret;
  // -1 means no selection, and caret is used; from 0 on, the selection wins and caret is ignored.
  int selIni = -1, selFin = -1;
  bool insertar = false;
  // Blanks separate the keys, so a typed blank is <Sp>. Names in angle brackets are special keys,
  // and ^V: pastes the text after it.
  std::string guion;
  std::string texto;
  int caretFinal;
  int pitidos = 0;
  // Left out, the row ends without a commit and the stored value is not looked at.
  std::optional<Value> valor = std::nullopt;
};

void pruebaFilas(const std::vector<Fila>& filas) {
  for (const auto& f : filas) {
    SCOPED_TRACE(f.nombre);
    resetControlsGlobals();
    // Set after the reset: the insert mode is shared by the edits, and <Ins> in one row would
    // otherwise carry over into the next.
    GINSERTAR = f.insertar;
    EdicionMascara m;
    m.TYPE(f.tipo);
    m.PICTURE(f.picture);
    m.VALUE_(f.inicio);
    // The third argument is the caret, counted from 1: selecting 1 to 3 leaves it on position 4,
    // just after the last selected character.
    if (f.selIni >= 0) m.SELECTION(f.selIni, f.selFin, f.selFin + 1);
    else m.CURPOS_(f.caret);
    tecleaGuion(m, f.guion);
    EXPECT_EQ(m.TEXTOEDICION(), f.texto);
    // The text the edit works on and the one its window shows have to agree even before a commit.
    EXPECT_EQ(m.textoVentana(), f.texto);
    EXPECT_EQ(m.CURPOS_(), f.caretFinal);
    EXPECT_EQ(m.pitidos(), f.pitidos);
    if (f.valor) {
      m.UPDATE_();
      const Value& v = m.valor();
      // Decimals such as 578.9 have no exact binary form, so numbers are compared with a margin;
      // the rest, a wrong type included, goes by its debug text.
      if (f.valor->isNumber() && v.isNumber())
        EXPECT_NEAR(v.asNumber(), f.valor->asNumber(), 1e-9);
      else
        EXPECT_EQ(valueToDebugText(v), valueToDebugText(*f.valor));
    }
  }
}

}  // namespace

// Inserting pushes the digits before it to the left, so the caret keeps its place: 5 before the 2
// of " 12,00" gives 152,00 with the caret still on 3. Without a free place, a digit on another
// digit overwrites it, 578 to 518, while one on the comma beeps.
TEST_F(EdicionMascaraTest, NumerosComoEnUnaCalculadora) {
  // Digits fill the integer part first. With 999.99, 5 7 gives " 57,00" and the caret waits on the
  // comma at 4; 8 fills the part and the caret passes to 5, so 9 overwrites the first decimal:
  // 578,90. After the last decimal a digit beeps.
  pruebaFilas({
      {"ejemplo: 5 7 (la parte entera aún tiene sitio)", "999.99", 'N', 0, 1, -1, -1, false, "5 7", " 57,00", 4},
      {"ejemplo: 5 7 8 (parte entera llena)", "999.99", 'N', 0, 1, -1, -1, false, "5 7 8", "578,00", 5},
      {"ejemplo: 9 pasa a los decimales", "999.99", 'N', 0, 1, -1, -1, false, "5 7 8 9", "578,90", 6, 0, 578.9},
      {"la parte entera llena no admite más", "999.99", 'N', 0, 1, -1, -1, false, "5 7 8 9 1 2", "578,91", 7, 1,
       578.91},
      {"miles al teclear", "9,999.99", 'N', 0, 1, -1, -1, false, "1 2 3 4", "1.234,00", 7, 0, 1234},
      {"desde la coma el cero se empuja", "9,999.99", 'N', 0, 6, -1, -1, false, "1", "   01,00", 6, 0, 1},
      {"sin punto decimal", "99999", 'N', 0, 1, -1, -1, false, "1 2 3 4", " 1234", 6, 0, 1234},
      {"sin punto decimal lleno pita", "99999", 'N', 0, 1, -1, -1, false, "1 2 3 4 5 6", "12345", 6, 1, 12345},
      {"tras el último con cero delante", "99999", 'N', 0, 6, -1, -1, false, "1 2 3 4 5", "01234", 6, 1, 1234},
      {"la tecla decimal salta a los decimales", "999.99", 'N', 0, 1, -1, -1, false, ", 5", "  0,50", 6, 0, 0.5},
      {"el punto también", "999.99", 'N', 12, 1, -1, -1, false, ". 2 5", " 12,25", 7, 0, 12.25},
      {"un blanco no hace nada", "999.99", 'N', 12, 1, -1, -1, false, "<Sp>", " 12,00", 1},
      {"una letra pita", "999.99", 'N', 12, 4, -1, -1, false, "a", " 12,00", 4, 1, 12},
      {"insertar entre 1 y 2", "999.99", 'N', 12, 3, -1, -1, true, "5", "152,00", 3, 0, 152},
      {"Insert cambia el modo", "999.99", 'N', 12, 3, -1, -1, false, "<Ins> 5", "152,00", 3, 0, 152},
      {"inserción sin sitio no pisa la coma", "999.99", 'N', 578, 4, -1, -1, true, "1", "578,00", 5, 1, 578},
      {"inserción sin sitio sobre un dígito", "999.99", 'N', 578, 2, -1, -1, true, "1", "518,00", 3, 0, 518},
      {"decimales en inserción empujan", "999.99", 'N', 1.5, 5, -1, -1, true, "7", "  1,75", 6, 0, 1.75},
  });
}

TEST_F(EdicionMascaraTest, SignoMenosYMas) {
  // The minus takes the blank next to the number, even the place of an unused thousands sign: "
  // 123,00" becomes " -123,00". In 1.234,00 no place is free, so the key beeps and changes
  // nothing. Minus is a toggle; plus just removes the sign.
  pruebaFilas({
      {"- pone el signo delante", "999.99", 'N', 45, 1, -1, -1, false, "-", "-45,00", 1, 0, -45},
      {"- otra vez lo quita", "999.99", 'N', 45, 1, -1, -1, false, "- -", " 45,00", 1, 0, 45},
      {"+ quita el signo", "999.99", 'N', -45, 1, -1, -1, false, "+", " 45,00", 1, 0, 45},
      {"+ en positivo no cambia", "999.99", 'N', 45, 1, -1, -1, false, "+", " 45,00", 1, 0, 45},
      {"el signo sigue al teclear", "999.99", 'N', -5, 4, -1, -1, false, "7", "-57,00", 4, 0, -57},
      {"signo delante del separador de miles", "9,999.99", 'N', 123, 1, -1, -1, false, "-", " -123,00", 1, 0,
       -123},
      {"sin sitio para el signo pita", "9,999.99", 'N', 1234, 1, -1, -1, false, "-", "1.234,00", 1, 1, 1234},
  });
}

// A negative number's sign takes one place of the integer part: a digit
// that no longer fits beside it is refused with a beep, never taken by
// dropping the sign or by running on into the decimals.
TEST_F(EdicionMascaraTest, ElSignoNoSePierdeNiSeCorreUnaCifra) {
  const std::string importe = "99,999,999,999.99";
  // In 999.99, - 1 2 fills the integer part as -12 and the caret stays on the comma, so 3 beeps;
  // the decimals are reached with the decimal key. A zero does give way: in 99.99, - 5 gives
  // -5,00.
  pruebaFilas({
      {"miles: la cuarta cifra no cabe con el signo", "9,999.99", 'N', 0, 1, -1, -1, false, "- 1 2 3 4",
       " -123,00", 6, 1, -123},
      {"la tercera cifra no pasa a los decimales", "999.99", 'N', 0, 1, -1, -1, false, "- 1 2 3", "-12,00", 4,
       1, -12},
      {"los decimales, con su tecla", "999.99", 'N', 0, 1, -1, -1, false, "- 1 2 3 , 3", "-12,30", 6, 1, -12.3},
      {"sobrescribir la primera cifra empujaría el signo", "999.99", 'N', -12, 2, -1, -1, false,
       "<Home> <Left> 5", "-12,00", 1, 1, -12},
      {"insertar delante empujaría el signo", "9,999.99", 'N', -123, 4, -1, -1, true, "5", " -123,00", 4, 1,
       -123},
      {"el signo después de llenar tampoco cabe", "999.99", 'N', 0, 1, -1, -1, false, "1 2 3 -", "123,00", 5, 1,
       123},
      {"límite del importe en positivo", importe, 'N', 0, 1, -1, -1, false, "9 9 9 9 9 9 9 9 9 9 9",
       "99.999.999.999,00", 16, 0, 99999999999.0},
      {"límite del importe en negativo", importe, 'N', 0, 1, -1, -1, false, "- 9 9 9 9 9 9 9 9 9 9 9",
       "-9.999.999.999,00", 15, 1, -9999999999.0},
      {"signo en la primera posición: el cero cede", "99.99", 'N', 0, 1, -1, -1, false, "- 5", "-5,00", 3, 0,
       -5},
      {"lo mismo desde la coma", "99.99", 'N', 0, 3, -1, -1, false, "- 5 7", "-5,00", 3, 1, -5},
      {"una letra no quita el cero", "99.99", 'N', 0, 1, -1, -1, false, "- x 5", "-5,00", 3, 1, -5},
      {"un negativo sin coma decimal", "99999", 'N', 0, 1, -1, -1, false, "- 1 2 3 4 5", "-1234", 6, 1, -1234},
  });
}

// "@Z" shows zero as blanks: the entry starts from that zero.
TEST_F(EdicionMascaraTest, LasCifrasDeUnCeroEnBlanco) {
  // From position 1, from the end or with all selected, the first digit lands in the units, not in
  // the decimals. A typed 0 shows as "  0,00" because the text is compared before the commit. A
  // refused letter leaves the blanks, though the caret goes from 1 to 6.
  pruebaFilas({
      {"las cifras llenan la parte entera", "@Z 999.99", 'N', 0, 1, -1, -1, false, "1 2", " 12,00", 4, 0, 12},
      {"la coma pasa a los decimales", "@Z 999.99", 'N', 0, 1, -1, -1, false, ", 5", "  0,50", 6, 0, 0.5},
      {"el cursor al final no lleva a los decimales", "@Z 999.99", 'N', 0, 7, -1, -1, false, "7", "  7,00", 4,
       0, 7},
      {"con todo seleccionado", "@Z 999.99", 'N', 0, 0, 0, 6, false, "3 4", " 34,00", 4, 0, 34},
      {"el signo", "@Z 999.99", 'N', 0, 1, -1, -1, false, "- 5", " -5,00", 4, 0, -5},
      {"con miles", "@Z 9,999.99", 'N', 0, 1, -1, -1, false, "1 2 3 4 , 5", "1.234,50", 8, 0, 1234.5},
      {"pegar", "@Z 999.99", 'N', 0, 1, -1, -1, false, "^V:12,5", " 12,50", 6, 0, 12.5},
      {"una letra no cambia nada", "@Z 999.99", 'N', 0, 1, -1, -1, false, "a", "      ", 6, 1},
      {"el cero tecleado vuelve a ser blanco", "@Z 999.99", 'N', 0, 1, -1, -1, false, "0", "  0,00", 4, 0, 0},
      {"sin decimales", "@Z 99", 'N', 0, 1, -1, -1, false, "5 7", "57", 3, 0, 57},
      {"sin decimales la coma pita y no cambia nada", "@Z 99", 'N', 0, 1, -1, -1, false, ",", "  ", 2, 1},
  });
}

// A pasted number is refused whole when its integer part is wider than the
// edit's: its digits would otherwise run on into the decimals.
TEST_F(EdicionMascaraTest, UnPegadoQueNoCabeSeRechaza) {
  // Places are counted as pasted: 0123 needs four and so does -123, more than the three of 999.99.
  // A refusal beeps once and leaves text and caret as they were. 123,45 fits exactly: its comma
  // arrives when the caret has already passed to the decimals, and does not beep.
  pruebaFilas({
      {"cinco cifras en tres", "999.99", 'N', 0, 1, -1, -1, false, "^V:12345", "  0,00", 1, 1, 0},
      {"con decimales", "999.99", 'N', 7, 1, -1, -1, false, "^V:1234,5", "  7,00", 1, 1, 7},
      {"con puntos de miles", "999.99", 'N', 0, 1, -1, -1, false, "^V:1.234", "  0,00", 1, 1, 0},
      {"el signo ocupa un sitio", "999.99", 'N', 0, 1, -1, -1, false, "^V:-123", "  0,00", 1, 1, 0},
      {"sin coma decimal", "99999", 'N', 0, 1, -1, -1, false, "^V:123456", "    0", 1, 1, 0},
      {"sobre una selección, que se queda", "999.99", 'N', 12, 0, 0, 6, false, "^V:12345", " 12,00", 7, 1, 12},
      {"los ceros de delante también ocupan", "999.99", 'N', 0, 1, -1, -1, false, "^V:0123", "  0,00", 1, 1, 0},
      {"tres cifras caben, y su coma no pita", "999.99", 'N', 0, 1, -1, -1, false, "^V:123,45", "123,45", 7, 0,
       123.45},
      {"negativo que cabe", "999.99", 'N', 0, 1, -1, -1, false, "^V:-12", "-12,00", 4, 0, -12},
  });
}

// <Left> from 3 in 1.234,00 lands on 1, over the thousands sign at 2, and <Home> goes to the first
// digit, not to the blanks before it. <End> goes one past the last position, 9 in eight places.
TEST_F(EdicionMascaraTest, BorrarYMoverElCursor) {
  // A deletion closes up the integer part and formats it again: <BS> after the 2 of 1.234,00
  // leaves "  134,00". A deleted decimal becomes 0 and the others stay, so taking 23,4 out of
  // 123,45 leaves "  1,05". A selection that begins on the comma is refused with a beep.
  pruebaFilas({
      {"Supr en el primer decimal", "99.99", 'N', 12.5, 4, -1, -1, false, "<Del>", "12,00", 4, 0, 12},
      {"Retroceso tras el 2 de 1.234", "9,999.99", 'N', 1234, 4, -1, -1, false, "<BS>", "  134,00", 4, 0, 134},
      {"Retroceso en la posición 1 pita", "999.99", 'N', 123, 1, -1, -1, false, "<BS>", "123,00", 1, 1, 123},
      {"selección de la parte entera a los decimales", "999.99", 'N', 123.45, 0, 1, 5, false, "<Del>",
       "  1,05", 3, 0, 1.05},
      {"selección desde la coma pita", "999.99", 'N', 123.45, 0, 3, 5, false, "<Del>", "123,45", 4, 1,
       123.45},
      {"Supr en un literal no hace nada", "999.99", 'N', 123.45, 4, -1, -1, false, "<Del>", "123,45", 4, 0},
      {"teclear sobre una selección", "999.99", 'N', 123.45, 0, 1, 3, false, "9", " 19,45", 4, 0, 19.45},
      {"Izquierda sobre un número lleno", "9,999.99", 'N', 1234, 7, -1, -1, false, "<Left> <Left>",
       "1.234,00", 4},
      {"Izquierda salta el separador de miles", "9,999.99", 'N', 1234, 3, -1, -1, false, "<Left>", "1.234,00",
       1},
      {"Izquierda con blanco delante", "9,999.99", 'N', 123, 6, -1, -1, false, "<Left>", "  123,00", 5},
      {"Izquierda en 1 se queda", "999.99", 'N', 123, 1, -1, -1, false, "<Left>", "123,00", 1},
      {"Inicio va al primer dígito", "9,999.99", 'N', 123, 6, -1, -1, false, "<Home>", "  123,00", 3},
      {"Fin tras la última posición", "9,999.99", 'N', 123, 3, -1, -1, false, "<End>", "  123,00", 9},
      {"Derecha con blanco delante", "9,999.99", 'N', 123, 3, -1, -1, false, "<Right>", "  123,00", 4},
      {"Derecha al final se queda", "999.99", 'N', 123, 7, -1, -1, false, "<Right>", "123,00", 7},
      {"Esc no toca nada", "999.99", 'N', 123, 2, -1, -1, false, "<Esc>", "123,00", 2},
  });
}

TEST_F(EdicionMascaraTest, PegarYCortar) {
  // Characters that do not belong are dropped from a paste, so 1a2 gives 12, and they beep once
  // between them, however many. In a date the digits step over the bars: 01042006 fills
  // 01/04/2006.
  pruebaFilas({
      {"Ctrl+V con letras en un número", "999.99", 'N', 0, 1, -1, -1, false, "^V:1a2", " 12,00", 4, 1, 12},
      {"un pegado pita una vez como mucho", "999.99", 'N', 0, 1, -1, -1, false, "^V:a1bc2d", " 12,00", 4, 1,
       12},
      {"la coma del pegado salta a los decimales", "999.99", 'N', 0, 1, -1, -1, false, "^V:12,5", " 12,50", 6,
       0, 12.5},
      {"pegar en una fecha", "99/99/9999", 'D', fecha(12, 3, 2005), 1, -1, -1, false, "^V:01042006",
       "01/04/2006", 11, 0, fecha(1, 4, 2006)},
      {"pegar texto", "XXXXX", 'C', "", 1, -1, -1, false, "^V:abcdefg", "abcde", 6, 1, "abcde"},
  });
  EdicionMascara m;
  m.PICTURE("XXXXX");
  m.VALUE_("abcde");
  // Selects "bc". The cut hands it over through portapapeles, closes the gap with blanks at the
  // end and leaves the caret at 2, where the selection began.
  m.SELECTION(1, 3, 4);
  std::string portapapeles;
  tecleaGuion(m, "^X", &portapapeles);
  EXPECT_EQ(portapapeles, "bc");
  EXPECT_EQ(m.TEXTOEDICION(), "ade  ");
  EXPECT_EQ(m.CURPOS_(), 2);
  m.CURPOS_(3);
  EXPECT_FALSE(m.CUT().has_value());  // nothing selected
}

// The literals of an @R picture are shown but not stored: 12-3 commits as "123 ". A logical shows
// the letter as typed, y or t for true and n for false, and a refused key leaves the T or Y that
// stood there.
TEST_F(EdicionMascaraTest, FechasTextosYLogicos) {
  const Date d = fecha(12, 3, 2005);
  // A date keeps its shape: typing overwrites even in insert mode, <Del> blanks the digit and
  // moves on, and on a bar it just moves. Text opens and closes gaps instead, with the blanks at
  // its right end.
  pruebaFilas({
      {"fecha: sobrescribe y salta las barras", "@D", 'D', d, 1, -1, -1, false, "0 1", "01/03/2005", 4, 0,
       fecha(1, 3, 2005)},
      {"fecha: en inserción también sobrescribe", "@D", 'D', d, 1, -1, -1, true, "0 1", "01/03/2005", 4, 0,
       fecha(1, 3, 2005)},
      {"fecha: Supr borra y avanza", "@D", 'D', d, 1, -1, -1, false, "<Del>", " 2/03/2005", 2},
      {"fecha: Supr sobre la barra", "@D", 'D', d, 3, -1, -1, false, "<Del>", "12/03/2005", 4},
      {"fecha: Retroceso al principio pita", "@D", 'D', d, 1, -1, -1, false, "<BS>", "12/03/2005", 1, 1},
      {"fecha: una letra pita", "@D", 'D', d, 1, -1, -1, false, "x", "12/03/2005", 1, 1, d},
      {"texto: sobrescribe", "XXXXX", 'C', "abc", 2, -1, -1, false, "Z", "aZc  ", 3, 0, "aZc  "},
      {"texto: inserta y empuja", "XXXXX", 'C', "abc", 2, -1, -1, true, "Z", "aZbc ", 3, 0, "aZbc "},
      {"texto: tras la última posición pita", "XXXXX", 'C', "abcde", 6, -1, -1, false, "f", "abcde", 6, 1},
      {"texto: Supr cierra el hueco", "XXXXX", 'C', "abcde", 2, -1, -1, false, "<Del>", "acde ", 2},
      {"texto: Retroceso", "XXXXX", 'C', "abcde", 3, -1, -1, false, "<BS>", "acde ", 2},
      {"texto: Fin tras lo escrito", "XXXXX", 'C', "abc", 1, -1, -1, false, "<End>", "abc  ", 4},
      {"texto: teclear sobre una selección", "XXXXX", 'C', "abcde", 0, 1, 3, false, "Z", "aZe  ", 3},
      {"plantilla !: mayúsculas", "!!!", 'C', "", 1, -1, -1, false, "a ñ", "AÑ ", 3, 0, "AÑ "},
      {"función !: mayúsculas", "@! XXX", 'C', "", 1, -1, -1, false, "a b", "AB ", 3},
      {"A no admite dígitos", "AAA", 'C', "", 1, -1, -1, false, "1 á", "á  ", 2, 1},
      {"N: letras y dígitos", "NNN", 'C', "", 1, -1, -1, false, "1 - b", "1b ", 3, 1},
      {"literal de texto se salta", "@R 99-99", 'C', "", 1, -1, -1, false, "1 2 3", "12-3 ", 5, 0, "123 "},
      {"lógico: y es verdadero", "L", 'L', false, 1, -1, -1, false, "y", "y", 2, 0, true},
      {"lógico: t es verdadero", "L", 'L', false, 1, -1, -1, false, "t", "t", 2, 0, true},
      {"lógico: n es falso", "L", 'L', true, 1, -1, -1, false, "n", "n", 2, 0, false},
      {"lógico: x pita", "L", 'L', true, 1, -1, -1, false, "x", "T", 1, 1, true},
      {"sí/no: T no es letra de Y", "Y", 'L', true, 1, -1, -1, false, "t", "Y", 1, 1},
  });
}

TEST_F(EdicionMascaraTest, TeclasDeFecha) {
  const Date d = fecha(31, 1, 2005);
  const Date hoy = Date::today();
  struct Caso { const char* tecla; Date inicio; Date esperada; };
  // Month and year steps take the last day when the month is too short: m on 31/01/2005 gives
  // 28/02/2005. From the empty date +, -, m and a give today, as there is no date to step from.
  for (const auto& c : std::vector<Caso>{
           {"+", d, fecha(1, 2, 2005)}, {"d", d, fecha(1, 2, 2005)}, {"-", d, fecha(30, 1, 2005)},
           {"D", d, fecha(30, 1, 2005)}, {"m", d, fecha(28, 2, 2005)}, {"M", d, fecha(31, 12, 2004)},
           {"a", d, fecha(31, 1, 2006)}, {"A", d, fecha(31, 1, 2004)}, {"*", d, hoy}, {"<Sp>", d, Date{}},
           {"x", d, d}, {"+", Date{}, hoy}, {"-", Date{}, hoy}, {"m", Date{}, hoy}, {"a", Date{}, hoy}}) {
    SCOPED_TRACE(std::string(c.tecla) + " " + DToC(c.inicio));
    EdicionMascara m;
    m.TYPE('D');
    m.PICTURE("@D");
    m.VALUE_(c.inicio);
    tecleaGuion(m, c.tecla);
    EXPECT_EQ(m.TEXTOEDICION(), DToC(c.esperada));
    if (std::string(c.tecla) != "x") {
      // The value changes at once, without a commit.
      EXPECT_EQ(m.valor().toDate(), c.esperada);
      EXPECT_EQ(m.VALUECHANGED, c.esperada != c.inicio);
    }
  }
  // Read-only: the date keys do nothing, and nothing else either.
  EdicionMascara m;
  m.TYPE('D');
  m.PICTURE("@D");
  m.VALUE_(d);
  m.READONLY = true;
  // The event goes straight to DISPATCH because its answer is checked here: Plataforma leaves the
  // key to the platform, and the date stays.
  EventoEdicion e;
  e.tipo = EventoEdicion::Tipo::Caracter;
  e.car = '+';
  EXPECT_EQ(m.DISPATCH(e), RespuestaEdicion::Plataforma);
  EXPECT_EQ(m.valor().toDate(), d);
}

TEST_F(EdicionMascaraTest, ElDespachoDejaAlPlataformaLoQueNoEsSuyo) {
  EdicionMascara m;
  m.TYPE('N');
  m.PICTURE("999.99");
  m.VALUE_(1);
  using T = EventoEdicion::Tipo;
  using R = RespuestaEdicion;
  // Builds one event and returns the edit's answer: Plataforma leaves the key to the platform,
  // Consumido ends it here, and Copiar, Pegar, Cortar or Deshacer name the action asked for.
  auto tecla = [&](T tipo, int k, char32_t c, bool shift, bool ctrl) {
    EventoEdicion e;
    e.tipo = tipo;
    e.tecla = k;
    e.car = c;
    e.shift = shift;
    e.ctrl = ctrl;
    return m.DISPATCH(e);
  };
  EXPECT_EQ(tecla(T::TeclaAbajo, tecla::Izquierda, 0, true, false), R::Plataforma);  // Shift selects
  EXPECT_EQ(tecla(T::TeclaAbajo, tecla::Izquierda, 0, false, true), R::Plataforma);  // Ctrl
  EXPECT_EQ(tecla(T::TeclaAbajo, tecla::Arriba, 0, false, false), R::Plataforma);
  EXPECT_EQ(tecla(T::TeclaAbajo, tecla::Insertar, 0, false, false), R::Plataforma);
  // Control characters arrive as codes: 3, 22, 24 and 26 are Ctrl+C, V, X and Z.
  EXPECT_EQ(tecla(T::Caracter, 0, 3, false, true), R::Copiar);
  EXPECT_EQ(tecla(T::Caracter, 0, 22, false, true), R::Pegar);
  EXPECT_EQ(tecla(T::Caracter, 0, 24, false, true), R::Cortar);
  EXPECT_EQ(tecla(T::Caracter, 0, 26, false, true), R::Deshacer);
  EXPECT_EQ(tecla(T::Pegar, 0, 0, false, false), R::Pegar);
  EXPECT_EQ(tecla(T::Caracter, 0, 13, false, false), R::Consumido);  // Enter as a character
  // With selection off, the same Shift+Left that was handed over above is swallowed, so the
  // platform cannot select with it.
  m.permiteSeleccion = false;
  EXPECT_EQ(tecla(T::TeclaAbajo, tecla::Izquierda, 0, true, false), R::Consumido);
  // No template, or read-only: every key is the platform's.
  EdicionMascara libre;
  EventoEdicion e;
  e.tipo = T::Caracter;
  e.car = 'a';
  EXPECT_EQ(libre.DISPATCH(e), R::Plataforma);
  m.READONLY = true;
  EXPECT_EQ(m.DISPATCH(e), R::Plataforma);
}

TEST_F(EdicionMascaraTest, ElInsertEsUnoParaTodasLasEdiciones) {
  EdicionMascara a, b;
  for (auto* m : {&a, &b}) {
    m->TYPE('N');
    m->PICTURE("999.99");
    m->VALUE_(12);
  }
  // After SetUp the mode is overwrite. <Ins> typed in a changes it for b as well, because the mode
  // is not kept in the edit.
  EXPECT_TRUE(a.modoSobrescribir());
  tecleaGuion(a, "<Ins>");
  EXPECT_FALSE(b.modoSobrescribir());
  // sobrescritura belongs to this one edit, and 2 outranks the shared insert mode.
  b.sobrescritura = 2;  // always overwrite
  EXPECT_TRUE(b.modoSobrescribir());
}

// With "." as the decimal sign the thousands positions are still the
// template's "," characters, and they take the thousands sign ",".
TEST_F(EdicionMascaraTest, SignoDecimalPunto) {
  // The signs exist both as runtime settings and as globals, and the test changes the two together
  // so that they agree.
  setDecimalSign(".");
  setThousandsSign(",");
  GSIGNODECIMAL = ".";
  GSIGNOMILES = ",";
  // The comma key still jumps to the decimals although the comma now groups the thousands; the
  // edit puts the thousands signs in by itself, as 1 2 3 4 giving 1,234.00 shows.
  pruebaFilas({
      {"miles al teclear", "9,999.99", 'N', 0, 1, -1, -1, false, "1 2 3 4", "1,234.00", 7, 0, 1234},
      {"la coma también salta a los decimales", "9,999.99", 'N', 12, 1, -1, -1, false, ", 5", "   12.50", 8, 0,
       12.5},
      {"Retroceso cierra los miles", "9,999.99", 'N', 1234, 4, -1, -1, false, "<BS>", "  134.00", 4, 0, 134},
      {"pegar con el punto decimal", "9,999.99", 'N', 0, 1, -1, -1, false, "^V:12.5", "   12.50", 8, 0,
       12.5},
  });
}

// A number written into the edit (the calculator's "Grabar", a dialog) that
// its picture cannot show is refused there, with a message, and the edit
// keeps its value; one that comes from the data stays the value and never
// reads back as 0.
TEST_F(EdicionMascaraTest, ElNumeroQueNoCabeSeRechazaDondeSeEscribe) {
  struct Caso {
    const char* nombre;
    std::string picture;  // empty: the entry number's FIELDSPEC, N 7
    double inicio;
    std::string escrito;
    double valor;
    std::string texto;
    bool aviso;
  };
  const std::string importe = "99,999,999,999.99";
  // The sign needs a place too: N 7 takes 1234567 but not -1234567, and the amount picture takes
  // -9999999999,99 but not -10000000000, which has eleven digits and a sign for eleven places.
  for (const auto& c : std::vector<Caso>{
           {"número de asiento de la calculadora", "", 5, "12345678901", 5, "      5", true},
           {"número de asiento que cabe", "", 5, "1234567", 1234567, "1234567", false},
           {"negativo que no cabe por el signo", "", 5, "-1234567", 5, "      5", true},
           {"con decimales", "999.99", 1, "1000", 1, "  1,00", true},
           {"con decimales, el mayor que cabe", "999.99", 1, "999,99", 999.99, "999,99", false},
           {"en blanco si es cero", "@Z 9999999", 0, "12345678901", 0, "       ", true},
           {"importe negativo fuera del límite", importe, 0, "-10000000000", 0, "             0,00", true},
           {"importe negativo en el límite", importe, 0, "-9999999999,99", -9999999999.99, "-9.999.999.999,99",
            false},
       }) {
    SCOPED_TRACE(c.nombre);
    // Created anew for each row, so that its list of errors holds this row's messages alone.
    ui::ScriptedUi pantalla;
    EdicionMascara m;
    if (c.picture.empty()) {
      m.FIELDSPEC(std::make_shared<FIELDSPEC>("CTMP", 'N', 7, 0));
    } else {
      m.TYPE('N');
      m.PICTURE(c.picture);
    }
    m.VALUE_(c.inicio);
    // VALUE_ is the way in from the data, and TEXTVALUE the one for written text, which may
    // refuse. After a refusal the value, the text, the window and what TEXTVALUE reads back all
    // still give the starting number.
    m.TEXTVALUE(c.escrito);
    EXPECT_NEAR(m.valor().asNumber(), c.valor, 1e-9);
    EXPECT_EQ(m.TEXTOEDICION(), c.texto);
    EXPECT_EQ(m.textoVentana(), c.texto);
    EXPECT_NEAR(textNumber(m.TEXTVALUE()), c.valor, 1e-9);
    EXPECT_EQ(m.VALUECHANGED, !c.aviso);
    EXPECT_EQ(pantalla.texts(ui::MessageKind::Error),
              c.aviso ? std::vector<std::string>{"El número no cabe en este campo"} : std::vector<std::string>{});
  }
  // From the data: the value stays, the user is told, the commit keeps it.
  ui::ScriptedUi pantalla;
  EdicionMascara m;
  m.FIELDSPEC(std::make_shared<FIELDSPEC>("CTMP", 'N', 7, 0));
  // Eleven digits in seven places: the edit shows seven asterisks while TEXTVALUE still gives the
  // number in full. UPDATE_ must not read the asterisks back as a value, or a commit without any
  // typing would lose the number. One message is expected for the whole sequence.
  m.VALUE_(12345678901.0);
  EXPECT_EQ(m.TEXTOEDICION(), "*******");
  EXPECT_EQ(m.TEXTVALUE(), "12345678901");
  m.UPDATE_();
  EXPECT_EQ(m.valor().asNumber(), 12345678901.0);
  EXPECT_EQ(pantalla.texts(ui::MessageKind::Error), std::vector<std::string>{"El número no cabe en este campo"});
}

// A typed text that is no date (31/02/2024, month 13, a date half rubbed
// out) reads as the empty date, before the commit and after it, and never
// as the date it was typed over nor any other: whoever reads the edit
// refuses the empty date or stores it, but never uses a date the user did
// not choose.
TEST_F(EdicionMascaraTest, UnaFechaImposibleSeLeeComoLaFechaVaciaNuncaComoOtra) {
  const Date antes = fecha(10, 2, 2024);
  const std::string vacia = DToC(Date{});
  struct Caso {
    const char* nombre;
    std::string guion;
    int selIni, selFin;
    std::string tecleado;
    Date valor;
  };
  // Digits are accepted one by one, so 31/02/2024 can stand in the edit without a beep; the date
  // as a whole is judged when it is read. <Del> blanks a digit and steps on, so two of them empty
  // the day.
  for (const auto& c : std::vector<Caso>{
           {"31 de febrero", "3 1", -1, -1, "31/02/2024", Date{}},
           {"29 de febrero de un bisiesto", "2 9", -1, -1, "29/02/2024", fecha(29, 2, 2024)},
           {"mes 13", "<Right> <Right> 1 3", -1, -1, "10/13/2024", Date{}},
           {"medio borrada", "<Del> <Del>", -1, -1, "  /02/2024", Date{}},
           {"vaciada por el usuario", "<Del>", 0, 10, "  /  /    ", Date{}},
       }) {
    SCOPED_TRACE(c.nombre);
    EdicionMascara m;
    m.FIELDSPEC(std::make_shared<D8>());
    m.TEXTVALUE(DToC(antes));
    if (c.selIni >= 0) m.SELECTION(c.selIni, c.selFin, c.selFin + 1);
    else m.CURPOS_(1);
    tecleaGuion(m, c.guion);
    EXPECT_EQ(m.TEXTOEDICION(), c.tecleado);
    // TEXTOEDICION keeps what was typed while TEXTVALUE reads it as a date: 31/02/2024 in the
    // first, the empty date in the second.
    EXPECT_EQ(m.TEXTVALUE(), DToC(c.valor));  // before the commit too
    m.UPDATE_();
    EXPECT_EQ(m.valor().toDate(), c.valor);
    EXPECT_EQ(m.TEXTVALUE(), DToC(c.valor));
    // The commit shows what it stored: the empty date shows blank.
    EXPECT_EQ(m.textoVentana(), c.valor.isEmpty() ? vacia : c.tecleado);
    EXPECT_EQ(m.pitidos(), 0);
    // The commit leaves MODIFIED down but VALUECHANGED up, so the two flags cannot stand in for
    // each other.
    EXPECT_FALSE(m.MODIFIED);
    EXPECT_TRUE(m.VALUECHANGED);
  }
}

// A click in the blanks that fill a text edit's template put the caret
// there, and the name typed next was stored after those blanks ("Siete" as
// 49 blanks and "Siete"). Past the typed text the caret now stops right
// after it, as in an edit without a template; before it, and in numbers and
// dates, it stays where the click put it.
TEST_F(EdicionMascaraTest, UnClicTrasElTextoDejaElCursorJuntoAlTexto) {
  struct Caso {
    const char* nombre;
    std::shared_ptr<const FIELDSPEC> fs;
    std::string picture;  // over the field specification's, when given
    Value valor;
    // Where the mouse put the caret, from 1; in the 64 places of C64, 65 is past the last.
    int clic;
    int caret;
  };
  // The text ends at its last character that is no blank, so the blank inside "Casa Pepe" counts
  // and the caret stops at 10. A full text of 64 allows 65. With @R 999-999 the 123 ends before
  // the literal at 4, and the caret goes over it to 5, the next place that takes a character.
  for (const auto& c : std::vector<Caso>{
           {"nombre vacío, clic en medio", std::make_shared<C64>(), "", std::string(), 50, 1},
           {"nombre vacío, clic al final", std::make_shared<C64>(), "", std::string(), 65, 1},
           {"tras lo escrito", std::make_shared<C64>(), "", std::string("Siete"), 30, 6},
           {"dentro de lo escrito", std::make_shared<C64>(), "", std::string("Siete"), 3, 3},
           {"justo tras lo escrito", std::make_shared<C64>(), "", std::string("Siete"), 6, 6},
           {"con un blanco dentro", std::make_shared<C64>(), "", std::string("Casa Pepe"), 40, 10},
           {"lleno", std::make_shared<C64>(), "", std::string(64, 'x'), 65, 65},
           {"con literales, vacío", std::make_shared<C64>(), "@R 999-999", std::string(), 7, 1},
           {"con literales, tras el literal", std::make_shared<C64>(), "@R 999-999", std::string("123"), 7, 5},
           {"número: donde el clic", std::make_shared<FE3N>(), "", 7.0, 1, 1},
           {"fecha: donde el clic", std::make_shared<D8>(), "", Value(Date{}), 7, 7},
       }) {
    SCOPED_TRACE(c.nombre);
    EdicionMascara m;
    m.FIELDSPEC(c.fs);
    if (!c.picture.empty()) m.PICTURE(c.picture);
    m.VALUE_(c.valor);
    m.clicDelRaton(c.clic);
    EXPECT_EQ(m.CURPOS_(), c.caret);
  }
  // Typed after the click, the name starts at the first position.
  EdicionMascara m;
  m.FIELDSPEC(std::make_shared<C64>());
  // No value was set, so the edit is empty and the click on 50 has to bring the caret back to 1.
  m.clicDelRaton(50);
  tecleaGuion(m, "S i e t e");
  m.UPDATE_();
  EXPECT_EQ(m.valor().asText(), PadR("Siete", 64));
}

// Days, copy counts and company numbers are never negative: "-" is refused
// with a beep, so the digits after it are taken and saved, instead of a
// lone "-" that blocks them and saves 0. Amounts keep their sign.
TEST_F(EdicionMascaraTest, UnCampoSinNegativosRechazaElMenos) {
  struct Caso {
    const char* nombre;
    std::shared_ptr<const FIELDSPEC> fs;
    std::string guion;
    int pitidos;
    double valor;
  } casos[] = {
      {"dos cifras, -7", std::make_shared<FE2N>(), "- 7", 1, 7},
      {"dos cifras sin blanco, -5", std::make_shared<FE2N0>(), "- 5", 1, 5},
      {"número de empresa, -0", std::make_shared<FE3N>(), "- 0", 1, 0},
      {"número de empresa, - 1 2", std::make_shared<FE3N>(), "- 1 2", 1, 12},
      {"pegado", std::make_shared<FE2N>(), "^V:-7", 1, 7},
      {"un número cualquiera lo admite", std::make_shared<FE8N>(), "- 5", 0, -5},
  };
  // The field specification decides: FE2N refuses the minus and stores 7, FE8N takes it and stores
  // -5. A pasted -7 loses its minus with one beep and keeps the 7, unlike a number too wide, which
  // is refused whole.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    resetControlsGlobals();
    EdicionMascara m;
    m.FIELDSPEC(c.fs);
    m.CURPOS_(1);
    tecleaGuion(m, c.guion);
    EXPECT_EQ(m.pitidos(), c.pitidos);
    // The text may hold a minus just when the expected value is below zero. A lone one left behind
    // shows up here even where the value would not tell, as in - 0.
    EXPECT_EQ(m.TEXTOEDICION().find('-') != std::string::npos, c.valor < 0) << m.TEXTOEDICION();
    m.UPDATE_();
    EXPECT_EQ(m.valor().toNumber(), c.valor);
  }
}
