// The preview offscreen, opened by the report engine's commands with the
// real dialogs installed: the columns of a run, corrections of the cells
// (a summed one refused, a word in a number refused, a number stored as the
// run formats it), "Imprimir" with and without a record, and the text view
// of a text form, read-only.
#include <gmock/gmock.h>

#include <QApplication>
#include <QTest>
#include <fstream>
#include <iterator>

#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "grid/windows/EditoresGrid.h"
#include "grid/windows/JGride.h"
#include "platform/dbf/DbfTable.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/DialogosInforme.h"
#include "printing/GlobalsInforme.h"
#include "printing/JImpReport.h"
#include "printing/windows/DialogosImpresion.h"
#include "printing/windows/VImpMostrar.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using gui::testing::SyncModal;

namespace {

std::string bytes(const std::string& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class DialogoPrueba : public DialogoImpresion {
 public:
  const AjustesImpresion& ajustes() const override { return ajustes_; }
  ui::Window* ventana() override { return nullptr; }

 private:
  AjustesImpresion ajustes_;
};

class VImpMostrarTest : public ::testing::Test {
 protected:
  VImpMostrarTest() {
    os::makeDir(dir.file("Comun"));
    os::makeDir(dir.file("tmp"));
    ponDirPrograma(dir.path());
    setDeletedHidden(true);
    GSIGNODECIMAL = ",";
    GSIGNOMILES = ".";
    // The screen's measures, which size a list window, as the program has them.
    GVIDEO = std::make_unique<DATOSVIDEO>(dir.file("Comun/Video"));
    antes_ = instalaDialogosImpresion();
  }
  ~VImpMostrarTest() override {
    motor_.reset();
    GVIDEO.reset();
    instalaDialogosInforme(antes_);
    resetGlobalesInforme();
    resetCoreGlobals();
    resetSettings();
  }

  // A run of `filas` rows: Nombre (left), Importe (summed, right), Cantidad
  // (a number, centred), Zona (alignment "X"), read into the data table.
  JIMPREPORT& corre(int filas) {
    fila_ = 0;
    motor_ = std::make_unique<JIMPREPORT>(
        nullptr, "Empresa", "Listado de prueba",
        [this, filas](bool primero) {
          if (primero) fila_ = 0;
          return Value(++fila_ <= filas ? 1 : 0);
        },
        [this](const std::string& clave) {
          if (clave == "NOMBRE") return Value("Fila " + std::to_string(fila_));
          if (clave == "IMPORTE") return Value(1000.5 * fila_);
          if (clave == "CANTIDAD") return Value(fila_);
          return Value("Z");
        },
        2);
    motor_->COLUMNANUEVA("V", "Nombre", "Nombre de la fila, largo", "NOMBRE", "C", 0, false, false, 8, "I", true);
    motor_->COLUMNANUEVA("V", "Importe", "Importe", "IMPORTE", "N", 2, true, true, 12, "D", true);
    motor_->COLUMNANUEVA("V", "Cantidad", "Cantidad", "CANTIDAD", "N", 2, true, false, 10, "C", true);
    motor_->COLUMNANUEVA("V", "Zona", "Zona", "ZONA", "C", 0, false, false, 4, "X", true);
    motor_->preparaRun();
    EXPECT_TRUE(motor_->LCREAFICHERO());
    return *motor_;
  }
  static std::string celda(const std::string& fichero, long registro, int campo) {
    JSERVER t(fichero);
    t.GOTO(registro);
    const std::string s = t.FIELDGET(campo).toText();
    t.CLOSE();
    return s;
  }
  // Types `texto` into cell (row 1, column) of the preview's grid and ends
  // the edit with Return. The window's events run between the keys, as
  // between a user's keystrokes.
  static void escribe(VIMPMOSTRAR* v, int columna, const std::string& texto) {
    JGRIDE* g = v->DLV();
    g->setFocus();
    g->modelo().COLUMNAACTIVA = columna;
    g->modelo().REFRESH(3);
    QTest::keyClick(g, texto[0]);
    QApplication::processEvents();
    auto* sle = qobject_cast<MDPROPSLE*>(g->editorCelda());
    ASSERT_NE(sle, nullptr) << "no editor on column " << columna;
    QTest::keyClicks(sle, QString::fromStdString(texto.substr(1)));
    QTest::keyClick(sle, Qt::Key_Return);
    QApplication::processEvents();
  }

  testsupport::TempDir dir;
  ui::ScriptedUi pantalla;
  DialogoPrueba dialogo;

 private:
  std::unique_ptr<JIMPREPORT> motor_;
  int fila_ = 0;
  DialogosInforme* antes_ = nullptr;
};

TEST_F(VImpMostrarTest, TheRunsColumnsAsTheyArePrinted) {
  JIMPREPORT& m = corre(3);
  SyncModal modal({[](QDialog* d) {
    auto* v = static_cast<VIMPMOSTRAR*>(d);
    QApplication::processEvents();
    EXPECT_EQ(v->windowTitle(), "Listado de prueba");
    const COLUMNASDLV& defs = v->ADEFINICIONES();
    ASSERT_EQ(defs.size(), 4u);
    std::vector<int> alineaciones;
    std::vector<std::string> cabeceras;
    for (const auto& c : defs) {
      alineaciones.push_back(c.ALINEACION);
      cabeceras.push_back(c.CABECERA);
    }
    EXPECT_THAT(alineaciones, ElementsAre(2, 3, 1, 1));
    EXPECT_THAT(cabeceras, ElementsAre("Nombre de la fila, largo", "Importe", "Cantidad", "Zona"));
    // The heading is wider than the field of 8: the column follows the heading.
    EXPECT_GT(defs[0].LONGITUD, static_cast<std::uint32_t>(v->DLV()->TAMTXT("Nombre de la fila, largo") *
                                                           v->DLV()->TAM10X() / 10));
    EXPECT_FALSE(v->DLV()->modelo().SILINEACOMPLETA);
    EXPECT_GE(v->DLV()->modelo().ROWCOUNT, 15) << "room for 15 rows at least";
    EXPECT_TRUE(gui::renderToPng(v, gui::snapshotPath("vista-previa-informe")));
  }});
  m.ORDENPANTALLA(dialogo);
  EXPECT_EQ(modal.runs(), 1);
  EXPECT_FALSE(GR_CONDATOS()) << "left with the close box";
}

TEST_F(VImpMostrarTest, CorrectionsGoToTheTableExceptWhereTheyWouldLie) {
  JIMPREPORT& m = corre(2);
  const std::string importeAntes = celda(m.ficheroDatos(), 1, 2);
  SyncModal modal({[](QDialog* d) {
    auto* v = static_cast<VIMPMOSTRAR*>(d);
    QApplication::processEvents();
    ModeloGrid& g = v->DLV()->modelo();
    // The summed column opens no editor.
    g.COLUMNAACTIVA = 2;
    g.FILAACTUAL = 1;
    EXPECT_FALSE(g.SICOLEDITABLE());
    escribe(v, 3, "doce");
    escribe(v, 3, "1234,5");
    escribe(v, 1, "Otra fila");
    escribe(v, 4, "ABC");
  }});
  m.ORDENPANTALLA(dialogo);
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ElementsAre("El valor ha de ser un número"));
  EXPECT_EQ(celda(m.ficheroDatos(), 1, 2), importeAntes);
  EXPECT_EQ(AllTrim(celda(m.ficheroDatos(), 1, 3)), "1.234,50") << "as the run formats the column";
  EXPECT_EQ(RTrim(celda(m.ficheroDatos(), 1, 1)), "Otra fila");
  EXPECT_EQ(RTrim(celda(m.ficheroDatos(), 1, 4)), "ABC") << "the first typed character is kept";
  EXPECT_EQ(AllTrim(celda(m.ficheroDatos(), 2, 3)), "2,00");
}

TEST_F(VImpMostrarTest, ImprimirLeavesTheRecordOnlyWhenThereIsOne) {
  JIMPREPORT& m = corre(2);
  {
    SyncModal modal({[](QDialog* d) { static_cast<VIMPMOSTRAR*>(d)->COMANDO(2); }});
    m.ORDENPANTALLA(dialogo);
  }
  EXPECT_TRUE(GR_CONDATOS());
  GR_LIMPIA();

  JIMPREPORT& vacio = corre(0);
  SyncModal modal({[](QDialog* d) {
    auto* v = static_cast<VIMPMOSTRAR*>(d);
    QApplication::processEvents();
    v->COMANDO(2);
    EXPECT_TRUE(v->isVisible()) << "nothing to print from";
    EXPECT_FALSE(GR_CONDATOS());
    v->COMANDO(3);
    EXPECT_FALSE(v->isVisible());
  }});
  vacio.ORDENPANTALLA(dialogo);
  EXPECT_FALSE(GR_CONDATOS());
}

TEST_F(VImpMostrarTest, TheTotalsAreShownReadOnly) {
  JIMPREPORT& m = corre(2);
  ASSERT_TRUE(m.conTotales());
  SyncModal modal({[](QDialog* d) {
    auto* v = static_cast<VIMPMOSTRAR*>(d);
    QApplication::processEvents();
    ModeloGrid& g = v->DLV()->modelo();
    ASSERT_EQ(v->ADEFINICIONES().size(), 2u);
    EXPECT_EQ(v->ADEFINICIONES()[1].ALINEACION, 3);
    g.FILAACTUAL = 1;
    g.COLUMNAACTIVA = 2;
    EXPECT_FALSE(g.SICOLEDITABLE());
    g.COLUMNAACTIVA = 1;
    EXPECT_TRUE(g.SICOLEDITABLE());
  }});
  m.ORDENTOTPANTALLA(dialogo);
  EXPECT_EQ(modal.runs(), 1);
}

// A text form's file: no heading row, no lines, no frame, the fixed font,
// the lines untrimmed, and no way to change them.
TEST_F(VImpMostrarTest, TheTextViewIsReadOnly) {
  const std::string fichero = dir.file("formu.dbf");
  DbfTable::create(fichero, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 60, 0}});
  {
    JSERVER t(fichero);
    for (const char* linea : {"   FACTURA  num. 12", "   Cliente: Ferreteria Sol", "", "   Total ....  1.234,50"}) {
      t.APPEND();
      t.FIELDPUT(1, Value(1));
      t.FIELDPUT(3, Value(std::string(linea)));
    }
    t.CLOSE();
  }
  const auto antes = bytes(fichero);
  JSERVER tabla(fichero);
  SyncModal modal({[](QDialog* d) {
    auto* v = static_cast<VIMPMOSTRAR*>(d);
    QApplication::processEvents();
    ModeloGrid& g = v->DLV()->modelo();
    EXPECT_TRUE(v->vistaTexto());
    EXPECT_EQ(g.TAMCABECERA, 0);
    EXPECT_FALSE(g.SIIMPLINEASSEP);
    EXPECT_FALSE(g.SIMARCOCOL);
    EXPECT_FALSE(g.SIEDITABLE);
    EXPECT_EQ(g.BUFFERVALOR(1, 1).toText().substr(0, 10), "   FACTURA");
    EXPECT_TRUE(gui::renderToPng(v, gui::snapshotPath("vista-previa-formulario")));
    v->DLV()->setFocus();
    QTest::keyClick(v->DLV(), Qt::Key_X);
    QTest::keyClick(v->DLV(), Qt::Key_Return);
    EXPECT_EQ(v->DLV()->editorCelda(), nullptr);
    // Enter goes down a line and a double click does nothing: only
    // "Imprimir" prints.
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(g.FILAACTUAL, 2);
    v->GRIDDOBLECLICK("DLV");
    EXPECT_TRUE(v->isVisible());
    v->COMANDO(3);
  }});
  dialogosImpresion().muestraTabla(nullptr, "Factura", tabla, {});
  EXPECT_FALSE(GR_CONDATOS());
  tabla.CLOSE();
  EXPECT_EQ(bytes(fichero), antes) << "the caller's file is never written";
}

}  // namespace
