// The list window's rules without a window: toolbar per set-up, screen code,
// column widths, sizes from the metrics, opening rows, the control layout,
// the configuration popup's numbering and the search tooltip.
#include <gtest/gtest.h>

#include "core/MenuEmergente.h"
#include "grid/LogicaDlv.h"

namespace {

// Reduces a toolbar to its command numbers, so that one comparison checks both which buttons
// appear and their order.
std::vector<int> comandos(const std::vector<BOTONDLV>& b) {
  std::vector<int> r;
  for (const auto& x : b) r.push_back(x.comando);
  return r;
}

// Each set-up is a copy of an earlier one with a few flags changed, so a case shows what those
// flags alone do. Read-only, for example, starts from the editing bar and loses commands 4 and 6.
TEST(LogicaDlv, ToolbarPerSetUp) {
  struct Caso {
    const char* nombre;
    BARRADLV barra;
    std::vector<int> esperados;
  };
  BARRADLV chooser;
  // A legal variable name: "final" is a keyword only in certain places, such as after a class name
  // or a method's parameters.
  BARRADLV final;
  final.appFinal = true;
  final.editar = true;
  BARRADLV soloLectura = final;
  soloLectura.soloLectura = true;
  BARRADLV imprime = chooser;
  imprime.imprimir = true;  // asked for, but the subclass has no IMPRIME
  BARRADLV imprimeSi = imprime;
  imprimeSi.tieneImprime = true;
  // Two changes at once: the flags add commands 500 and 11, and switching icoConfiguracion off
  // removes 14, which otherwise closes the bar.
  BARRADLV otros = chooser;
  otros.conOtros = true;
  otros.tieneConfFiltro = true;
  otros.icoConfiguracion = false;
  BARRADLV propios = chooser;
  // The second number is the command. Own buttons replace the standard ones but not 14; with
  // estandar they go between the standard ones and 14, and command 2 then appears twice because
  // nothing filters repeats.
  propios.botones = {{9, 2, "Grabar", "Guarda", true}};
  BARRADLV propiosYEstandar = propios;
  propiosYEstandar.estandar = true;
  const Caso casos[] = {
      {"chooser", chooser, {2, 3, 8, 9, 14}},
      {"end point editing", final, {1, 4, 5, 6, 8, 9, 14}},
      {"read-only", soloLectura, {1, 5, 8, 9, 14}},
      {"print without IMPRIME", imprime, {2, 3, 8, 9, 14}},
      {"print", imprimeSi, {2, 3, 7, 8, 9, 14}},
      {"filter and others", otros, {2, 3, 8, 9, 500, 11}},
      {"own buttons only", propios, {2, 14}},
      {"own buttons after the standard ones", propiosYEstandar, {2, 3, 8, 9, 2, 14}},
  };
  for (const auto& c : casos) EXPECT_EQ(comandos(botonesDlv(c.barra)), c.esperados) << c.nombre;
}

// The caption follows femenino, which is true by default: "Nueva" turns into "Nuevo". Buttons are
// compared whole, so icon, command, caption, help text and flag must all agree.
TEST(LogicaDlv, NewButtonCaptionAndRows) {
  BARRADLV b;
  b.editar = true;
  b.appFinal = true;
  EXPECT_EQ(botonesDlv(b)[1], (BOTONDLV{6, 4, "Nueva", "Crear un registro nuevo", false}));
  b.femenino = false;
  EXPECT_EQ(botonesDlv(b)[1].rotulo, "Nuevo");
  const auto todos = botonesDlv(b);
  EXPECT_EQ(todos.front(), (BOTONDLV{52, 1, "Terminar", "Terminar", true}));
  EXPECT_EQ(todos[3], (BOTONDLV{8, 6, "Borrar", "Borrar el registro actual", true}));
  EXPECT_EQ(todos.back(), (BOTONDLV{16, 14, "Config", "Configuración de la pantalla", true}));
  BARRADLV c;
  EXPECT_EQ(botonesDlv(c)[1], (BOTONDLV{10, 3, "Cancelar", "Cancelar elección", true}));
  EXPECT_EQ(botonesDlv(c)[3], (BOTONDLV{5, 9, "Final", "Ir al último registro", true}));
}

// The first argument decides whether commands 2 and 3 go before the caller's own buttons; without
// it the bar holds just those. filasBotones turns buttons into array rows with the caption in the
// third cell.
TEST(LogicaDlv, AltToolbar) {
  const std::vector<BOTONDLV> propio{{58, 600, "Ver", "Ver", false}};
  EXPECT_EQ(comandos(botonesAlt(true, propio)), (std::vector<int>{2, 3, 600}));
  EXPECT_EQ(botonesAlt(true, {})[0], (BOTONDLV{9, 2, "Aceptar", "", true}));
  EXPECT_EQ(comandos(botonesAlt(false, propio)), (std::vector<int>{600}));
  const Array filas = filasBotones(propio);
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas.at(1).asArray().at(3).asText(), "Ver");
}

