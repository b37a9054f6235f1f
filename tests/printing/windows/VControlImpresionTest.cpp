// The print control dialog offscreen: its two pages and toolbar as built,
// the toolbar's buttons and access keys reaching the engine, the page-list
// message with its focus, "Con fecha", the export menu and the printer label.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QMenu>
#include <QPrintDialog>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "controls/Ayuda.h"
#include "core/windows/LanzaMenu.h"
#include "platform/gui/Snapshot.h"
#include "printing/SalidaPdf.h"
#include "printing/windows/EntornoImpresion.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace comandos_impresion;

namespace {

// Buttons are looked up by command number, so a changed caption breaks only the tests that check
// captions. The engine (motor) and the scripted message screen (pantalla) come from the base
// fixture.
class VControlImpresionTest : public EntornoImpresion {
 protected:
  static QToolButton* boton(VCONTROLIMPRESION& d, int comando) { return d.jtoolbar()->boton(comando); }
  static void pulsa(VCONTROLIMPRESION& d, int comando) {
    QToolButton* b = boton(d, comando);
    // A fatal assertion needs a void function and leaves only this helper. The calling test runs
    // on after a missing button and fails again at its own checks.
    ASSERT_TRUE(b);
    b->click();
  }
};

TEST_F(VControlImpresionTest, BuiltAsDeclared) {
  auto d = dialogo();
  muestra(d.get());
  EXPECT_EQ(d->windowTitle(), "Listado de cuentas");
  ASSERT_EQ(d->TC()->count(), 2);
  EXPECT_EQ(d->TC()->tabText(0), "Datos");
  EXPECT_EQ(d->TC()->tabText(1), "Ajustes");
  EXPECT_EQ(d->TC()->currentIndex(), 0);

  // The toolbar: captions and tips in order.
  std::vector<std::string> tools;
  // Columns count from 1 here: 2 holds the command number, 3 the caption with its access key, 4
  // the tip.
  for (const Value& fila : d->jtoolbar()->ATOOLS().items()) {
    const Array& f = fila.asArray();
    tools.push_back(std::to_string(static_cast<int>(f.at(2).asNumber())) + " " + f.at(3).toText() + " / " +
                    f.at(4).toText());
  }
  // The order is part of the check, and it is not numeric: 1005 stands between 1002 and 1003.
  EXPECT_THAT(tools, ElementsAre("1000 &Terminar / Terminar sin imprimir", "1001 &Imprimir / ",
                                 "1002 &Ver / Visualiza en pantalla lo que se va a imprimir",
                                 "1005 &Datos / Permite modificar las columnas de datos a imprimir",
                                 "1003 Imp. Totales / Imprime los importes totales",
                                 "1004 Ver Totales / Muestra los importes totales",
                                 "1006 Guardar / Covierte los datos a imprimir en un formato utilizable por otros "
                                 "programas"));

  // The "Datos" page as SETUP leaves it.
  VCIGENERAL* g = d->OGENERAL();
  EXPECT_EQ(g->TITULOGENERAL()->text(), "Empresa de prueba");
  EXPECT_EQ(g->TITULOTRABAJO()->text(), "Listado de cuentas");
  EXPECT_TRUE(g->CBFECHA()->isChecked() && g->CBPAGINA()->isChecked() && g->CBTOTALPAGINAS()->isChecked());
  EXPECT_EQ(g->FECHA()->TEXTVALUE(), DToC(Date::today()));
  EXPECT_EQ(g->PAGINA()->text(), "1");
  EXPECT_TRUE(g->QUEPAGINAS()->text().isEmpty());
  EXPECT_FALSE(g->NOMBREIMPRESORA()->text().isEmpty());
  // Either orientation may be the initial one, but exactly one of the two must be checked.
  EXPECT_NE(g->ORINORMAL()->isChecked(), g->ORIAPAISADO()->isChecked());
  EXPECT_TRUE(gui::renderToPng(d.get(), gui::snapshotPath("control-impresion-datos")));
  d->TC()->setCurrentIndex(1);
  EXPECT_TRUE(gui::renderToPng(d.get(), gui::snapshotPath("control-impresion-ajustes")));
}

// Each button and access key reaches its selector on the recording engine.
TEST_F(VControlImpresionTest, ToolbarAndKeysReachTheEngine) {
  struct Caso {
    const char* nombre;
    int comando;  // a button, or 0 for the key below, with Alt
    Qt::Key tecla;
    std::vector<std::string> ordenes;
    // Expected state after the command. It is compared with cerrado() and, inverted, with
    // isVisible(), so the flag and the window cannot disagree.
    bool cerrado;
  };
  // No answers are queued in respuestasDatos for these cases, and "Datos" then closes the dialog.
  // TotalsButtonsFollowDatos queues answers and sees it stay open.
  const std::vector<Caso> casos = {
      {"Ver", kVer, Qt::Key_unknown, {"ORDENPANTALLA"}, false},
      {"Alt+V", 0, Qt::Key_V, {"ORDENPANTALLA"}, false},
      {"Imp. Totales", kImpTotales, Qt::Key_unknown, {"ORDENTOTIMPRIMIR"}, false},
      {"Ver Totales", kVerTotales, Qt::Key_unknown, {"ORDENTOTPANTALLA"}, false},
      {"Datos", kDatos, Qt::Key_unknown, {"ORDENDATOS"}, true},
      {"Alt+D", 0, Qt::Key_D, {"ORDENDATOS"}, true},
      {"Terminar", kTerminar, Qt::Key_unknown, {}, true},
      {"Alt+T", 0, Qt::Key_T, {}, true},
      {"Esc", 0, Qt::Key_Escape, {}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The engine outlives each case, so its record is emptied first. The dialog is built anew
    // because several cases close it.
    motor.ordenes.clear();
    auto d = dialogo();
    muestra(d.get());
    if (c.comando)
      pulsa(*d, c.comando);
    else
      tecla(d.get(), c.tecla, c.tecla == Qt::Key_Escape ? Qt::NoModifier : Qt::AltModifier);
    EXPECT_THAT(motor.ordenes, ::testing::ElementsAreArray(c.ordenes));
    EXPECT_EQ(d->cerrado(), c.cerrado);
    EXPECT_EQ(d->isVisible(), !c.cerrado);
  }
}

// The same command is given twice, first by key and then by button. When the engine reports that
// nothing was printed there is no question and the dialog stays. When the job ran, a "yes" closes
// it.
TEST_F(VControlImpresionTest, PrintAskedOnlyAfterAJobRan) {
  auto d = dialogo();
  muestra(d.get());
  motor.imprime = false;
  tecla(d.get(), Qt::Key_I, Qt::AltModifier);
  EXPECT_THAT(motor.ordenes, ElementsAre("ORDENIMPRIMIR"));
  EXPECT_EQ(pantalla.count(ui::MessageKind::Question), 0u);
  EXPECT_TRUE(d->isVisible());

  motor.imprime = true;
  // The answer is scripted before the click, because the question comes up while the click is
  // still being handled.
  pantalla.answerYes("¿ Ha imprimido correctamente ?");
  pulsa(*d, kImprimir);
  EXPECT_FALSE(d->isVisible());
}

// "Ver" left with "Imprimir" prints at once, without the question.
TEST_F(VControlImpresionTest, PrintFromThePreview) {
  auto d = dialogo();
  muestra(d.get());
  // Makes the preview end with a request to print, so the single click below gives two orders, the
  // second without another press.
  motor.pantallaPideImprimir = true;
  pulsa(*d, kVer);
  EXPECT_THAT(motor.ordenes, ElementsAre("ORDENPANTALLA", "ORDENIMPRIMIR"));
  EXPECT_EQ(pantalla.count(ui::MessageKind::Question), 0u);
  EXPECT_TRUE(d->isVisible());
}

TEST_F(VControlImpresionTest, TotalsButtonsFollowDatos) {
  auto d = dialogo(/*totales=*/false);
  muestra(d.get());
  EXPECT_FALSE(boton(*d, kImpTotales)->isEnabled());
  EXPECT_FALSE(boton(*d, kVerTotales)->isEnabled());
  // Each press of "Datos" takes the next answer: 1 leaves the totals buttons enabled, 2 disabled.
  // With either one the dialog stays open.
  motor.respuestasDatos = {1, 2};
  pulsa(*d, kDatos);
  EXPECT_TRUE(boton(*d, kImpTotales)->isEnabled() && boton(*d, kVerTotales)->isEnabled());
  pulsa(*d, kDatos);
  EXPECT_FALSE(boton(*d, kImpTotales)->isEnabled() || boton(*d, kVerTotales)->isEnabled());
  EXPECT_TRUE(d->isVisible());
}

// The form engine supports only finishing, printing and viewing. Its disabled commands must be
// dead by keyboard too: Alt+D, which closes the dialog with the other engine, must neither reach
// this one nor close the window.
TEST_F(VControlImpresionTest, DisabledCommandsForATextForm) {
  MotorFormulario formulario;
  VCONTROLIMPRESION d(nullptr);
  d.SETUP(formulario, "G", "Formulario", false, false, Array());
  muestra(&d);
  for (int c : {kDatos, kImpTotales, kVerTotales, kGuardar}) EXPECT_FALSE(boton(d, c)->isEnabled()) << c;
  for (int c : {kTerminar, kImprimir, kVer}) EXPECT_TRUE(boton(d, c)->isEnabled()) << c;
  // Alt+D while "Datos" is disabled.
  tecla(&d, Qt::Key_D, Qt::AltModifier);
  EXPECT_TRUE(formulario.ordenes.empty());
  EXPECT_TRUE(d.isVisible());
}

// The range 10-8 runs backwards, so the list is refused before any order reaches the engine. The
// user is taken back to the field with the whole text selected, ready to be typed over.
TEST_F(VControlImpresionTest, WrongPageListMessageAndFocus) {
  auto d = dialogo();
  muestra(d.get());
  QLineEdit* lista = d->OGENERAL()->QUEPAGINAS();
  lista->setFocus();
  QTest::keyClicks(lista, "2,4, 10-8");
  // Focus is moved away first. Otherwise the later focus check would pass even if the dialog never
  // set it.
  d->OGENERAL()->TITULOGENERAL()->setFocus();
  pulsa(*d, kImprimir);
  EXPECT_TRUE(motor.ordenes.empty());
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ElementsAre(kMensajeListaPaginas));
  EXPECT_EQ(QApplication::focusWidget(), lista);
  EXPECT_EQ(lista->selectedText(), "2,4, 10-8");
  EXPECT_TRUE(d->isVisible());

  // Mended, the same command prints those pages.
  lista->setText("2,4, 10-12");
  // The list is valid now, so the job runs and the question follows. Spaces after a comma are
  // accepted and 10-12 expands to 10, 11, 12, which gives five pages with 2 and 4.
  pantalla.answerNo("¿ Ha imprimido correctamente ?");
  pulsa(*d, kImprimir);
  // Stops the test here if no job was recorded, since the next line reads the first one.
  ASSERT_EQ(motor.impresos.size(), 1u);
  EXPECT_THAT(motor.impresos[0].AQUEPAGINAS, ElementsAre(2, 4, 10, 11, 12));
}

TEST_F(VControlImpresionTest, ConFechaHidesTheDate) {
  auto d = dialogo();
  muestra(d.get());
  VCIGENERAL* g = d->OGENERAL();
  // Toggles a box as a user would, with the space bar on the focused control.
  auto marca = [](QCheckBox* c) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Space);
  };
  marca(g->CBFECHA());
  EXPECT_FALSE(g->CBFECHA()->isChecked());
  EXPECT_FALSE(g->FECHA()->isVisible());
  // This box governs two controls: clearing it hides both the page number and the "total pages"
  // box.
  marca(g->CBPAGINA());
  EXPECT_FALSE(g->PAGINA()->isVisible());
  EXPECT_FALSE(g->CBTOTALPAGINAS()->isVisible());
  pantalla.answerNo("¿ Ha imprimido correctamente ?");
  pulsa(*d, kImprimir);
  ASSERT_EQ(motor.impresos.size(), 1u);
  EXPECT_FALSE(motor.impresos[0].SIFECHA);
  EXPECT_FALSE(motor.impresos[0].SIPAGINA);
  // Hidden edits are still read.
  EXPECT_EQ(motor.impresos[0].FECHA, Date::today());
  // The box was hidden but never cleared, so its value stays true even though SIPAGINA is false.
  EXPECT_TRUE(motor.impresos[0].SITOTALPAGINAS);

  marca(g->CBFECHA());
  EXPECT_TRUE(g->FECHA()->isVisible());
}

