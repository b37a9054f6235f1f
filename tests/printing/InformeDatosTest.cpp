// The run: rows read once into the data table with their page flow and
// running totals, the totals table, the cell texts and the control lines.

#include <gmock/gmock.h>

#include "InformePrueba.h"
#include "core/JServer.h"
#include "core/Numeros.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Text.h"

using ::testing::ElementsAre;
using namespace informeprueba;

namespace {

// The description and the heading get different prefixes so that a test can tell which one the
// engine used: the totals table names its row "Cab A", while control lines find a column by "Col
// B".
COLUMNAINFORME columnaDatos(const std::string& clave, const std::string& tipo, int ancho, int decimales = 0,
                       bool suma = false, bool miles = false) {
  return {.origen = "V", .descripcion = "Col " + clave, .cabecera = "Cab " + clave, .clave = clave, .tipo = tipo,
          .decimales = decimales, .miles = miles, .suma = suma, .ancho = ancho, .alineacion = "I"};
}

// A run over scripted answers: each row is {answer, values by key}.
struct FilaDatos {
  // What the row supplier answers: 0 ends the run, 1 is a data row, and an array of 2 and a text
  // is a control row carrying that text. 50 is a data row left out of the running totals, and 51
  // is one that restarts them from its own value.
  Value respuesta;
  std::map<std::string, Value> valores;
};

class InformeDatosTest : public InformeTest {
 protected:
  // Runs a new engine over the scripted rows up to its data and totals tables, without opening the
  // print dialog. The engine stays in motor_, so a test can read its files and lists afterwards or
  // run it again.
  bool corre(const std::vector<COLUMNAINFORME>& columnas, std::vector<FilaDatos> filas) {
    // The rows live in the fixture because both callbacks read them through this while the run
    // goes on; a test may also replace them before a second run of the same engine.
    filas_ = std::move(filas);
    motor_ = std::make_unique<JIMPREPORT>(
        nullptr, "General", "Trabajo",
        [this](bool primero) {
          // Rewinding on the first call lets one engine run several times, as IMPRIMIR and
          // ORDENDATOS need after corre has already read the rows once.
          if (primero) i_ = 0;
          if (i_ >= filas_.size()) return Value(0);
          // i_ moves on to the next row at once, so actual_ keeps the row just answered for the
          // value callback, which is asked afterwards.
          actual_ = i_++;
          return filas_[actual_].respuesta;
        },
        [this](const std::string& clave) { return filas_[actual_].valores[clave]; }, 2);
    motor_->ARRAYIMPRESION(columnas, true);
    motor_->preparaRun();
    return motor_->LCREAFICHERO();
  }
  // Reads a table back as texts, one list per record in field order: the cells, then the running
  // totals, then DCON and SIDCON.
  std::vector<std::vector<std::string>> registros(const std::string& fichero) {
    std::vector<std::vector<std::string>> r;
    DbfTable t(fichero);
    for (t.GOTOP(); !t.EOF_(); t.SKIP(1)) {
      std::vector<std::string> campos;
      for (int i = 1; i <= t.FCOUNT(); ++i) {
        const Value v = t.FIELDGET(i);
        // Numbers as stored, texts trimmed on both sides.
        if (v.isNumber()) campos.push_back(AllTrim(std::string(t.fieldBytes(i))));
        else campos.push_back(v.isText() ? AllTrim(v.asText()) : valueToDebugText(v));
      }
      r.push_back(campos);
    }
    return r;
  }