// Numbers are padded with zeros to three digits; a text is taken as it is.
TEST(LogicaDlv, ScreenCode) {
  EXPECT_EQ(codigoPantallaDlv(12), "012");
  EXPECT_EQ(codigoPantallaDlv(7), "007");
  EXPECT_EQ(codigoPantallaDlv(123), "123");
  EXPECT_EQ(codigoPantallaDlv("TRA"), "TRA");
}

// The second argument is the width of ten characters, and 3 pixels are added after rounding: 10
// characters give 55 + 3 = 58, and 3 give 16.5, rounded to 17, plus 3 = 20. An empty column
// therefore still measures 3.
TEST(LogicaDlv, WidthsInPixels) {
  EXPECT_EQ(anchoPixels(10, 55), 58);
  EXPECT_EQ(anchoPixels(3, 55), 20);   // 16.5 rounds up
  EXPECT_EQ(anchoPixels(0, 55), 3);
}

// Definitions without captions, so tests that need one set it themselves and the others see the
// name derived from SIMBOLO.
COLUMNASDLV tresDefiniciones() {
  COLUMNASDLV d(3);
  d[0].SIMBOLO = "CODIGO";
  d[0].LONGITUD = 40;
  d[1].SIMBOLO = "NOMBRE";
  d[1].LONGITUD = 100;
  d[2].SIMBOLO = "SALDO";
  d[2].LONGITUD = 60;
  return d;
}

// Each result is a definition's position, counted from 1, and its width in pixels, in stored
// order. An entry that cannot be used is dropped without disturbing the rest, so the list can come
// back empty.
TEST(LogicaDlv, StoredColumns) {
  const auto defs = tresDefiniciones();
  struct Caso {
    const char* nombre;
    std::vector<std::pair<std::string, std::string>> lista;
    std::vector<std::pair<int, int>> esperado;
  };
  // The stored text is not a plain factor: 3.5 times 5.5 would be 19, not 17. The expected widths
  // fit the whole part times 55 plus the digit after the point, divided by 10 and cut: 165 + 5
  // gives 17, 55 + 3 gives 5, 110 + 0 gives 11.
  const Caso casos[] = {
      {"3.5 with TAM10X 55", {{"NOMBRE", "3.5"}}, {{2, 17}}},
      {"stored order kept", {{"SALDO", "2.0"}, {"CODIGO", "1.3"}}, {{3, 11}, {1, 5}}},
      {"unknown field dropped", {{"VIEJO", "3.5"}, {"SALDO", "2.0"}}, {{3, 11}}},
      {"every field dropped", {{"VIEJO", "3.5"}}, {}},
      {"whole part below 1", {{"NOMBRE", "0.9"}}, {}},
      {"no point", {{"NOMBRE", "35"}}, {}},
      {"not a number", {{"NOMBRE", "a.b"}}, {}},
      {"field compared without case", {{"nombre", "3.5"}}, {{2, 17}}},
  };
  for (const auto& c : casos) EXPECT_EQ(columnasGuardadas(c.lista, defs, 55), c.esperado) << c.nombre;
  // Without stored columns, the first ones are taken with their own widths; asking for 9 of 3
  // gives 3.
  EXPECT_EQ(columnasDefecto(defs, 2), (std::vector<std::pair<int, int>>{{1, 40}, {2, 100}}));
  EXPECT_EQ(columnasDefecto(defs, 9).size(), 3u);
}

