// The preview's column definitions and the check of a corrected cell.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "platform/runtime/Text.h"
#include "printing/LogicaMostrar.h"

namespace {

// Runs definicionesMostrar and celdaCorregida against tables of expected results. The first pairs
// report columns with table fields; the second turns typed text into the text to store, or refuses
// it. The report columns come from one builder (width 12, two decimals, thousands signs), and
// headings are measured at one unit a character, so expected widths can be counted by hand. The
// cell test sets the global separators and resets them at its end.
COLUMNAINFORME columnaMostrar(const std::string& cabecera, const std::string& tipo, const std::string& alineacion,
                              bool suma = false) {
  COLUMNAINFORME c;
  c.cabecera = cabecera;
  c.tipo = tipo;
  c.alineacion = alineacion;
  c.suma = suma;
  c.ancho = 12;
  c.decimales = 2;
  c.miles = true;
  return c;
}

// One character, one unit: a heading's width is its length.
int porCaracteres(const std::string& t) { return static_cast<int>(Len(t)); }

TEST(LogicaMostrarTest, ReportColumnDefinitions) {
  const std::vector<COLUMNAINFORME> columnas = {
      columnaMostrar("  Nombre largo de la cabecera ", "C", "I"), columnaMostrar("Importe", "N", "D", true),
      columnaMostrar("Fecha", "D", "C"), columnaMostrar("Otra", "C", "X"), columnaMostrar("", "C", "")};
  const std::vector<CAMPOMOSTRAR> campos = {
      {"C1", "C", 5, 0}, {"C2", "C", 32, 0}, {"C3", "C", 10, 0}, {"C4", "C", 3, 0}, {"C5", "C", 4, 0}};
  const COLUMNASDLV d = definicionesMostrar(columnas, campos, porCaracteres);
  // Has to stop the test on a mismatch: the loop below indexes esperados by d's size, and a longer
  // d would read past its five rows.
  ASSERT_EQ(d.size(), 5u);
  struct Esperado {
    const char* simbolo;
    std::uint32_t longitud;
    const char* cabecera;
    int alineacion;
    bool editable;
  };
  // The first heading is trimmed to 27 characters, so 27 + 2 = 29 replaces the field's 5; "Otra"
  // gives 4 + 2 = 6 over 3. "Importe" fits, so its field keeps 32.
  const Esperado esperados[] = {
      {"C1", 29, "Nombre largo de la cabecera", 2, true},  // heading wider than the field: + 2
      {"C2", 32, "Importe", 3, false},                     // summed: read-only
      {"C3", 10, "Fecha", 1, true},                        // "C" centred
      {"C4", 6, "Otra", 1, true},                          // any other code centred
      {"C5", 4, "", 1, true},
  };
  for (std::size_t i = 0; i < d.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d[i].SIMBOLO, esperados[i].simbolo);
    EXPECT_EQ(d[i].TIPO, 2);
    EXPECT_EQ(d[i].LONGITUD, esperados[i].longitud);
    EXPECT_EQ(d[i].CABECERA, esperados[i].cabecera);
    EXPECT_EQ(d[i].ALINEACION, esperados[i].alineacion);
    EXPECT_EQ(d[i].EDICION.has_value(), esperados[i].editable);
  }
}

TEST(LogicaMostrarTest, TheTextViewIsOneReadOnlyColumnOfTheThirdField) {
  const std::vector<CAMPOMOSTRAR> campos = {{"NUMFORM", "N", 2, 0}, {"LINEA", "N", 1, 0}, {"TEXTO", "C", 80, 0}};
  // An empty column list gives the text view: three fields go in and only TEXTO comes out, with
  // its own length and TIPO 1 instead of the 2 of report columns.
  const COLUMNASDLV d = definicionesMostrar({}, campos, porCaracteres);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].SIMBOLO, "TEXTO");
  EXPECT_EQ(d[0].TIPO, 1);
  EXPECT_EQ(d[0].LONGITUD, 80u);
  EXPECT_EQ(d[0].CABECERA, "Texto");
  EXPECT_EQ(d[0].ALINEACION, 2);
  EXPECT_EQ(d[0].edicion(), 5) << "the caller's file is never written";
}

TEST(LogicaMostrarTest, ANumericCellTakesOnlyANumberStoredAsTheRunFormatsIt) {
  GSIGNODECIMAL = ",";
  GSIGNOMILES = ".";
  COLUMNAINFORME miles = columnaMostrar("Importe", "N", "D");
  COLUMNAINFORME sinMiles = miles;
  sinMiles.miles = false;
  COLUMNAINFORME texto = columnaMostrar("Nombre", "C", "I");
  COLUMNAINFORME s = columnaMostrar("Saldo", "S", "D");
  struct Caso {
    const COLUMNAINFORME* c;
    const char* escrito;
    std::optional<std::string> guardado;
  };
  // Accepted "N" values are padded to the column's 12 characters: "1234,5" becomes four blanks and
  // "1.234,50", or five blanks and "1234,50" without thousands signs. An "S" column also demands a
  // number but keeps it as typed.
  const std::vector<Caso> casos = {
      {&miles, "1234,5", "    1.234,50"},
      {&miles, " 1.234,56 ", "    1.234,56"},
      {&miles, "-7", "       -7,00"},
      {&miles, "", "            "},  // 0, shown as the run shows it: blank
      {&miles, "doce", std::nullopt},
      {&miles, "12,3,4", std::nullopt},
      {&miles, "1.2.3", "      123,00"},
      {&miles, ".5", std::nullopt},
      {&miles, "-", std::nullopt},
      {&miles, "1e3", std::nullopt},
      {&sinMiles, "1234,5", "     1234,50"},
      {&s, "3,25", "3,25"},
      {&s, "x", std::nullopt},
      {&texto, "doce", "doce"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.escrito);
    EXPECT_EQ(celdaCorregida(*c.c, c.escrito), c.guardado);
  }
  // The separators are globals, so they would carry over into later tests. The loop uses EXPECT,
  // not ASSERT, so a failed case still reaches this reset.
  resetCoreGlobals();
}

}  // namespace