  std::unique_ptr<JIMPREPORT> motor_;
  std::vector<FilaDatos> filas_;
  std::size_t i_ = 0, actual_ = 0;
};

TEST_F(InformeDatosTest, ASupplierWithNoRowsGivesAnEmptyTableAndNoTotals) {
  ASSERT_TRUE(corre({columnaDatos("A", "N", 10, 2, true)}, {}));
  // The flow list starts with an open "RG" stretch, which stays at 0 when no row arrives.
  EXPECT_EQ(motor_->tramos(), (std::vector<TRAMOIMPRESION>{{"RG", 0}}));
  EXPECT_TRUE(registros(motor_->ficheroDatos()).empty());
  // The column is summed, yet with no rows there is no totals file at all, not an empty one.
  EXPECT_FALSE(os::exists(motor_->ficheroTotales()));
  EXPECT_EQ(compruebaTabla(motor_->ficheroDatos()), 0);
  EXPECT_THAT(ui.progressLog().front(), "abre");
  EXPECT_EQ(ui.texts(), std::vector<std::string>{});
}

TEST_F(InformeDatosTest, ControlRowsShapeThePageFlow) {
  ASSERT_TRUE(corre({columnaDatos("A", "C", 5)}, {{Value(1), {{"A", Value("a")}}},
                                              {Value(1), {{"A", Value("b")}}},
                                              {Value(Array{Value(2), Value("SP000\r\n")}), {}},
                                              {Value(1), {{"A", Value("c")}}}}));
  // Rows a and b count into the first "RG" stretch; the control row adds "SP", the first two
  // letters of its text, and opens a new "RG", where c counts 1.
  EXPECT_EQ(motor_->tramos(), (std::vector<TRAMOIMPRESION>{{"RG", 2}, {"SP", 1}, {"RG", 1}}));
  const auto r = registros(motor_->ficheroDatos());
  ASSERT_EQ(r.size(), 4u);
  EXPECT_THAT(r[2], ElementsAre("", "SP000\r\n", ".T."));
  EXPECT_THAT(r[3], ElementsAre("c", "", ".F."));
}

TEST_F(InformeDatosTest, RunningTotalsSkipResetAndSurviveALastControlRow) {
  ASSERT_TRUE(corre({columnaDatos("T", "C", 4), columnaDatos("A", "N", 10, 3, true)},
                    {{Value(1), {{"A", Value(10.0)}}},
                     {Value(50), {{"A", Value(20.0)}}},
                     {Value(51), {{"A", Value(30.0)}}},
                     {Value(1), {{"A", Value(5.125)}}},
                     {Value(Array{Value(2), Value("LI999\r\n")}), {}}}));
  const auto r = registros(motor_->ficheroDatos());
  std::vector<std::string> totales;
  // Index 2 is the running total, after the cells of T and A. It is the same field that campoTotal
  // gives as 3, counting from 1.
  for (const auto& fila : r) totales.push_back(fila[2]);
  // Three decimals kept: the page totals agree with the grand total.
  EXPECT_THAT(totales, ElementsAre("10.000", "10.000", "30.000", "35.125", ""));
  EXPECT_EQ(motor_->columnasImpresion()[1].campoTotal, 3);
  EXPECT_EQ(registros(motor_->ficheroTotales()),
            (std::vector<std::vector<std::string>>{{"Cab A", "35,125", "", ".F."}}));
  EXPECT_EQ(motor_->tramosTotales(), (std::vector<TRAMOIMPRESION>{{"RG", 1}}));
  ASSERT_EQ(motor_->columnasTotales().size(), 2u);
  EXPECT_EQ(motor_->columnasTotales()[1].cabecera, "Importe");
  EXPECT_EQ(compruebaTabla(motor_->ficheroTotales()), 0);
}

TEST_F(InformeDatosTest, ATotalOfManyDecimalsIsNeverCut) {
  ASSERT_TRUE(corre({columnaDatos("A", "N", 18, 5, true, true)}, {{Value(1), {{"A", Value(-99999999999.12345)}}}}));
  const std::string entero = CPNUMERO(Value(-99999999999.12345), 0, 5);
  // Guards the case itself: sign, 11 digits, three thousands points, comma and five decimals make
  // 21 characters, so a field of 20 would cut the text.
  ASSERT_GT(Len(entero), 20u);
  EXPECT_EQ(registros(motor_->ficheroTotales()).at(0).at(1), entero);
}

TEST_F(InformeDatosTest, LargeRunningTotalsStayNumbers) {
  ASSERT_TRUE(corre({columnaDatos("A", "N", 18, 2, true, true)},
                    {{Value(1), {{"A", Value(6e10)}}}, {Value(1), {{"A", Value(6e10)}}}}));
  const auto r = registros(motor_->ficheroDatos());
  // The running total is a numeric field, stored plain with a decimal point; the cell beside it is
  // text, already formatted with thousands points and a decimal comma.
  EXPECT_EQ(r[1][1], "120000000000.00");
  EXPECT_EQ(r[1][0], "60.000.000.000,00");
}

TEST_F(InformeDatosTest, CellTexts) {
  // The four-digit year needs this setting before the columns are given, since ARRAYIMPRESION then
  // widens a date column from 8 to 10.
  setCentury(true);
  struct Caso {
    COLUMNAINFORME columna;
    Value valor;
    std::string celda;
  };
  // Type S drops trailing zeros and leaves a zero blank, while type N keeps its decimals, so 12.5
  // gives "12,50". A text longer than the column's width is still stored whole.
  const std::vector<Caso> casos = {
      {columnaDatos("S", "S", 8, 2), Value(2.5), "2,5"},
      {columnaDatos("S", "S", 8, 2), Value(3.0), "3"},
      {columnaDatos("S", "S", 8, 2), Value(0.0), ""},
      {columnaDatos("N", "N", 10, 2, false, true), Value(1234567.89), "1.234.567,89"},  // whole, not "1.234.567,"
      {columnaDatos("N", "N", 10, 2), Value(12.5), "12,50"},
      {columnaDatos("N", "N", 4, 2), Value(12345.5), "12345,50"},  // whole, never asterisks
      {columnaDatos("L", "L", 2), Value(true), "SI"},
      {columnaDatos("L", "L", 2), Value(false), "NO"},
      {columnaDatos("D", "D", 8), Value(Date::fromYmd(2020, 3, 15)), "15/03/2020"},  // not "15/03/20"
      {columnaDatos("D", "D", 8), Value(Date{}), ""},
      {columnaDatos("C", "C", 10), Value("texto"), "texto"},
      {columnaDatos("M", "M", 10), Value(""), ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.columna.tipo + " " + valueToDebugText(c.valor));
    ASSERT_TRUE(corre({c.columna}, {{Value(1), {{c.columna.clave, c.valor}}}}));
    EXPECT_EQ(registros(motor_->ficheroDatos()).at(0).at(0), c.celda);
  }
}

TEST_F(InformeDatosTest, FieldWidths) {
  ASSERT_TRUE(corre({columnaDatos("C", "C", 10), columnaDatos("N", "N", 10), columnaDatos("D", "D", 8), columnaDatos("L", "L", 2)}, {}));
  DbfTable t(motor_->ficheroDatos());
  EXPECT_EQ(t.fieldDef(1).length, 17);
  EXPECT_GE(t.fieldDef(2).length, 20);  // any formatted number fits whole
  // The data table's field is wider than the column, but widening it must not change the width the
  // page layout uses.
  EXPECT_EQ(motor_->columnasImpresion()[1].ancho, 10);  // the printed width stays
  EXPECT_EQ(t.fieldDef(3).length, 8);
  EXPECT_EQ(t.fieldDef(4).length, 2);
  // No column is summed here, so the control fields come straight after the four cells.
  EXPECT_EQ(t.FIELDNAME(5), "DCON");
  EXPECT_EQ(t.FIELDNAME(6), "SIDCON");
}

TEST_F(InformeDatosTest, ColumnsOfATableAndTheBarOverItsKeys) {
  const std::string fichero = dir.file("Clientes.dbf");
  DbfTable::create(fichero, {{"NOMBRE", 'C', 12, 0}, {"SALDO", 'N', 10, 2}});
  {
    DbfTable t(fichero);
    for (const auto& [nombre, saldo] : std::vector<std::pair<std::string, double>>{{"Ana", 1.5}, {"Íñigo", -2}, {"Eva", 0}}) {
      t.APPEND();
      t.FIELDPUT(1, Value(nombre));
      t.FIELDPUT(2, Value(saldo));
    }
  }
  DbfTable tabla(fichero);
  // The supplier only moves the table's record pointer. No value callback is given, because
  // columns of origin "C" take their values from the table, by the field their key names.
  JIMPREPORT m(nullptr, "G", "T", [&](bool primero) {
    if (primero) tabla.GOTOP(); else tabla.SKIP(1);
    return Value(tabla.EOF_() ? 0 : 1);
  }, {}, 2, &tabla);
  COLUMNAINFORME nombre = columnaDatos("NOMBRE", "C", 12), saldo = columnaDatos("SALDO", "N", 10, 2, true);
  nombre.origen = saldo.origen = "C";
  m.ARRAYIMPRESION({nombre, saldo}, true);
  m.preparaRun();
  ASSERT_TRUE(m.LCREAFICHERO());
  // The running total goes 1.50, then 1.50 - 2 = -0.50, and Eva's zero leaves it there.
  EXPECT_EQ(registros(m.ficheroDatos()),
            (std::vector<std::vector<std::string>>{{"Ana", "1,50", "1.50", "", ".F."},
                                                   {"Íñigo", "-2,00", "-0.50", "", ".F."},
                                                   {"Eva", "0,00", "-0.50", "", ".F."}}));
  const auto& log = ui.progressLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "total 3"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "texto Leyendo la información a imprimir ..."), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "100%"), log.end());
}