// One set of metrics shared by the size and layout tests, whose expected numbers are worked out
// from these values.
MEDIDASDLV medidas() {
  MEDIDASDLV m;
  m.alturaReg = 18;
  m.alturaCab = 18;
  m.alturaResto = 80;
  m.maxcly = 740;
  m.maxclx = 1024;
  m.bordex = 3;
  m.bordey = 3;
  m.cabeceray = 20;
  return m;
}

TEST(LogicaDlv, Sizes) {
  const MEDIDASDLV m = medidas();
  // By the sum on the next line, 34 rows take 612 + 80 + 18 + 10 = 720 of the 740 pixels.
  EXPECT_EQ(MAXREGPANTALLA(m), 34);
  EXPECT_EQ(PANTALLAALTO(m, 10), 180 + 80 + 18 + 10);
  EXPECT_EQ(alturaResto(m, 30, false), 6 + 20 + 30);
  // A search box adds 24, which makes the 80 that medidas() uses as alturaResto; the 56 without it
  // is the value set later in the layout test.
  EXPECT_EQ(alturaResto(m, 30, true), 6 + 20 + 30 + 24);
  // Columns need 11 pixels more than their sum, the toolbar 5 more than its own width, and the
  // larger wins: 211 against 305 gives 305.
  EXPECT_EQ(PANTALLAANCHO(m, 400, 300), 411);
  EXPECT_EQ(PANTALLAANCHO(m, 200, 300), 305) << "as wide as the toolbar";
  EXPECT_EQ(PANTALLAANCHO(m, 2000, 300), 1024) << "at most the work area";
  EXPECT_EQ(PANTALLAANCHO(m, 200, 1100), 211) << "a toolbar wider than the work area is not followed";
}

TEST(LogicaDlv, OpeningAndChosenRows) {
  const int maxReg = 34;
  struct Caso {
    int minLineas;
    std::optional<int> guardadas;
    int esperado;
  };
  // Stored rows win over the minimum. Anything above the limit of 34 falls to 33, not 34, although
  // a stored 34 is kept; anything below 1 becomes 1.
  for (const auto& c : {Caso{6, 40, 33}, Caso{6, std::nullopt, 6}, Caso{500, std::nullopt, 33}, Caso{0, std::nullopt, 1},
                        Caso{6, 0, 1}, Caso{6, 34, 34}, Caso{3, 12, 12}})
    EXPECT_EQ(filasIniciales(c.minLineas, c.guardadas, maxReg), c.esperado)
        << c.minLineas << " " << c.guardadas.value_or(-1);
  // A number asked for by the user is cut to the limit itself, 34, unlike the opening rows; 0 is
  // no answer and gives nullopt.
  EXPECT_EQ(filasPedidas(40, maxReg), 34);
  EXPECT_EQ(filasPedidas(12, maxReg), 12);
  EXPECT_EQ(filasPedidas(0, maxReg), std::nullopt);
}

