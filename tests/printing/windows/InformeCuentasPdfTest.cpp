// The same report run, printed: "Seguir >>>" in the chooser, "Imprimir" in
// "Control de impresión" to a PDF file, "¿ Ha imprimido correctamente ?"
// answered yes; pdftotext finds the chosen columns and not the one taken out.
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <QApplication>
#include <QPrinter>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "grid/windows/EditoresGrid.h"
#include "InformeCuentas.h"
#include "grid/windows/JGride.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/DialogosInforme.h"
#include "printing/GlobalsInforme.h"
#include "printing/JImpReport.h"
#include "printing/windows/DialogosImpresion.h"
#include "printing/windows/VControlImpresion.h"
#include "printing/windows/VImpMostrar.h"
#include "printing/windows/VJImpQueImprimir.h"
#include "support/DiccionarioInforme.h"
#include "support/producto/ProductoPrueba.h"

using ::testing::ElementsAre;
using gui::testing::SyncModal;
using namespace comandos_impresion;

namespace {

// The text pdftotext reads in the file; nothing when it is missing.
std::optional<std::string> textoPdf(const std::string& fichero) {
  return salidaDeOrden("pdftotext -layout '" + fichero + "' - 2>&1 || exit 77");
}

class InformeCuentasPdfTest : public InformeCuentas {};

TEST_F(InformeCuentasPdfTest, ChooseAndPrintToPdf) {
  const std::string pdf = producto.producto() + "tmp/cuentas.pdf";
  JSERVER cuentas(producto.enEmpresa("Cuentas.dbf"), TableOptions{ShareMode::Shared, true});
  const auto motor = motorCuentas(cuentas);

  pantalla.answerFile(pdf);
  pantalla.answerYes("¿ Ha imprimido correctamente ?");
  SyncModal modal({
      [](QDialog* d) {
        auto* c = static_cast<VJIMPQUEIMPRIMIR*>(d);
        c->LVIMPRIMIR()->SELECCIONA(4);
        c->boton("MENOS")->click();
        c->boton("SEGUIR")->click();
      },
      [&](QDialog* d) {
        auto* ci = static_cast<VCONTROLIMPRESION*>(d);
        // The PDF output, as the printer dialog leaves it when the user picks
        // "Print to file"; the job then asks for the file (answered below).
        ci->ODRIVER().printer().setOutputFormat(QPrinter::PdfFormat);
        ci->ODRIVER().printer().setOutputFileName(QString::fromStdString(pdf));
        ci->jtoolbar()->boton(kImprimir)->click();
        EXPECT_TRUE(ci->cerrado()) << "closed after the answer yes";
      },
  });
  motor->IMPRIMIR(true);
  cuentas.CLOSE();
  EXPECT_EQ(modal.runs(), 2);
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ::testing::IsEmpty());

  ASSERT_TRUE(std::filesystem::exists(pdf)) << "nothing printed";
  const auto texto = textoPdf(pdf);
  if (!texto) GTEST_SKIP() << "pdftotext is not installed";
  for (const char* visto : {"Listado de cuentas", "Cuenta", "Nombre", "Debe", "4300001", "CLIENTE UNO", "1.234,50"})
    EXPECT_NE(texto->find(visto), std::string::npos) << visto << " in:\n" << *texto;
  EXPECT_EQ(texto->find("Haber"), std::string::npos) << "the column taken out is not printed";
}

// "Ver", a name corrected in the preview, "Imprimir" there: the print
// follows at once, without the question, and shows the correction.
TEST_F(InformeCuentasPdfTest, ACorrectionInThePreviewIsPrinted) {
  const std::string pdf = producto.producto() + "tmp/corregido.pdf";
  JSERVER cuentas(producto.enEmpresa("Cuentas.dbf"), TableOptions{ShareMode::Shared, true});
  const auto motor = motorCuentas(cuentas);

  pantalla.answerFile(pdf);
  SyncModal modal({
      [](QDialog* d) { static_cast<VJIMPQUEIMPRIMIR*>(d)->boton("SEGUIR")->click(); },
      [&](QDialog* d) {
        auto* ci = static_cast<VCONTROLIMPRESION*>(d);
        ci->ODRIVER().printer().setOutputFormat(QPrinter::PdfFormat);
        ci->ODRIVER().printer().setOutputFileName(QString::fromStdString(pdf));
        ci->jtoolbar()->boton(kVer)->click();
        EXPECT_FALSE(ci->cerrado()) << "no question after a print asked from the preview";
        ci->jtoolbar()->boton(kTerminar)->click();
      },
      [](QDialog* d) {
        auto* v = static_cast<VIMPMOSTRAR*>(d);
        QApplication::processEvents();
        JGRIDE* g = v->DLV();
        g->setFocus();
        g->modelo().COLUMNAACTIVA = 2;
        g->modelo().REFRESH(3);
        QTest::keyClick(g, 'C');
        auto* sle = qobject_cast<MDPROPSLE*>(g->editorCelda());
        ASSERT_NE(sle, nullptr);
        QTest::keyClicks(sle, "ORREGIDA");
        QTest::keyClick(sle, Qt::Key_Return);
        QApplication::processEvents();
        v->COMANDO(2);
      },
  });
  motor->IMPRIMIR(true);
  cuentas.CLOSE();
  EXPECT_EQ(modal.runs(), 3);
  EXPECT_EQ(pantalla.count(ui::MessageKind::Question), 0u);

  ASSERT_TRUE(std::filesystem::exists(pdf)) << "nothing printed";
  const auto texto = textoPdf(pdf);
  if (!texto) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_NE(texto->find("CORREGIDA"), std::string::npos) << *texto;
  EXPECT_EQ(texto->find("PROVEEDOR DOS"), std::string::npos) << "the first row as corrected";
}

}  // namespace