TEST_F(InformeDatosTest, ControlTextsOfDataRowsNameColumnsByDescription) {
  std::vector<COLUMNAINFORME> columnas = {columnaDatos("A", "C", 5), columnaDatos("B", "C", 5)};
  // A run without rows is enough here: COMPRUEBADCON only needs the engine to have its columns.
  ASSERT_TRUE(corre(columnas, {}));
  // The number becomes the position of the column with that description, so "Col B" gives 002. An
  // unknown name, or a code such as LI that does not refer to a column, leaves the line as it was.
  EXPECT_EQ(motor_->COMPRUEBADCON("AD000Col B\r\n"), "AD002Col B\r\n");
  EXPECT_EQ(motor_->COMPRUEBADCON("AD000Nadie"), "AD000Nadie");
  EXPECT_EQ(motor_->COMPRUEBADCON("LI000Col B\r\n"), "LI000Col B\r\n");

  filas_ = {{Value(1), {{"A", Value("x")}, {"DCON", Value("AI000 Col A \r\nNE000\r\n")}}}};
  // From here the run also asks the value callback for "DCON" on data rows and stores the text
  // with its columns resolved; spaces around the name do not prevent the match and are kept.
  motor_->CONDCON(true);
  ASSERT_TRUE(motor_->LCREAFICHERO());
  EXPECT_EQ(registros(motor_->ficheroDatos()).at(0).at(2), "AI001 Col A \r\nNE000\r\n");
}

