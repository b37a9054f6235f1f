// The text form through the real print windows: "Control de impresión" with
// data and totals off, "Ver" shows the form's lines read-only, "Imprimir"
// to a PDF file and the question answered yes; pdftotext reads the lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QPrinter>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "grid/windows/JGride.h"
#include "platform/dbf/DbfTable.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/DialogosInforme.h"
#include "printing/GlobalsInforme.h"
#include "printing/JImpForm.h"
#include "printing/windows/DialogosImpresion.h"
#include "printing/windows/VControlImpresion.h"
#include "printing/windows/VImpMostrar.h"
#include "support/producto/ProductoPrueba.h"

using gui::testing::SyncModal;
using namespace comandos_impresion;

namespace {

// Runs pdftotext through a shell and collects everything it writes, 4096 bytes at a time. No value
// means that the pipe could not be opened or that the command ended with 77; an empty string is
// still a result.
std::optional<std::string> textoDelPdf(const std::string& fichero) {
  // The shell turns a non-zero exit of pdftotext, including the one for a command not found, into
  // 77. The single quotes let the path hold spaces, but not a single quote.
  const std::string orden = "pdftotext -layout '" + fichero + "' - 2>&1 || exit 77";
  FILE* p = ::popen(orden.c_str(), "r");
  if (!p) return std::nullopt;
  std::string salida;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) salida.append(buf, n);
  // pclose waits for the child and gives a wait status, so the exit code must be taken out with
  // the macros.
  const int estado = ::pclose(p);
  if (WIFEXITED(estado) && WEXITSTATUS(estado) == 77) return std::nullopt;
  return salida;
}

TEST(JImpFormVentanas, SeenReadOnlyThenPrintedToPdf) {
  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
  GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
  // The previous dialogs are kept so that the end of the test can put them back.
  DialogosInforme* antes = instalaDialogosImpresion();
  const std::string form = producto.producto() + "tmp/Balance.dbf";
  DbfTable::create(form, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 40, 0}});
  {
    DbfTable t(form);
    // Each line is 20 + 12 = 32 characters, the two column widths given to the engine below.
    // "Ventas" gets 14 blanks after it and "1.234,50" 4 before it, hence the 18 between them in
    // the expected text.
    for (const std::string& l : {PadR("Ventas", 20) + PadL("1.234,50", 12), PadR("Compras", 20) + PadL("98,00", 12)}) {
      t.APPEND();
      t.FIELDPUT(1, Value(1));
      t.FIELDPUT(3, Value(l));
    }
    t.CLOSE();
  }
  const std::string pdf = producto.producto() + "tmp/balance.pdf";
  JIMPFORM motor(nullptr, "Empresa de prueba", "Balance", form, {{{20, "C", "I", ""}, {12, "N", "D", ""}}});

  // The answers are queued first, because IMPRIMIR returns only after the dialogs have run.
  pantalla.answerFile(pdf);
  pantalla.answerYes("¿ Ha imprimido correctamente ?");
  std::vector<std::string> vistas;
  SyncModal modal({
      [&](QDialog* d) {
        auto* ci = dynamic_cast<VCONTROLIMPRESION*>(d);
        // A failed ASSERT here leaves only this handler, not the test.
        ASSERT_NE(ci, nullptr);
        EXPECT_FALSE(ci->jtoolbar()->boton(kDatos)->isEnabled());
        EXPECT_FALSE(ci->jtoolbar()->boton(kImpTotales)->isEnabled());
        ci->jtoolbar()->boton(kVer)->click();
        // Set before the click on kImprimir, so that the job goes to the file and not to a
        // printer.
        ci->ODRIVER().printer().setOutputFormat(QPrinter::PdfFormat);
        ci->ODRIVER().printer().setOutputFileName(QString::fromStdString(pdf));
        ci->jtoolbar()->boton(kImprimir)->click();
        EXPECT_TRUE(ci->cerrado()) << "closed after the answer yes";
      },
      [&](QDialog* d) {
        auto* v = dynamic_cast<VIMPMOSTRAR*>(d);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->windowTitle(), "Balance");
        EXPECT_TRUE(v->vistaTexto());
        EXPECT_FALSE(v->DLV()->modelo().SIEDITABLE);
        // Rows count from 1; RTrim drops any padding from the 40-character field.
        for (int f = 1; f <= 2; ++f) vistas.push_back(RTrim(v->DLV()->modelo().BUFFERVALOR(f, 1).toText()));
        v->COMANDO(3);
      },
  });
  motor.IMPRIMIR();
  EXPECT_EQ(modal.runs(), 2);
  EXPECT_TRUE(pantalla.texts(ui::MessageKind::Error).empty());
  EXPECT_EQ(vistas, (std::vector<std::string>{"Ventas                  1.234,50", "Compras                    98,00"}));

  // The globals are restored before the ASSERT and the skip below, since either one ends the test
  // early.
  instalaDialogosInforme(antes);
  GVIDEO.reset();
  resetGlobalesInforme();
  ASSERT_TRUE(std::filesystem::exists(pdf)) << "nothing printed";
  const auto texto = textoDelPdf(pdf);
  if (!texto) GTEST_SKIP() << "pdftotext is not installed";
  // Each piece is searched for alone, so the spacing pdftotext gives the columns does not matter.
  for (const char* visto : {"Balance", "Ventas", "1.234,50", "Compras", "98,00"})
    EXPECT_NE(texto->find(visto), std::string::npos) << visto << " in:\n" << *texto;
}

}  // namespace