TEST_F(VControlImpresionTest, AnEmptyExportMenuDisablesGuardar) {
  auto d = dialogo(true, true, Array());
  muestra(d.get());
  EXPECT_FALSE(boton(*d, kGuardar)->isEnabled());
  // Calls the command directly, past the disabled button, to show that an empty export list opens
  // no menu by that way either.
  d->MENUCOMMAND(kGuardar);
  EXPECT_EQ(menuLanzado(), nullptr);
}

// "Guardar" pops the export menu up; the entry chosen reaches the engine.
TEST_F(VControlImpresionTest, ExportMenuChoice) {
  // The first item of the inner array titles a submenu and the rest are its entries. A leading #
  // greys an entry and is not shown: "#Totales" becomes "Totales [gris]".
  auto d = dialogo(true, true,
                   Array{Value(Array{Value("En formato DBF (xBase)"), Value("Datos"), Value("#Totales")})});
  muestra(d.get());
  QStringList vistas;
  // Queued before the click because the menu holds the click until it closes. The lambda runs
  // inside the menu's own event loop.
  QTimer::singleShot(0, [&] {
    QMenu* m = menuLanzado();
    if (!m) return;
    QMenu* sub = m->actions().value(0) ? m->actions().value(0)->menu() : nullptr;
    if (!sub) {
      // Closes a menu without the expected submenu, so that the waiting click can return and the
      // checks below fail instead of the test hanging.
      m->close();
      return;
    }
    for (QAction* a : sub->actions())
      vistas << QString::number(a->data().toInt()) + " " + a->text() + (a->isEnabled() ? "" : " [gris]");
    QAction* datos = sub->actions().value(0);
    // The choice is made by keyboard: Right opens the submenu of the active entry, and Return
    // triggers the entry made active there.
    m->setActiveAction(m->actions().value(0));
    QTest::keyClick(m, Qt::Key_Right);
    sub->setActiveAction(datos);
    QTest::keyClick(sub, Qt::Key_Return);
  });
  pulsa(*d, kGuardar);
  EXPECT_THAT(vistas, ElementsAre("1501 Datos", "1502 Totales [gris]"));
  // The entry numbered 1501 in the menu reaches the engine as option 1, after the engine was asked
  // for the list of formats.
  EXPECT_THAT(motor.ordenes, ElementsAre("MENUEXTENSIONES", "ORDENEXPORTAR 1"));
  EXPECT_TRUE(d->isVisible());
}