TEST_F(InformeDatosTest, ControlLinesAsText) {
  // Each line is two letters, three digits and the rest as text, so "MT0033" reads as 3 and "3".
  // Blank lines are skipped, and the last line needs no line end.
  EXPECT_TRUE(LEEDCON("").empty());
  EXPECT_EQ(LEEDCON("SP000\r\n\r\n   \r\nCA002Nuevo\r\nMT0033"),
            (std::vector<LINEADCON>{{"SP", 0, ""}, {"CA", 2, "Nuevo"}, {"MT", 3, "3"}}));
  const std::vector<LINEADCON> lineas = {{"LI", 999, ""}, {"AD", 0, "Importe"}, {"NE", 12, ""}};
  EXPECT_EQ(GRABADCON(lineas), "LI999\r\nAD000Importe\r\nNE012\r\n");
  EXPECT_EQ(LEEDCON(GRABADCON(lineas)), lineas);
}

TEST_F(InformeDatosTest, ACancelledReadingOffersNothingAndLeavesNoTotals) {
  DialogosGuion dialogos;
  // This supplier never answers 0, so only the cancellation can end the reading.
  JIMPREPORT m(nullptr, "G", "T", [this](bool) {
    ui.clickCancel();
    return Value(1);
  }, [](const std::string&) { return Value(1.0); }, 2);
  m.ARRAYIMPRESION({columnaDatos("A", "N", 10, 2, true)}, true);
  // Queued before IMPRIMIR because the question comes up inside that call.
  ui.answerYes();  // the progress window's "are you sure"
  m.IMPRIMIR(false);
  EXPECT_TRUE(dialogos.controles.empty());
  EXPECT_FALSE(os::exists(m.ficheroTotales()));
  EXPECT_FALSE(ui.progress().open);
}