TEST(LogicaDlv, ControlLayout) {
  MEDIDASDLV m = medidas();
  m.alturaResto = 80;  // with a search box
  // Client area below the toolbar: H - 2 BORDEY - CABECERAY - toolbar (30).
  const int ancho = 400, alto = 300, cliente = alto - 6 - 20 - 30;
  // Here cliente is 244. The grid runs from 2 to 220, the search row from 222 to 242, and the box
  // starts at 29 because the button ends at 28.
  const auto abajo = pantallaPonControles(m, ancho, alto, cliente, true, false);
  EXPECT_EQ(abajo.grid, (RECTDLV{0, 2, 391, 218}));
  EXPECT_EQ(*abajo.busca, (RECTDLV{29, cliente - 22, 361, 20}));
  EXPECT_EQ(*abajo.boton, (RECTDLV{2, cliente - 22, 26, 20}));
  const auto arriba = pantallaPonControles(m, ancho, alto, cliente, true, true);
  EXPECT_EQ(arriba.grid.y + arriba.grid.alto, cliente) << "grid down to the bottom";
  EXPECT_LT(arriba.busca->y + 20, arriba.grid.y) << "search row above the grid";
  // With no search row the grid starts at 0 and gets 242 of the same 244 pixels; busca stays
  // empty, so it must be tested before use.
  m.alturaResto = 56;
  const auto sin = pantallaPonControles(m, ancho, alto, alto - 56, false, false);
  EXPECT_EQ(sin.grid, (RECTDLV{0, 0, 391, 242}));
  EXPECT_FALSE(sin.busca);
}

// Commands are numbered from 4951, and neither separators nor the submenu itself use up a number.
// The automatic menu lacks one item and its separator, so it has 7 entries instead of 9 and its
// first column is 4954 instead of 4955.
TEST(LogicaDlv, ConfigurationPopupNumbering) {
  COLUMNASDLV defs = tresDefiniciones();
  defs[1].CABECERA = "Nombre del cliente";
  for (bool automatico : {false, true}) {
    const auto menu = definicionMenu(menuConfiguracion(defs, {2, 3}, automatico), 4951);
    // Each "%" puts a separator entry before its item.
    ASSERT_EQ(menu.size(), automatico ? 7u : 9u);
    const ElementoMenu& columnas = menu.back();
    ASSERT_EQ(columnas.tipo, ElementoMenu::Tipo::Submenu);
    EXPECT_EQ(columnas.texto, "Columnas");
    ASSERT_EQ(columnas.elementos.size(), 3u);
    EXPECT_EQ(columnas.elementos[0].comando, automatico ? 4954 : 4955);
    EXPECT_EQ(columnas.elementos[0].texto, "Codigo");
    EXPECT_FALSE(columnas.elementos[0].marcado);
    EXPECT_EQ(columnas.elementos[1].texto, "Nombre del cliente");
    EXPECT_TRUE(columnas.elementos[1].marcado);
    // Options count from 1, hence the 4950. The third column is option 7 normally and 6 in
    // automatic mode, and both must lead back to definition 3.
    EXPECT_EQ(definicionDeOpcion(columnas.elementos[2].comando - 4950, automatico), 3);
  }
  const auto sinAuto = definicionMenu(menuConfiguracion(defs, {}, false), 4951);
  EXPECT_EQ(sinAuto[6].texto, "Guardar la posición actual");
  EXPECT_EQ(sinAuto[6].comando, 4954);
  EXPECT_EQ(sinAuto[5].tipo, ElementoMenu::Tipo::Separador);
  // Option 4 is the save item in one mode and the first column in the other; 0 says that the
  // option is not a column.
  EXPECT_EQ(definicionDeOpcion(4, false), 0);
  EXPECT_EQ(definicionDeOpcion(4, true), 1);
}

// Each name between semicolons gets its own line, indented by five blanks.
TEST(LogicaDlv, SearchTooltip) {
  EXPECT_EQ(ayudaBusqueda("Código;Nombre"), "Tipos de búsqueda :\r\n     Código\r\n     Nombre");
}

// rotulo() must keep giving a column's own name after CABECERA has been overwritten, so
// fijaRotulos has to run before any override is applied. A column without a caption gets its name
// from SIMBOLO.
TEST(LogicaDlv, OwnCaptionsFixedBeforeOverrides) {
  COLUMNASDLV defs = tresDefiniciones();
  defs[1].CABECERA = "Nombre";
  fijaRotulos(defs);
  defs[1].CABECERA = "Razón social";  // an override written afterwards
  EXPECT_EQ(defs[1].rotulo(), "Nombre");
  EXPECT_EQ(defs[0].rotulo(), "Codigo");
}

}  // namespace
