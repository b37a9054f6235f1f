/*
 * Checks the entry line alone, without a calculator: inserting, deleting, changing the sign and
 * moving the caret. The tables set a text, a caret and a selection, make one edit, then compare
 * the text and the caret. The fixture is needed for its decimal sign, since a typed point is
 * stored as a comma.
 */
#include "calculator/LineaEntrada.h"

#include <gtest/gtest.h>

#include "calculator/Guion.h"

namespace {

using LineaEntradaTest = CalculadoraTest;

TEST_F(LineaEntradaTest, InsertaEnElCursorOSobreLaSeleccion) {
  struct Caso {
    const char* texto;
    long cursor, selDesde, selLargo;
    char32_t c;
    const char* resultado;
    long cursorFinal;
  };
  const Caso casos[] = {
      {"12", 2, 0, 0, U'3', "123", 3},
      {"12", 0, 0, 0, U'3', "312", 1},
      {"12", 1, 0, 0, U'.', "1,2", 2},
      {"1,2", 3, 0, 0, U'.', "1,2", 3},   // one decimal sign only
      {"1,2", 3, 0, 0, U',', "1,2", 3},
      {"1234", 4, 1, 2, U'9', "194", 2},  // replaces "23"
      {"1234", 4, 0, 4, U'5', "5", 1},
      {"", 0, 0, 0, U'0', "0", 1},
  };
  for (const auto& caso : casos) {
    LineaEntrada e;
    e.PONTEXTO(caso.texto);
    // Set after the text, because the caret and the selection are clamped to the text present at
    // that moment.
    e.ponCursor(caso.cursor, caso.selDesde, caso.selLargo);
    e.INSERTA(caso.c);
    EXPECT_EQ(e.texto(), caso.resultado) << caso.texto;
    EXPECT_EQ(e.cursor(), caso.cursorFinal) << caso.texto;
    EXPECT_EQ(e.selLargo(), 0);
  }
}

TEST_F(LineaEntradaTest, BorraCaracter) {
  struct Caso {
    const char* texto;
    long cursor, selDesde, selLargo;
    const char* resultado;
    long cursorFinal;
  };
  const Caso casos[] = {
      {"123", 3, 0, 0, "12", 2},
      {"123", 1, 0, 0, "23", 0},
      {"123", 0, 0, 0, "123", 0},  // nothing before the caret
      {"12345", 5, 1, 3, "15", 1},
      {"", 0, 0, 0, "", 0},
      {"1\u00B72", 2, 0, 0, "12", 1},  // characters, not bytes
  };
  for (const auto& caso : casos) {
    LineaEntrada e;
    e.PONTEXTO(caso.texto);
    e.ponCursor(caso.cursor, caso.selDesde, caso.selLargo);
    e.BORRACARACTER();
    EXPECT_EQ(e.texto(), caso.resultado) << caso.texto;
    EXPECT_EQ(e.cursor(), caso.cursorFinal) << caso.texto;
  }
}

TEST_F(LineaEntradaTest, CambiaSignoYCursores) {
  LineaEntrada e;
  e.PONTEXTO("12");
  e.ponCursor(1);
  e.CAMBIASIGNO();
  EXPECT_EQ(e.texto(), "-12");
  EXPECT_EQ(e.cursor(), 1);  // the caret keeps its place
  // Every minus sign goes, not just the first, so four characters become two.
  e.PONTEXTO("-1-2");
  e.CAMBIASIGNO();
  EXPECT_EQ(e.texto(), "12");
  EXPECT_EQ(e.cursor(), 2);  // clamped to the shorter text

  e.PONTEXTO("123");
  e.ponCursor(1);
  e.INSERTA(U'9');  // remembered at 2
  e.ponCursor(0);
  // RESET returns to the place after the last insertion, 2, while HARDRESET goes to the end of
  // "1923".
  e.RESET();
  EXPECT_EQ(e.cursor(), 2);
  e.HARDRESET();
  EXPECT_EQ(e.cursor(), 4);
  // Caret 99 and selection start 7 both fall back to the length 4, which leaves nothing to select.
  e.ponCursor(99, 7, 99);
  EXPECT_EQ(e.cursor(), 4);
  EXPECT_EQ(e.selDesde(), 4);
  EXPECT_EQ(e.selLargo(), 0);
  e.BORRA();
  EXPECT_EQ(e.texto(), "");
  EXPECT_EQ(e.cursor(), 0);
}

}  // namespace