TEST_F(VControlImpresionTest, AltHOpensThePrintHelp) {
  std::filesystem::create_directories(carpetaAyuda());
  // The temporary stream closes at the end of this statement, so the help file is complete before
  // a key asks for it.
  std::ofstream(os::join(carpetaAyuda(), "Impresion.htm")) << "<html></html>";
  auto d = dialogo();
  muestra(d.get());
  tecla(d.get(), Qt::Key_H, Qt::AltModifier);
  tecla(d.get(), Qt::Key_F1);
  // Alt+H and F1 each open the document once, which makes two.
  ASSERT_EQ(pantalla.count(ui::MessageKind::Document), 2u);
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Document)[0], ::testing::EndsWith("Impresion.htm"));
  EXPECT_TRUE(motor.ordenes.empty());
}

// Every control of the "Datos" page is reached with Tab.
TEST_F(VControlImpresionTest, TabReachesEveryDatosControl) {
  auto d = dialogo();
  muestra(d.get());
  const QStringList vistos = gui::testing::tabWalk(d->OGENERAL()->TITULOGENERAL(), 14);
  for (const char* nombre : {"TITULOTRABAJO", "IMPRESORA", "CBFECHA", "FECHA", "CBPAGINA", "PAGINA",
                             "CBTOTALPAGINAS", "QUEPAGINAS"})
    EXPECT_TRUE(vistos.contains(nombre)) << nombre << ": " << vistos.join(",").toStdString();
  // One of the pair is enough, because the test does not fix which orientation is checked.
  EXPECT_TRUE(vistos.contains("ORINORMAL") || vistos.contains("ORIAPAISADO")) << vistos.join(",").toStdString();
}

