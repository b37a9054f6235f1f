// The ledger windows offscreen: the periods dialog and its menu, the chart
// lookup and the additional-information page, each also saved as a PNG.
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <sstream>

#include "Commands.h"
#include "admin/TablasAdmin.h"
#include "admin/windows/EdicionAsientosVentana.h"
#include "admin/windows/VDesdeHastaConta.h"
#include "admin/windows/VEInfoAdicional.h"
#include "admin/windows/VPgc.h"
#include "controls/windows/EntornoDialogos.h"
#include "controls/windows/JLee.h"
#include "controls/windows/JListView.h"
#include "core/Comandos.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "grid/windows/JGride.h"
#include "ledger/TablasLedger.h"
#include "platform/dbf/DbServer.h"
#include "platform/gui/Snapshot.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"

using ::testing::ElementsAre;
using gui::testing::SyncModal;

namespace {

// Takes the day first, as the dates are written on screen, and turns them round: f(15, 3, 2003) is
// 15/03/2003.
Date f(int d, int m, int a) { return Date::fromYmd(a, m, d); }

// Fixture for the ledger windows. It registers the table classes they open, and cabecera fills the
// journal, table 17. Windows that wait for an answer are driven by a SyncModal, while pages and
// plain windows are shown and used directly.
class VentanasContaTest : public EntornoDialogos {
 protected:
  void SetUp() override {
    // The classes of earlier tests are dropped and the three sets registered before the base class
    // sets up, so that they are known by the time any table is opened.
    olvidaClasesTabla();
    registraTablasCore();
    registraTablasLedger();
    registraTablasAdmin();
    EntornoDialogos::SetUp();
  }
  void TearDown() override {
    EntornoDialogos::TearDown();
    // The tables are closed while their classes are still registered; the classes are forgotten
    // last.
    GSERVIDORES->CERRAR();
    olvidaClasesTabla();
  }
  // Adds one journal row of type "X" without account or amount. For the periods, the date and tp
  // matter: in the test below, an "A" row starts a new period.
  void cabecera(double n, Date fecha, const char* tp) {
    auto d = GSERVIDORES->N<FDIARIO>(17);
    d->APPEND();
    d->TIPO("X");
    d->NUMERO(n);
    d->FECHA(fecha);
    d->TPASIENTO(tp);
    d->COMMIT();
  }
};

// Finds a tool button by its visible text. The "&" that marks the shortcut is removed from a copy,
// so the button keeps it. Gives null if no text matches.
QToolButton* herramienta(QWidget* d, const QString& texto) {
  for (QToolButton* b : d->findChildren<QToolButton*>())
    if (b->text().remove('&') == texto) return b;
  return nullptr;
}

TEST_F(VentanasContaTest, ThePeriodsToolFillsBothDatesAndLeavesTheDialogOpen) {
  // Four entries make three periods. The first starts at the earliest entry, each "A" starts
  // another, a period ends the day before the next one starts, and the last ends at the latest
  // entry, 20/06/2005.
  cabecera(1, f(15, 3, 2003), "M");
  cabecera(2, f(1, 1, 2004), "A");
  cabecera(3, f(1, 1, 2005), "A");
  cabecera(4, f(20, 6, 2005), "M");
  std::vector<std::string> menu;
  std::string titulo, desde, hasta, ayuda, codigo;
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VDESDEHASTACONTA*>(d);
    titulo = v->windowTitle().toStdString();
    codigo = GVIDEO->PANTALLAACTUAL();
    // Read before the menu is used: the dialog proposes the last period, 01/01/2005 to 20/06/2005.
    desde = v->edicionDesde()->TEXTVALUE();
    hasta = v->edicionHasta()->TEXTVALUE();
    QToolButton* periodos = herramienta(v, "Periodos");
    ASSERT_TRUE(periodos);
    ayuda = periodos->toolTip().toStdString();
    // The popup runs its own loop: it is looked at and answered from inside.
    QTimer::singleShot(0, [&, v] {
      auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_TRUE(m);
      QAction* segunda = nullptr;
      // Separators are kept as "---", so the expected list also checks where they stand. The
      // second period is found by how its text starts, not by its position.
      for (QAction* a : m->actions()) {
        menu.push_back(a->isSeparator() ? "---" : a->text().toStdString());
        if (a->text().startsWith("De 01/01/2004")) segunda = a;
      }
      // The menu is a window of its own and does not appear in the dialog's picture, so it is
      // drawn over it, near the lower left corner of its button.
      QImage foto = v->grab().toImage();
      QPainter p(&foto);
      p.drawPixmap(periodos->geometry().bottomLeft() + QPoint(8, 4), m->grab());
      // The painter has to let go of the image before it is saved.
      p.end();
      EXPECT_TRUE(foto.save(QString::fromStdString(gui::snapshotPath("VDESDEHASTACONTA"))));
      ASSERT_TRUE(segunda);
      // Return chooses the active action, so the wanted one is made active first.
      m->setActiveAction(segunda);
      QTest::keyClick(m, Qt::Key_Return);
    });
    // Does not return until the menu has closed, which is why the timer that answers it is started
    // before the click.
    periodos->click();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->edicionDesde()->TEXTVALUE(), "01/01/2004");
    EXPECT_EQ(v->edicionHasta()->TEXTVALUE(), "31/12/2004");
    // The menu filled the dates without closing the dialog. Command 2 accepts, and the two dates
    // come back as the result.
    v->MENUCOMMAND(2);
  }});
  const Array r = LEEDESDEHASTACONTA(nullptr);
  EXPECT_EQ(titulo, "Indica las fechas del periodo");
  EXPECT_EQ(codigo, "125");
  EXPECT_EQ(desde, "01/01/2005");
  EXPECT_EQ(hasta, "20/06/2005");
  EXPECT_EQ(ayuda, "Permite elegir un periodo de contabilidad");
  EXPECT_THAT(menu, ElementsAre("De 15/03/2003 a 31/12/2003", "---", "De 01/01/2004 a 31/12/2004", "---",
                                "De 01/01/2005 a 20/06/2005"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].toDate(), f(1, 1, 2004));
  EXPECT_EQ(r[1].toDate(), f(31, 12, 2004));
}

