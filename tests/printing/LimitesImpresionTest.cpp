// What the list and text-form printers refuse, and what they must not:
// columns wider than the page, a text font that leaves no line, reports
// longer than the page-grid engine's guard, and large first page numbers.
// On the recording device (20 lines of 25 units, a page 4800 wide).

#include <gmock/gmock.h>

#include <climits>

#include "ImpresorasPaginasPrueba.h"
#include "core/Globals.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/JImpForm.h"
#include "printing/JImpReportPrinter.h"
#include "support/TempDir.h"

using ::testing::HasSubstr;
using namespace paginasprueba;

namespace {

// Counts pages and texts, keeping nothing: long jobs stay cheap.
class Contador : public ui::RecordingPrintDevice {
 public:
  using RecordingPrintDevice::RecordingPrintDevice;
  long paginas = 0, textos = 0;
  bool startJob() override {
    paginas = 1;
    return RecordingPrintDevice::startJob();
  }
  void drawText(ui::PrintPoint, const std::string&) override { ++textos; }
  void drawLine(ui::PrintPoint, ui::PrintPoint, const ui::PrintPen&) override {}
  void newPage() override { ++paginas; }
};

class LimitesTest : public ::testing::Test {
 protected:
  ~LimitesTest() override { resetSettings(); }

  // The list printer over `filas` one-cell rows; its refusal in `rechazo`.
  ResultadoImpresion lista(ui::RecordingPrintDevice& dev, const std::vector<COLUMNAINFORME>& cols, long filas,
                           std::vector<TRAMOIMPRESION> tramos = {}) {
    const std::string f = dir.file("datos" + std::to_string(++n_) + ".dbf");
    std::vector<Fila> v;
    for (long i = 1; i <= filas; ++i) v.push_back(dato({"F" + std::to_string(i)}));
    const auto flujo = escribeDatos(f, cols.size(), 0, v);
    JSERVER tabla(f);
    JIMPREPORTPRINTER p(ajustes, dev, cols, tramos.empty() ? flujo : tramos, tabla, false, false);
    const ResultadoImpresion r = p.START();
    rechazo = p.rechazo();
    tabla.CLOSE();
    return r;
  }
  // The text-form printer over `lineas` records of one layout.
  ResultadoImpresion formulario(ui::RecordingPrintDevice& dev, const DisenoFormulario& diseno, long lineas) {
    const std::string f = dir.file("form" + std::to_string(++n_) + ".dbf");
    DbfTable::create(f, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 20, 0}});
    {
      DbfTable t(f);
      for (long i = 1; i <= lineas; ++i) {
        t.APPEND();
        t.FIELDPUT(1, Value(1));
        t.FIELDPUT(3, Value("L" + std::to_string(i)));
      }
      t.CLOSE();
    }
    JIMPFORMPRINTER p(ajustes, dev, f, {diseno});
    const ResultadoImpresion r = p.START();
    rechazo = p.rechazo();
    return r;
  }

  testsupport::TempDir dir;
  ui::ScriptedUi ui;
  AjustesImpresion ajustes;
  std::string rechazo;
  int n_ = 0;
};

// A column of n characters is 21n wide (a letter and its gap) plus 21
// between columns: eight of 25 make a table of 8 * (525 + 21) + 1 = 4369
// units, nine 4915; the left margin of "A la izquierda" is its own + 5.
TEST_F(LimitesTest, AReportWiderThanThePageIsRefusedNeverCut) {
  struct Caso {
    int columnas;
    char horizontal;
    int margen;
    bool cabe;
  };
  for (const Caso& c : {Caso{8, 'C', 0, true}, Caso{9, 'C', 0, false}, Caso{8, 'I', 0, true},
                        Caso{8, 'I', 500, false}, Caso{8, 'D', 500, true}}) {
    ajustes.APOSICIONES[4] = {c.horizontal, 'P', 7, c.margen};
    std::vector<COLUMNAINFORME> cols(static_cast<std::size_t>(c.columnas), columna("Concepto", "C", 25));
    ui::RecordingPrintDevice dev(metricas());
    const ResultadoImpresion r = lista(dev, cols, 3);
    SCOPED_TRACE(std::to_string(c.columnas) + c.horizontal + std::to_string(c.margen));
    if (c.cabe) {
      EXPECT_EQ(r, ResultadoImpresion::Impreso);
      EXPECT_TRUE(rechazo.empty()) << rechazo;
      continue;
    }
    EXPECT_EQ(r, ResultadoImpresion::NadaImpreso);
    EXPECT_FALSE(dev.started()) << "nothing reaches the device";
    // What it needs and what the page gives (4800 units at 600 a inch), and
    // what to change.
    EXPECT_THAT(rechazo, HasSubstr("El informe no cabe en el ancho de la hoja"));
    EXPECT_THAT(rechazo, HasSubstr("la hoja deja 20,3 cm"));
    EXPECT_THAT(rechazo, HasSubstr("apaisado"));
    EXPECT_THAT(rechazo, HasSubstr("letra más pequeña"));
    EXPECT_THAT(rechazo, HasSubstr("menos columnas"));
  }
}