TEST_F(VControlImpresionTest, PrinterLabelAndOrientation) {
  auto d = dialogo();
  ImpresoraDialogo& imp = d->ODRIVER();
  // No printer at all: Qt's output is PDF without a file, the default printer to the user.
  imp.printer().setOutputFormat(QPrinter::PdfFormat);
  imp.printer().setPrinterName(QString());
  d->OGENERAL()->PONNOMBREIMPRESORA();
  EXPECT_EQ(d->OGENERAL()->NOMBREIMPRESORA()->text(), "Impresora por defecto");
  // A PDF file chosen in the print dialog.
  imp.printer().setOutputFileName(QStringLiteral("/tmp/listado.pdf"));
  // Changing the printer does not by itself move the page's buttons; PONORIENTACION copies the
  // orientation over.
  imp.normal(false);
  d->OGENERAL()->PONNOMBREIMPRESORA();
  d->OGENERAL()->PONORIENTACION();
  EXPECT_EQ(d->OGENERAL()->NOMBREIMPRESORA()->text(), "Fichero PDF");
  EXPECT_TRUE(d->OGENERAL()->ORIAPAISADO()->isChecked());
  EXPECT_FALSE(d->OGENERAL()->ORINORMAL()->isChecked());
  // "Normal" pressed goes to the printer with the next print.
  d->OGENERAL()->ORINORMAL()->setChecked(true);
  pantalla.answerNo("¿ Ha imprimido correctamente ?");
  pulsa(*d, kImprimir);
  EXPECT_TRUE(imp.normal());
}