TEST_F(VentanasContaTest, AnEmptyJournalIsToldAndOpensNoDialog) {
  // No steps are queued because no dialog is expected; runs() then confirms that none was opened.
  SyncModal modal({});
  EXPECT_TRUE(LEEDESDEHASTACONTA(nullptr).empty());
  EXPECT_EQ(modal.runs(), 0);
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ElementsAre("No hay datos en contabilidad"));
}

TEST_F(VentanasContaTest, TheLookupShowsTheEntryAndEnterSearchesAgain) {
  const std::string ruta = os::join(producto.producto(), "bin/pgc.dbf");
  os::makeDir(os::parentDir(ruta));
  DBSERVER::DBCREATE(ruta, Array{Array{"CUENTA", "C", 12, 0}, Array{"NOMBRE", "C", 80, 0}, Array{"TEXTO", "M", 10, 0}});
  {
    // The inner block closes this exclusive opening before the lookup needs the table.
    DBSERVER t(ruta, DBSERVER::Share::Exclusive);
    // Four accounts nested one in another: 4, 43, 430 and 4300. There is no 431, which the second
    // search relies on.
    for (auto [c, n, x] : {std::tuple{"4", "Acreedores y deudores por operaciones comerciales", "Grupo 4."},
                           std::tuple{"43", "Clientes", "Cuentas de los clientes de la empresa."},
                           std::tuple{"430", "Clientes", "Créditos con compradores de mercaderías y servicios."},
                           std::tuple{"4300", "Clientes (euros)", "Clientes en moneda nacional."}}) {
      t.APPEND();
      t.FIELDPUT("CUENTA", Value(c));
      t.FIELDPUT("NOMBRE", Value(n));
      t.FIELDPUT("TEXTO", Value(x));
    }
  }
  std::string titulo, nombre, texto, nombre2, texto2;
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VPGC*>(d);
    titulo = v->windowTitle().toStdString();
    nombre = v->nombre()->text().toStdString();
    texto = v->texto()->toPlainText().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), v->cuenta());
    EXPECT_TRUE(gui::renderToPng(v, gui::snapshotPath("VPGC")));
    // Digits only.
    v->cuenta()->clear();
    // The letters are dropped and "4310" remains. Neither 4310 nor 431 is in the chart, so the
    // search falls back to 43.
    QTest::keyClicks(v->cuenta(), "43a1x0");
    EXPECT_EQ(v->cuenta()->text(), "4310");
    // Enter searches and stays; the dialog is left with Esc.
    tecla(v->cuenta(), Qt::Key_Return);
    EXPECT_TRUE(v->isVisible());
    nombre2 = v->nombre()->text().toStdString();
    texto2 = v->texto()->toPlainText().toStdString();
    tecla(v->cuenta(), Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
  }});
  // The longest account in the chart that begins the given one is shown: 4300123 leads to 4300.
  AYUDAPGC(nullptr, "4300123");
  EXPECT_EQ(modal.runs(), 1);
  EXPECT_EQ(titulo, "Consulta del Plan General Contable");
  EXPECT_EQ(nombre, "4300. Clientes (euros)");
  EXPECT_EQ(texto, "Clientes en moneda nacional.");
  EXPECT_EQ(nombre2, "43. Clientes");
  EXPECT_EQ(texto2, "Cuentas de los clientes de la empresa.");
}