// At the page's edge: a table that ends exactly on it prints; one unit more
// is refused with two figures that differ (4801 and 4800 units at 600 a
// inch are 20,3 cm both at one decimal).
TEST_F(LimitesTest, AtThePagesEdgeAnExactFitPrintsAndARefusalShowsTwoFigures) {
  std::vector<COLUMNAINFORME> cols(8, columna("Concepto", "C", 25));
  ajustes.APOSICIONES[4] = {'I', 'P', 7, 426};  // 426 + 5 + 4369 = 4800
  ui::RecordingPrintDevice justa(metricas());
  EXPECT_EQ(lista(justa, cols, 3), ResultadoImpresion::Impreso);
  EXPECT_TRUE(rechazo.empty()) << rechazo;
  ajustes.APOSICIONES[4] = {'I', 'P', 7, 427};
  ui::RecordingPrintDevice ancha(metricas());
  EXPECT_EQ(lista(ancha, cols, 3), ResultadoImpresion::NadaImpreso);
  EXPECT_THAT(rechazo, HasSubstr("(necesita 20,324 cm y la hoja deja 20,320 cm)"));
}

TEST(MensajeMuyAnchoTest, TheTwoFiguresAlwaysDiffer) {
  struct Caso {
    int necesario, disponible, ppp;
    const char* cifras;
  };
  for (const Caso& c : {Caso{5282, 4800, 600, "necesita 22,4 cm y la hoja deja 20,3 cm"},
                        Caso{4801, 4800, 600, "necesita 20,324 cm y la hoja deja 20,320 cm"},
                        Caso{4830, 4800, 600, "necesita 20,4 cm y la hoja deja 20,3 cm"},
                        Caso{38402, 38401, 4800, "necesita 20,3211 cm y la hoja deja 20,3205 cm"},
                        Caso{4801, 4800, 0, "necesita 4801 puntos y la hoja deja 4800 puntos"}}) {
    EXPECT_THAT(mensajeMuyAncho(c.necesario, c.disponible, c.ppp), HasSubstr(std::string("(") + c.cifras + ")"))
        << c.necesario << " " << c.disponible << " " << c.ppp;
  }
}

// A layout column is 21 units a character, 21 between columns, from x 11:
// 100 + 100 characters end at 4232, 100 + 150 at 5282.
TEST_F(LimitesTest, ATextFormWiderThanThePageIsRefusedNeverCut) {
  ajustes.APOSICIONES[4] = {'C', 'P', 7, 0};
  ui::RecordingPrintDevice cabe(metricas());
  EXPECT_EQ(formulario(cabe, {{100, "C", "I", ""}, {100, "C", "I", ""}}, 3), ResultadoImpresion::Impreso);
  ui::RecordingPrintDevice ancho(metricas());
  EXPECT_EQ(formulario(ancho, {{100, "C", "I", ""}, {150, "C", "I", ""}}, 3), ResultadoImpresion::NadaImpreso);
  EXPECT_FALSE(ancho.started());
  EXPECT_THAT(rechazo, HasSubstr("no cabe en el ancho de la hoja"));
}

// 20 lines of 25 units; a character height of 400 leaves no line at all,
// whatever the records' row: the font is to blame, not the row.
TEST_F(LimitesTest, NoLineLeftBlamesTheFontOrTheRowAsTheCauseIs) {
  struct Caso {
    int alto;
    int fila;
    const char* mensaje;
  };
  for (const Caso& c : {Caso{18, 15, kMensajeSinLineas}, Caso{400, 1, kMensajeLetraGrande},
                        Caso{400, 15, kMensajeLetraGrande}, Caso{18, 7, ""}}) {
    ajustes.APOSICIONES[4] = {'C', 'P', c.fila, 0};
    ui::RecordingPrintDevice::Metrics m = metricas();
    m.height = c.alto;
    ui::RecordingPrintDevice dl(m), df(m);
    lista(dl, {columna("Cab", "C", 5)}, 3);
    EXPECT_EQ(rechazo, c.mensaje) << "lista " << c.alto << " " << c.fila;
    // The form keeps 2 lines off its record area, the list 5: the same
    // area 3 rows further down.
    ajustes.APOSICIONES[4].fila = c.fila + 3;
    formulario(df, {{10, "C", "I", ""}}, 3);
    EXPECT_EQ(rechazo, c.mensaje) << "formulario " << c.alto << " " << c.fila;
  }
}