TEST_F(InformeDatosTest, ARunOpensTheDialogWithItsMenu) {
  DialogosGuion dialogos;
  int menus = 0;
  dialogos.enControl = [&](JIMPREPORT& m) {
    // The "#" marks the totals entry while no column is summed; it goes once a run has totals.
    EXPECT_EQ(valueToDebugText(m.menuExportar()), "{{En formato DBF (xBase), Datos, #Totales}}");
    menus++;
  };
  // The row already carries a value for B, which no column uses until the test adds one below.
  ASSERT_TRUE(corre({columnaDatos("A", "C", 5)}, {{Value(1), {{"A", Value("a")}, {"B", Value(4.0)}}}}));
  motor_->IMPRIMIR(false);
  ASSERT_EQ(dialogos.controles.size(), 1u);
  EXPECT_FALSE(dialogos.controles[0].conTotales);
  EXPECT_EQ(dialogos.controles[0].tituloTrabajo, "Trabajo");
  EXPECT_EQ(menus, 1);

  // The user adds a summed column from the dialog: a new run with totals.
  COLUMNAINFORME suma = columnaDatos("B", "N", 8, 0, true);
  motor_->columnas().push_back(suma);
  // The chooser's answer is 1 for going on, then the printed columns and the available ones, by
  // position from 1.
  dialogos.respuestas = {Array{Value(1), Value(lista({1, 2})), Value(Array())}};
  EXPECT_EQ(motor_->ORDENDATOS(), 1);
  EXPECT_EQ(valueToDebugText(motor_->menuExportar()), "{{En formato DBF (xBase), Datos, Totales}}");
  // Moving the summed column to the available ones leaves the new run without totals, and the
  // answer changes from 1 to 2; a cancelled chooser gives 0.
  dialogos.respuestas = {Array{Value(1), Value(lista({1})), Value(lista({2}))}};
  EXPECT_EQ(motor_->ORDENDATOS(), 2);
  dialogos.respuestas = {Array()};
  EXPECT_EQ(motor_->ORDENDATOS(), 0);
}

// A derived engine's own export entries arrive numbered from 1.
TEST_F(InformeDatosTest, ExportEntriesBeyondTheTwoGoToTheExtensions) {
  struct Derivado : JIMPREPORT {
    using JIMPREPORT::JIMPREPORT;
    bool ORDENEXTENSIONES(ui::Window*, int n) override {
      recibidas.push_back(n);
      return true;
    }
    std::vector<int> recibidas;
  };
  Derivado d(nullptr, "G", "T", [](bool) { return Value(0); }, {}, 2);
  // The two built-in entries, data and totals, are subtracted: 3 arrives as 1 and 5 as 3.
  d.ORDENEXPORTAR(nullptr, 3);
  d.ORDENEXPORTAR(nullptr, 5);
  d.ORDENEXPORTAR(nullptr, 2);  // no totals: nothing is asked
  EXPECT_THAT(d.recibidas, ElementsAre(1, 3));
  JIMPREPORT base(nullptr, "G", "T", [](bool) { return Value(0); }, {}, 2);
  // The base engine handles no extension and adds no menu, which the empty optional tells.
  EXPECT_FALSE(base.ORDENEXTENSIONES(nullptr, 1));
  EXPECT_FALSE(base.MENUEXTENSIONES(base.menuExportar()).has_value());
}

}  // namespace