TEST_F(VentanasContaTest, TheLookupWithoutAChartOpensNoDialog) {
  SyncModal modal({});
  // The chart table was not created in this test. The call gives 0 and one error message, and no
  // window appears.
  EXPECT_EQ(AYUDAPGC(nullptr, "4300"), 0);
  EXPECT_EQ(modal.runs(), 0);
  ASSERT_EQ(pantalla.texts(ui::MessageKind::Error).size(), 1u);
}

TEST_F(VentanasContaTest, ThePageMovesItsCursorAfterEachEditAndSavesAnOpenEditor) {
  {
    // One label for kind "E", so the page finds something to show in its first row. The table is
    // closed again before the page uses it.
    auto t = GSERVIDORES->N<FETICOD>(41);
    t->APPEND();
    t->TIPO("E");
    t->CLAVE("A");
    t->FORMA("C");
    t->CODIGO("Matrícula");
    GSERVIDORES->DBFCIERRA(41);
  }
  QWidget anfitrion;
  // The host is its parent and deletes it, so the page has no delete of its own.
  auto* pagina = new VEINFOADICIONAL(&anfitrion);
  anfitrion.resize(pagina->size());
  pagina->SETUP("E", 3);
  muestra(&anfitrion);
  pagina->ACTIVAGRID();
  ModeloGrid& m = pagina->ODCDLV()->modelo();
  // A kind that already has labels starts with them locked and the cursor on the values, column 2.
  // One without labels starts unlocked, as the next test shows.
  EXPECT_FALSE(pagina->ODCEDITARETIQUETAS()->isChecked());
  EXPECT_EQ(pagina->ODCEDITARETIQUETAS()->text(), "Editar etiquetas");
  EXPECT_EQ(m.COLUMNAACTIVA, 2);
  JGRIDE* g = pagina->ODCDLV();
  // Types a text into a new editor of the current cell and accepts it.
  auto edita = [&](const char* texto, bool acepta) {
    // Enter opens the editor of the current cell. With acepta false the function leaves it open,
    // which the save at the end needs.
    QTest::keyClick(g, Qt::Key_Return);
    QWidget* sle = g->editorCelda();
    ASSERT_NE(sle, nullptr);
    QTest::keyClicks(sle, texto);
    if (!acepta) return;
    QTest::keyClick(sle, Qt::Key_Return);
    QApplication::processEvents();
  };
  // A label cell opens nothing until the box is ticked.
  m.COLUMNAACTIVA = 1;
  QTest::keyClick(g, Qt::Key_Return);
  EXPECT_EQ(g->editorCelda(), nullptr);
  pagina->ODCEDITARETIQUETAS()->setChecked(true);
  // Rows count from 1 in the grid and from 0 in the saved arrays: row 3 is read back as
  // AETIQUETAS[2] and ADATOS[2].
  m.COLUMNAACTIVA = 1;
  m.FILAACTUAL = 3;
  edita("Color", true);
  EXPECT_EQ(m.FILAACTUAL, 3) << "after a label, the same row's value";
  EXPECT_EQ(m.COLUMNAACTIVA, 2);
  edita("rojo", true);
  EXPECT_EQ(m.FILAACTUAL, 4) << "after a value, the next row's";
  EXPECT_EQ(m.COLUMNAACTIVA, 2);
  // Saved with an editor still open: its text is kept.
  edita("Bilbao", false);
  EXPECT_TRUE(gui::renderToPng(&anfitrion, gui::snapshotPath("VEINFOADICIONAL")));
  // "Bilbao" is still in the open editor of row 4; GRABA has to take it from there.
  pagina->GRABA(3);
  // A new object reads the entry back, so the values come from what was saved and not from the
  // page.
  CLINFOADICIONAL leida("E", 3);
  EXPECT_EQ(leida.AETIQUETAS[0], "Matrícula");
  EXPECT_EQ(leida.AETIQUETAS[2], "Color");
  EXPECT_EQ(leida.ADATOS[2], "rojo");
  EXPECT_EQ(leida.ADATOS[3], "Bilbao");
}