// 20 lines of 25 units, a text 18 high: a title at row 0 stood above the
// page, one at row 0 from the bottom below it, and the pieces of a title
// cut by ";" run down from its row; each was left off the page without a
// word. A title whose middle lies off the page is refused, naming it and
// its font; an empty one drops nothing.
TEST_F(LimitesTest, ATitleOffThePageIsRefusedNotDropped) {
  struct Caso {
    const char* nombre;
    POSICIONIMPRESION posicion;
    const char* titulo;
    bool cabe;
  };
  for (const Caso& c : {Caso{"fila 1", {'C', 'P', 1, 0}, "Balance", true},
                        Caso{"fila 0", {'C', 'P', 0, 0}, "Balance", false},
                        Caso{"fila 0 vacía", {'C', 'P', 0, 0}, "", true},
                        Caso{"fila 1 del final", {'C', 'F', 1, 0}, "Balance", true},
                        Caso{"fila 0 del final", {'C', 'F', 0, 0}, "Balance", false},
                        Caso{"trozos bajo la fila 1 del final", {'C', 'F', 1, 0}, "Balance;de sumas", false},
                        Caso{"a la izquierda, margen fuera", {'I', 'P', 2, 4800}, "Balance", false}}) {
    SCOPED_TRACE(c.nombre);
    ajustes.APOSICIONES[4] = {'C', 'P', 7, 0};
    ajustes.APOSICIONES[0] = c.posicion;
    ajustes.CTITULOGENERAL = c.titulo;
    ui::RecordingPrintDevice dl(metricas()), df(metricas());
    const ResultadoImpresion l = lista(dl, {columna("Cab", "C", 5)}, 3);
    const std::string rechazoLista = rechazo;
    const ResultadoImpresion f = formulario(df, {{10, "C", "I", ""}}, 3);
    if (c.cabe) {
      EXPECT_EQ(l, ResultadoImpresion::Impreso) << rechazoLista;
      EXPECT_EQ(f, ResultadoImpresion::Impreso) << rechazo;
      continue;
    }
    EXPECT_EQ(l, ResultadoImpresion::NadaImpreso);
    EXPECT_FALSE(dl.started());
    EXPECT_EQ(rechazoLista, "El título general no cabe en la hoja con la letra Times Roman 12 pts en su posición; "
                            "elija una letra más pequeña o cambie la posición en la pestaña Ajustes");
    // The text form prints a title with ";" whole on one line.
    EXPECT_EQ(f == ResultadoImpresion::Impreso, std::string(c.titulo).find(';') != std::string::npos) << rechazo;
  }
}

// One record line a page: each record is a page, and 10,001 pages pass the
// guard the page-grid engine keeps for owners that may never end.
TEST_F(LimitesTest, LongReportsAreNotStoppedByThePageGuard) {
  const long paginas = kMaximoPaginas + 1;
  ajustes.APOSICIONES[4] = {'C', 'P', 14, 0};  // list: 20 - 4 - 15 = 1 line
  Contador l(metricas());
  EXPECT_EQ(lista(l, {columna("Cab", "C", 5)}, 0, {{"RG", paginas}}), ResultadoImpresion::Impreso);
  EXPECT_EQ(l.paginas, paginas);
  EXPECT_TRUE(l.ended());
  ajustes.APOSICIONES[4] = {'C', 'P', 17, 0};  // form: 20 - 2 - 17 = 1 line
  Contador f(metricas());
  EXPECT_EQ(formulario(f, {{10, "C", "I", ""}}, paginas), ResultadoImpresion::Impreso);
  EXPECT_EQ(f.paginas, paginas);
  EXPECT_TRUE(f.ended());
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());
}

// The numbers printed are counted wide: the last page of a job that starts
// at the largest int (the dialog reads 8 digits at most).
TEST_F(LimitesTest, LargeFirstPageNumbersPrintTheirTrueNumbers) {
  ajustes.APOSICIONES[4] = {'C', 'P', 7, 0};  // 8 record lines
  ajustes.PAGINAINICIO = INT_MAX;
  ui::RecordingPrintDevice dev(metricas());
  lista(dev, {columna("Cab", "C", 5)}, 10);
  ASSERT_EQ(dev.pages().size(), 2u);
  auto hoja = [&](std::size_t p) {
    for (const auto& t : dev.texts(p))
      if (t.text.rfind("Hoja ", 0) == 0) return t.text;
    return std::string();
  };
  EXPECT_EQ(hoja(0), "Hoja 2147483647/2147483648");
  EXPECT_EQ(hoja(1), "Hoja 2147483648/2147483648");
}

}  // namespace
