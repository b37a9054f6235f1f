// In-place editing over a JTABLA: when an edit starts, each edit kind, the
// endings and where the cell cursor goes.
#include <gtest/gtest.h>

#include "FalsosGrid.h"
#include "grid/TeclasGrid.h"
#include "platform/runtime/Text.h"

namespace {

// A grid of twenty records with three columns, of which NOMBRE opens the masked edit. MARCA is not
// a field of the table: the owner supplies its value through COLUMNA, so every reread of a row
// leaves a call in the record.
class EdicionGrid : public ::testing::Test {
 protected:
  PropietarioFalso propietario;
  VistaFalsa vista;
  COLUMNASDLV defs = definicionesBasicas();
  std::unique_ptr<DataServer> servidor = tablaMemoria(20);
  ModeloGrid grid{propietario, vista};

  void SetUp() override {
    // Lets the view pass the focus back to the grid as the real control would.
    vista.grid = &grid;
    CLDLVCOLUMNA marca;
    marca.SIMBOLO = "MARCA";
    marca.TIPO = 8;
    marca.LONGITUD = 3;
    marca.ALINEACION = 4;
    defs.push_back(marca);
    propietario.columna = [](const std::string&) { return Value(true); };
    defs[0].EDICION = 1;
    grid.SETUP(servidor.get(), defs, {}, 60, 2);
    grid.SIEDITABLE = true;
    grid.SETUPSIZE(200);
    grid.FILAACTUAL = 2;
    // Setting up reads the page and records calls, so they are dropped for the tests to count from
    // zero.
    propietario.llamadas.clear();
  }
  void teclea(int c) { grid.CARACTER(c); }
};

// Three things are needed: an editable grid, an existing active column and an edit kind that works
// in place. Kind 5 makes SIEDITABLEAUTOMATICO turn editing on, yet it does not make the cell
// editable here. Column 4 is past the three shown.
TEST_F(EdicionGrid, EditableOnlyWithACellAndAnEditKind) {
  EXPECT_TRUE(grid.SICOLEDITABLE());
  grid.COLUMNAACTIVA = 2;
  EXPECT_FALSE(grid.SICOLEDITABLE()) << "no edit kind";
  defs[1].EDICION = 5;
  EXPECT_FALSE(grid.SICOLEDITABLE());
  grid.COLUMNAACTIVA = 4;
  EXPECT_FALSE(grid.SICOLEDITABLE());
  grid.COLUMNAACTIVA = 1;
  grid.SIEDITABLE = false;
  EXPECT_FALSE(grid.SICOLEDITABLE());
}

TEST_F(EdicionGrid, KeysOnACellWithoutAnEditKindGoToTheOwner) {
  grid.COLUMNAACTIVA = 2;
  propietario.conTeclaPulsada = true;
  grid.TECLA(VK_RETURN, false, false);
  teclea('x');
  // The typed character is followed by the record number and the field of the current cell.
  EXPECT_EQ(propietario.llamadas, (std::vector<std::string>{"GRIDTECLACONTROL 13", "GRIDTECLAPULSADA 120 2 IMPORTE"}));
  EXPECT_FALSE(grid.SIEDITANDO);
}

// With all columns hidden the owner still gets a cell, made of record 0 and an empty field name,
// which is why the expected text ends in a space.
TEST_F(EdicionGrid, WithNoCellTheKeyGoesToTheOwnerWithRecordZero) {
  propietario.conTeclaPulsada = true;
  grid.BORRACOLUMNA(1);
  grid.BORRACOLUMNA(2);
  grid.BORRACOLUMNA(3);
  teclea('q');
  EXPECT_EQ(propietario.llamadas, (std::vector<std::string>{"GRIDTECLAPULSADA 113 0 "}));
}

// The character that starts the edit travels in tecla, apart from the cell's present text. The
// editor sits one pixel inside the cell: row 2 starts at 36, so y is 37, and the height is 18 less
// 2. ULTIMATECLA is back at 0 once the key has been handed over.
TEST_F(EdicionGrid, TypingOpensTheMaskedEditWithTheCharacter) {
  teclea('7');
  ASSERT_EQ(vista.editores.size(), 1u);
  const EDITORCELDA& e = vista.editores[0];
  EXPECT_EQ(e.tipo, 1);
  EXPECT_EQ(e.tecla, '7');
  EXPECT_EQ(RTrim(e.texto), "R2");
  EXPECT_EQ(e.x, 1);
  EXPECT_EQ(e.y, 18 + 18 + 1);
  EXPECT_EQ(e.alto, 18 - 2);
  EXPECT_TRUE(grid.SIEDITANDO);
  EXPECT_EQ(grid.ULTIMATECLA, 0);
}

// The movement codes are 0 stay, 1 up, 2 down, 3 next cell and 4 previous cell. Keeping the value
// and moving are separate: Esc hands nothing over but still goes to the next cell. Shift+Tab on
// the first column stays where it is.
TEST_F(EdicionGrid, EndingsOfAnEditAndTheirMoves) {
  struct Caso {
    const char* que;
    bool conservar;
    int movimiento;
    int fila, columna;
    bool entregado;
  };
  const Caso casos[] = {
      {"Enter", true, 3, 2, 2, true},  {"Tab", true, 3, 2, 2, true},     {"Down", true, 2, 3, 1, true},
      {"Up", true, 1, 1, 1, true},     {"Shift+Tab", true, 4, 2, 1, true}, {"Esc", false, 3, 2, 2, false},
      {"focus lost", false, 0, 2, 1, false},
  };
  for (const Caso& c : casos) {
    // Each case moves the cursor, so row, column, server and page are put back before the next
    // one. The calls are cleared after the refresh so that the delivered value, if there is one,
    // comes first.
    grid.FILAACTUAL = 2;
    grid.COLUMNAACTIVA = 1;
    servidor->GOTO(2);
    grid.REFRESH(3);
    propietario.llamadas.clear();
    grid.TECLA(VK_RETURN, false, false);
    ASSERT_TRUE(vista.editorAbierto) << c.que;
    // Stands for what the user left in the editor; FINEDICION collects it from the view.
    vista.valor = Value("NUEVO");
    grid.FINEDICION(c.conservar, c.movimiento);
    EXPECT_FALSE(vista.editorAbierto) << c.que;
    EXPECT_FALSE(grid.SIEDITANDO) << c.que;
    EXPECT_EQ(grid.FILAACTUAL, c.fila) << c.que;
    EXPECT_EQ(grid.COLUMNAACTIVA, c.columna) << c.que;
    EXPECT_EQ(!propietario.llamadas.empty() && propietario.llamadas[0] == "GRIDPONVALOR 2 NOMBRE NUEVO", c.entregado)
        << c.que;
  }
}

TEST_F(EdicionGrid, TabOnTheLastColumnGoesToTheNextRow) {
  defs[2].EDICION = 1;
  grid.COLUMNAACTIVA = 3;
  grid.TECLA(VK_RETURN, false, false);
  vista.valor = Value(false);
  grid.FINEDICION(true, 3);
  EXPECT_EQ(grid.COLUMNAACTIVA, 1);
  EXPECT_EQ(grid.FILAACTUAL, 3);
}

// The owner may choose the next cell while it is receiving the value, and its choice replaces the
// movement given to FINEDICION: the first edit asks for down, yet the cursor stays on row 2 and
// goes to IMPORTE. The second argument of DIREDICIONSALTAA set to true also moves to the next row.
TEST_F(EdicionGrid, TheOwnerChoosesTheNextCellByField) {
  propietario.ponValor = [&](const std::string&, long, const std::string&, const Value&) {
    grid.DIREDICIONSALTAA("IMPORTE", false);
  };
  grid.TECLA(VK_RETURN, false, false);
  vista.valor = Value("X");
  grid.FINEDICION(true, 2);
  EXPECT_EQ(grid.FILAACTUAL, 2);
  EXPECT_EQ(grid.COLUMNAACTIVA, 2);
  EXPECT_EQ(grid.DIREDICION, 0) << "a jump leaves DIREDICION at 0";
  propietario.ponValor = [&](const std::string&, long, const std::string&, const Value&) {
    grid.DIREDICIONSALTAA("NOMBRE", true);
  };
  grid.COLUMNAACTIVA = 1;
  grid.TECLA(VK_RETURN, false, false);
  grid.FINEDICION(true, 3);
  EXPECT_EQ(grid.FILAACTUAL, 3);
  EXPECT_EQ(grid.COLUMNAACTIVA, 1);
  propietario.ponValor = [&](const std::string&, long, const std::string&, const Value&) {
    grid.DIREDICIONSALTAA("NOESTA", true);
  };
  grid.TECLA(VK_RETURN, false, false);
  grid.FINEDICION(true, 3);
  EXPECT_EQ(grid.FILAACTUAL, 3) << "a field not shown: the cursor stays";
  EXPECT_EQ(grid.COLUMNAACTIVA, 1);
}

// Kind 3 opens no editor. The value is read, turned over and handed on at once, and the row is
// then read again. The owner keeps answering true, so each turn hands .F. whichever key started
// it.
TEST_F(EdicionGrid, ACheckBoxTurnsOverAndTheRowIsReread) {
  defs[2].EDICION = 3;
  grid.COLUMNAACTIVA = 3;
  for (int tecla : {13, 32}) {
    propietario.llamadas.clear();
    if (tecla == 13)
      grid.TECLA(VK_RETURN, false, false);
    else
      teclea(tecla);
    EXPECT_EQ(propietario.llamadas,
              (std::vector<std::string>{"GRIDPONVALOR 2 MARCA .F.", "COLUMNA MARCA"}));
    EXPECT_FALSE(grid.SIEDITANDO);
  }
  propietario.llamadas.clear();
  // A letter left over from earlier typing must not be taken as the key of an edit started with
  // the mouse.
  grid.ULTIMATECLA = 'z';
  grid.DOBLECLIC(1, 130, 18 + 18 + 5);
  EXPECT_EQ(propietario.llamadas.front(), "GRIDPONVALOR 2 MARCA .F.");
}

TEST_F(EdicionGrid, ADoubleClickStartsWithNoKey) {
  grid.ULTIMATECLA = '5';
  grid.DOBLECLIC(1, 10, 18 + 18 + 5);
  ASSERT_EQ(vista.editores.size(), 1u);
  EXPECT_EQ(vista.editores[0].tecla, 0);
}

// An answer of false from GRIDSIEDITAMOS stops the edit before an editor opens; with no answer the
// edit goes on. The refused Enter is then offered to GRIDTECLACONTROL, and the cursor moves to the
// next cell unless the owner says it has used the key.
TEST_F(EdicionGrid, AVetoPassesTheKeyOn) {
  propietario.veto = false;
  grid.TECLA(VK_RETURN, false, false);
  EXPECT_EQ(grid.COLUMNAACTIVA, 2) << "no GRIDTECLACONTROL: the next cell";
  EXPECT_TRUE(vista.editores.empty());
  EXPECT_FALSE(grid.SIEDITANDO);
  grid.COLUMNAACTIVA = 1;
  propietario.conTeclaControl = true;
  propietario.llamadas.clear();
  grid.TECLA(VK_RETURN, false, false);
  EXPECT_EQ(grid.COLUMNAACTIVA, 1);
  EXPECT_EQ(propietario.llamadas, (std::vector<std::string>{"GRIDTECLACONTROL 13"}));
}

// For kind 4, EDICIONVARIOS names the operation that the owner runs with the typed key, 107 for k.
// A value returned is handed on at once, while NIL leaves the edit open until STOPEDIT. Kind 6
// calls GRIDBUSCAR, which leaves storing the result to the owner.
TEST_F(EdicionGrid, TheOwnersOperationAndLookUp) {
  defs[0].EDICION = 4;
  defs[0].EDICIONVARIOS = Value("ELIGE");
  teclea('k');
  EXPECT_EQ(propietario.llamadas, (std::vector<std::string>{"ELIGE 107"}));
  EXPECT_TRUE(grid.SIEDITANDO) << "NIL opens nothing and hands nothing";
  grid.STOPEDIT();
  EXPECT_FALSE(grid.SIEDITANDO);
  propietario.valorOperacion = Value("ZZ");
  propietario.llamadas.clear();
  teclea('k');
  EXPECT_EQ(propietario.llamadas[1], "GRIDPONVALOR 2 NOMBRE ZZ");
  defs[0].EDICION = 6;
  propietario.llamadas.clear();
  teclea('k');
  EXPECT_EQ(propietario.llamadas, (std::vector<std::string>{"GRIDBUSCAR 2 NOMBRE", "COLUMNA MARCA"}))
      << "nothing handed on after the look-up; the row is reread";
  EXPECT_FALSE(grid.SIEDITANDO);
}

// Each pair is the text shown and the value stored. Opened with Enter, the list gets the field's
// value R2 to stand on; opened with a letter it gets the letter and a NIL value.
TEST_F(EdicionGrid, TheListOpensOnTheFieldsValueOrWithTheTypedLetter) {
  defs[0].EDICION = 2;
  defs[0].EDICIONVARIOS = Value(Array{Value(Array{Value("Dos"), Value("R2")}), Value(Array{Value("Uno"), Value("R1")})});
  grid.TECLA(VK_RETURN, false, false);
  ASSERT_EQ(vista.editores.size(), 1u);
  EXPECT_EQ(vista.editores[0].pares.size(), 2u);
  EXPECT_EQ(RTrim(vista.editores[0].valor.toText()), "R2");
  EXPECT_EQ(vista.editores[0].x, -1);
  vista.valor.reset();
  grid.STOPEDIT(true);
  EXPECT_TRUE(propietario.llamadas.empty() || propietario.llamadas[0].rfind("GRIDPONVALOR", 0) != 0)
      << "no pair chosen: nothing handed";
  teclea('u');
  EXPECT_EQ(vista.editores[1].tecla, 'u');
  EXPECT_TRUE(vista.editores[1].valor.isNil());
}

// The click ends the edit before the cursor moves, so the value goes to record 2 and not to the
// row clicked. The press at 93 is 75 below the header, in the fifth row. Ending the edit again
// later must do nothing.
TEST_F(EdicionGrid, AClickOnTheGridKeepsTheTypedValue) {
  grid.TECLA(VK_RETURN, false, false);
  vista.valor = Value("CLIC");
  grid.PULSABOTON(1, 10, 18 + 18 * 4 + 3);
  EXPECT_EQ(propietario.llamadas.front(), "GRIDPONVALOR 2 NOMBRE CLIC");
  EXPECT_EQ(grid.FILAACTUAL, 5);
  grid.FINEDICION(false, 0);  // the editor's own focus message, late
  EXPECT_EQ(grid.FILAACTUAL, 5);
}

// Opening the editor takes the focus from the grid, so the first loss belongs to the opening and
// is ignored. The second is a real one: it closes the edit and keeps the value.
TEST_F(EdicionGrid, LosingTheFocusToTheNewEditorGoesOn) {
  grid.TECLA(VK_RETURN, false, false);
  grid.FOCO(false);
  EXPECT_TRUE(grid.SIEDITANDO);
  vista.valor = Value("FOCO");
  grid.FOCO(false);
  EXPECT_FALSE(grid.SIEDITANDO);
  EXPECT_EQ(propietario.llamadas.front(), "GRIDPONVALOR 2 NOMBRE FOCO");
}

TEST_F(EdicionGrid, ClicksOnRowsAndHeaders) {
  grid.SIEDITABLE = false;
  propietario.conBotonDerecho = true;
  propietario.conCambiaOrden = true;
  propietario.conDobleClic = true;
  // The server is placed away from the current row so that a press which moves it can be told from
  // one which does not.
  servidor->GOTO(9);
  grid.PULSABOTON(1, 10, 18 + 18 * 3 + 2);
  EXPECT_EQ(grid.FILAACTUAL, 4);
  EXPECT_EQ(servidor->RECNO(), 9) << "the left button does not move the server";
  grid.PULSABOTON(2, 5000, 18 + 18 * 5 + 2);
  EXPECT_EQ(grid.FILAACTUAL, 6);
  EXPECT_EQ(grid.COLUMNAACTIVA, 1) << "right of the last column: the active column stays";
  EXPECT_EQ(servidor->RECNO(), 6) << "the right button moves it before telling the owner";
  grid.PULSABOTON(2, 100, 17);
  grid.PULSABOTON(2, 100, 18);
  grid.PULSABOTON(2, 5000, 5);
  EXPECT_EQ(propietario.llamadas,
            (std::vector<std::string>{"GRIDBOTONDERECHO", "GRIDCOLBOTONDERECHO 2", "GRIDCOLBOTONDERECHO 2"}))
      << "17 and 18 from the top are the header for a press; right of the last column reaches nobody";
  propietario.llamadas.clear();
  grid.DOBLECLIC(1, 100, 16);
  // The count includes the calls of the reread page. The next double click must add exactly one
  // call, which shows that it neither changes the order nor reads again.
  const std::size_t leidas = propietario.llamadas.size();
  EXPECT_GT(leidas, 1u) << "the order changed: the page is read again";
  grid.DOBLECLIC(1, 100, 17);
  ASSERT_EQ(propietario.llamadas.size(), leidas + 1);
  EXPECT_EQ(propietario.llamadas.front(), "GRIDCAMBIAORDEN IMPORTE");
  EXPECT_EQ(propietario.llamadas.back(), "GRIDDOBLECLICK")
      << "a double click at 17 counts as row 1";
}

// The row's record is put under the server while the owner is asked, since the owner decides from
// the server's fields. The sign in vistos marks the current row, so 3, -2, -2 means one ordinary
// row and two questions about the current one. Row 15 lies outside the ten-row page and adds
// nothing.
TEST_F(EdicionGrid, TheOwnerColoursEachRowWithTheServerOnItsRecord) {
  grid.SIPREGUNTACOLOR = true;
  std::vector<long> vistos;
  propietario.preguntaColor = [&](bool actual, COLORESFILA& c) {
    vistos.push_back(servidor->RECNO() * (actual ? -1 : 1));
    if (servidor->RECNO() == 3) c.TMPCOLORFONDO = RGBCOLOR(1, 2, 3);
  };
  servidor->GOTO(7);
  EXPECT_EQ(grid.coloresFila(3).TMPCOLORFONDO, RGBCOLOR(1, 2, 3));
  EXPECT_EQ(servidor->RECNO(), 7) << "put back after asking";
  const COLORESFILA actual = grid.coloresFila(2);
  EXPECT_EQ(actual.TMPCOLORFONDO, grid.COLORFONDOCA) << "the whole current row in the current colours";
  EXPECT_EQ(servidor->RECNO(), 2) << "painting the current row leaves the server there";
  grid.SILINEACOMPLETA = false;
  EXPECT_EQ(grid.coloresFila(2).TMPCOLORFONDO, grid.COLORFONDO);
  EXPECT_EQ(grid.coloresFila(15).TMPCOLORFONDO, grid.COLORFONDO) << "beyond the page: nobody asked";
  EXPECT_EQ(vistos, (std::vector<long>{3, -2, -2}));
}

}  // namespace
