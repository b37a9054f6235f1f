// The caption editor's rules without a window: its rows from the overrides,
// the override text from the edited rows, captions cleaned before storing,
// and headers given back their own names.
#include <gtest/gtest.h>

#include "grid/LogicaDlv.h"
#include "grid/LogicaTrad.h"

namespace {

// The own names are fixed here, before any test writes an override into CABECERA; restoring them
// depends on that order.
COLUMNASDLV definiciones() {
  COLUMNASDLV d(3);
  d[0].SIMBOLO = "CODIGO";
  d[1].SIMBOLO = "NOMBRE";
  d[1].CABECERA = "Nombre";
  d[2].SIMBOLO = "SALDO";
  d[2].CABECERA = "Saldo";
  fijaRotulos(d);
  return d;
}

TEST(LogicaTrad, EditorTableAndDefinitions) {
  const auto defs = definicionesTrad();
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0].CABECERA, "Cabecera");
  EXPECT_EQ(defs[0].edicion(), 5);
  EXPECT_EQ(defs[1].CABECERA, "Cambiar a");
  EXPECT_EQ(defs[1].edicion(), 1);
  EXPECT_EQ(defs[1].LONGITUD, 45u);
  // The 64 X's of the edit picture match the field length of 64 checked below; the two have to
  // change together.
  EXPECT_EQ(defs[1].EDICIONVARIOS.asArray().at(5).asText(), std::string(64, 'X'));
  EXPECT_EQ(estructuraTrad().at(2).asArray().at(3).asNumber(), 64);
}

TEST(LogicaTrad, RowsFromOverrides) {
  auto defs = definiciones();
  // Rows follow the definitions, not the overrides: "OTRO" matches no column and gives no row, and
  // columns without an override get an empty second cell.
  const auto f = filasTrad(defs, {{"SALDO", "Saldo actual"}, {"OTRO", "x"}});
  ASSERT_EQ(f.filas.size(), 3u);
  EXPECT_EQ(f.filas.at(1).asArray().at(1).asText(), "Codigo");
  EXPECT_EQ(f.filas.at(1).asArray().at(2).asText(), "");
  EXPECT_EQ(f.filas.at(3).asArray().at(2).asText(), "Saldo actual");
  EXPECT_EQ(f.conTraduccion, (std::vector<bool>{false, false, true}));
}

TEST(LogicaTrad, OverrideText) {
  const auto defs = definiciones();
  struct Caso {
    const char* nombre;
    std::vector<std::string> nombres;
    std::string texto;
  };
  // A middle dot separates field from caption and a line break separates entries, so neither may
  // survive inside a caption. Blank captions write no line, but one equal to the column's own name
  // is still written.
  const Caso casos[] = {
      {"all empty", {"", "  ", ""}, ""},
      {"trailing blanks dropped, leading kept", {"", "  Razón  ", "Saldo"}, "NOMBRE·  Razón\r\nSALDO·Saldo"},
      {"line breaks removed", {"Có\r\ndigo", "", ""}, "CODIGO·Código"},
      {"middle dot becomes a point", {"a·b", "", ""}, "CODIGO·a.b"},
      {"a tab removed", {"\tx", "", ""}, "CODIGO·x"},
  };
  for (const auto& c : casos) EXPECT_EQ(textoTrad(defs, c.nombres), c.texto) << c.nombre;
}

TEST(LogicaTrad, ClearedOverrideGivesTheOwnNameBack) {
  auto defs = definiciones();
  defs[1].CABECERA = "Razón social";  // overridden
  defs[2].CABECERA = "Importe";       // overridden too, and kept
  // The flags say which columns had an override before editing. Only an empty name with its flag
  // set brings back the own caption, so column 1 keeps its empty CABECERA instead of receiving
  // "Codigo".
  restauraCabeceras(defs, {"", "", "Importe"}, {false, true, true});
  EXPECT_EQ(defs[1].CABECERA, "Nombre");
  EXPECT_EQ(defs[2].CABECERA, "Importe");
  EXPECT_EQ(defs[0].CABECERA, "") << "never overridden: left alone";
}

}  // namespace