TEST_F(VentanasContaTest, AKindWithoutLabelsStartsWithTheLabelsUnlocked) {
  QWidget anfitrion;
  auto* pagina = new VEINFOADICIONAL(&anfitrion);
  pagina->SETUP("R", 0);
  EXPECT_TRUE(pagina->ODCEDITARETIQUETAS()->isChecked());
}

TEST_F(VentanasContaTest, TheEntryWindowChangesAConceptAndWritesTheEntry) {
  // One entry in four rows: a header with no account and three lines that balance, 121 - 100 - 21
  // = 0.
  for (auto [cuenta, importe] : {std::pair{"", 0.0}, std::pair{"4300001", 121.0}, std::pair{"7000001", -100.0},
                                 std::pair{"4770001", -21.0}}) {
    auto d = GSERVIDORES->N<FDIARIO>(17);
    d->APPEND();
    d->TIPO("X");
    d->NUMERO(1);
    d->FECHA(f(3, 2, 2025));
    d->TPASIENTO("A");
    d->CLAVE_ORI("A001");
    d->CUENTA(cuenta);
    d->IMPORTE(importe);
    d->MULTI(" ");
    d->COMMIT();
  }
  VEDICIONASIENTO v("X", 1, " ");
  muestra(&v);
  // The header is not listed, so the list has three rows for the four records.
  ASSERT_EQ(v.lista()->topLevelItemCount(), 3);
  EXPECT_EQ(v.lista()->celda(2, 1), "7000001");
  // Rows count from 1 here, so this is the line of 7000001, the one whose text changes.
  v.lista()->SELECCIONA(2);
  std::string titulo;
  // Has to be in place before the click below, which opens the text dialog and waits for it.
  SyncModal modal({[&](QDialog* d) {
    auto* j = static_cast<VJLEE*>(d);
    titulo = j->windowTitle().toStdString();
    j->ODCSLE()->TEXTVALUE("Venta de febrero");
    j->MENUCOMMAND(1);
  }});
  v.findChild<QPushButton*>("CAMBIATEXTO")->click();
  EXPECT_EQ(titulo, "Cambio del texto del apunte");
  EXPECT_EQ(v.lista()->celda(2, 3), "Venta de febrero");
  v.texto()->setText("Factura 12");
  EXPECT_TRUE(gui::renderToPng(&v, gui::snapshotPath("VEDICIONASIENTO")));
  v.findChild<QPushButton*>("ESCRIBE")->click();
  auto x = GSERVIDORES->N<FDIARIOTXT>(18);
  // Order 0 is the order of the records themselves, so the texts are listed as they were written.
  x->SETORDER(0);
  std::vector<std::string> textos;
  for (x->GOTOP(); !x->EOF_(); x->SKIP(1)) textos.push_back(RTrim(x->CUENTA()) + "=" + RTrim(x->TEXTO()));
  // The entry's own text has an empty account and comes first. The two lines without a text leave
  // no record.
  EXPECT_THAT(textos, ElementsAre("=Factura 12", "7000001=Venta de febrero"));
  // Writing the entry again must not add to it: there are still the four rows it started with.
  EXPECT_EQ(GSERVIDORES->N(17)->RECCOUNT(), 4);
  EXPECT_TRUE(pantalla.texts(ui::MessageKind::Error).empty());
  // The tables are closed before the checking tool reads their files from disk. It must then give
  // 0 for both the journal and its texts.
  GSERVIDORES->CERRAR();
  for (const char* t : {"Diario.dbf", "Diatxt.dbf"}) {
    std::ostringstream out, err;
    EXPECT_EQ(dbftool::runDbfTool({"check", producto.enEmpresa(t)}, out, err), 0) << out.str() << err.str();
  }
}

}  // namespace