// The printer button opens Qt's print dialog without page ranges; the
// orientation chosen there comes back to the page.
TEST_F(VControlImpresionTest, PrinterDialog) {
  auto d = dialogo();
  muestra(d.get());
  d->OGENERAL()->ORIAPAISADO()->setChecked(true);
  // Both flags start at the failing value, so a print dialog that never appears fails the test.
  bool rangos = true;
  bool vista = false;
  // Must exist before the click, which does not return until the print dialog is closed.
  gui::testing::SyncModal modal({[&](QDialog* w) {
    auto* p = qobject_cast<QPrintDialog*>(w);
    if (!p) return;
    vista = true;
    rangos = p->testOption(QAbstractPrintDialog::PrintPageRange);
    // The orientation checked on the page has to be on the printer before the dialog opens.
    EXPECT_EQ(p->printer()->pageLayout().orientation(), QPageLayout::Landscape);
  }});
  qobject_cast<QPushButton*>(d->OGENERAL()->controles().byName("IMPRESORA"))->click();
  EXPECT_TRUE(vista);
  EXPECT_FALSE(rangos);
  EXPECT_TRUE(d->OGENERAL()->ORIAPAISADO()->isChecked());
  EXPECT_FALSE(d->OGENERAL()->NOMBREIMPRESORA()->text().isEmpty());
}

}  // namespace

namespace {

// A job prints to the chosen printer; without one (a PDF output, or no
// printer at all, as on a machine without CUPS queues) to a PDF file asked
// for when the job starts.
TEST_F(VControlImpresionTest, TheJobsDeviceIsThePrinterOrAPdfFile) {
  auto d = dialogo();
  // Set before dispositivo() is asked, since the kind of device follows from the printer's output.
  d->ODRIVER().printer().setOutputFormat(QPrinter::PdfFormat);
  ui::PrintDevice* dispositivo = d->dispositivo();
  ASSERT_NE(dispositivo, nullptr);
  EXPECT_NE(dynamic_cast<SALIDAPDF*>(dispositivo), nullptr);
  // Cancelled file dialog: the device does not open, and says why.
  pantalla.answerFile(std::nullopt);
  EXPECT_FALSE(dispositivo->open("Listado de cuentas"));
  EXPECT_TRUE(salidaCancelada(dispositivo));
}

}  // namespace
