// The company list printed from the company manager's window to a PDF with
// the real print windows, over the dictionary tools/producto writes:
// "Seguir >>>" in the chooser, "Imprimir" in "Control de impresión",
// "¿ Ha imprimido correctamente ?" answered yes; pdftotext reads one line
// per company with its number, name and currency letter.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QPrinter>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <iterator>
#include <sstream>
#include <tuple>

#include "admin/windows/VEmpresas.h"
#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/DlvConfDefecto.h"
#include "core/Globals.h"
#include "core/ParGen.h"
#include "core/tablas/TablasCore.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/DialogosInforme.h"
#include "printing/GlobalsInforme.h"
#include "printing/windows/DialogosImpresion.h"
#include "printing/windows/VControlImpresion.h"
#include "printing/windows/VJImpQueImprimir.h"
#include "support/DiccionarioInforme.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using gui::testing::SyncModal;
using namespace comandos_impresion;

// The text pdftotext reads in the file; nothing when it is missing.
std::optional<std::string> textoPdf(const std::string& fichero) {
  // Any failure of the command, a missing program included, becomes status 77, which the caller
  // can tell from a PDF without text. The -layout option keeps the cells of a printed row on one
  // text line, and the row check below depends on that.
  const std::string orden = "pdftotext -layout '" + fichero + "' - 2>&1 || exit 77";
  FILE* p = ::popen(orden.c_str(), "r");
  if (!p) return std::nullopt;
  std::string salida;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) salida.append(buf, n);
  // pclose gives a wait status and not the plain exit code, so it has to be unpacked before it is
  // compared with 77.
  const int estado = ::pclose(p);
  if (WIFEXITED(estado) && WEXITSTATUS(estado) == 77) return std::nullopt;
  return salida;
}

class VEmpresasPdfTest : public ::testing::Test {
 protected:
  // The globals come first because the window and the printout read them. The table is then filled
  // and closed through a handle of its own before the window's list opens it.
  void SetUp() override {
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
    GDLVCONFDEFECTO.reset();
    GR_LIMPIA();
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->MONEDA0("Pesetas");
    GPARGEN->MONEDA2("Euros");
    // The previous dialogs are kept so that TearDown can put them back for the tests that follow
    // in the same process.
    antes_ = instalaDialogosImpresion();
    GDICCIONARIO = producto.producto() + "bin/Listados.dbf";
    testsupport::escribeDiccionarioEmpresas(GDICCIONARIO);
    {
      FEMPRESAS t;
      // Empties the table first, so the three companies are records 1 to 3. Their numbers 7, 3 and
      // 125 are in no sorted order, which lets the test tell list order from number order.
      t.ZAP();
      for (const auto& [n, nombre, moneda] : {std::tuple{7u, "Alfa Distribuciones", "E"},
                                              std::tuple{3u, "Beta Servicios", "P"},
                                              std::tuple{125u, "Gamma Ñandú", "E"}}) {
        t.APPEND();
        t.NUMERO(n);
        t.NOMBRE(nombre);
        t.MONEDA(moneda);
      }
      t.CLOSE();
    }
    lista = std::make_unique<FEMPRESAS>();
    lista->GOTOP();
    ventana = std::make_unique<VEMPRESAS>(nullptr, *lista);
    PREPARAVEMPRESAS(*ventana);
    ventana->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window was built on a reference to the list, so it goes before the list is closed and
    // destroyed.
    ventana.reset();
    lista->CLOSE();
    lista.reset();
    instalaDialogosInforme(antes_);
    GVIDEO.reset();
    GDLVCONFDEFECTO.reset();
    GPARGEN.reset();
    resetGlobalesInforme();
  }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
  std::unique_ptr<FEMPRESAS> lista;
  std::unique_ptr<VEMPRESAS> ventana;

 private:
  DialogosInforme* antes_ = nullptr;
};

TEST_F(VEmpresasPdfTest, PrintsOneLinePerCompanyToPdf) {
  const std::string pdf = producto.producto() + "tmp/empresas.pdf";
  // Starts on the second row: the printout must still begin with company 7, and the check on RECNO
  // afterwards shows that the position was restored.
  lista->GOTO(2);
  // The file name and the yes are queued beforehand, since COMANDO(7) does not return until the
  // whole print run is over.
  pantalla.answerFile(pdf);
  pantalla.answerYes("¿ Ha imprimido correctamente ?");
  SyncModal modal({
      [](QDialog* d) {
        // The cast checks which dialog came up. A failed ASSERT here leaves only this handler, not
        // the test, so the count of runs and the file are checked again after the command.
        auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d);
        ASSERT_NE(c, nullptr) << "the column chooser first";
        c->boton("SEGUIR")->click();
      },
      [&](QDialog* d) {
        auto* ci = dynamic_cast<VCONTROLIMPRESION*>(d);
        ASSERT_NE(ci, nullptr) << "then the print control dialog";
        // Format and file are set on the driver's own printer before the print button is clicked,
        // so the job goes to the PDF and needs no physical printer.
        ci->ODRIVER().printer().setOutputFormat(QPrinter::PdfFormat);
        ci->ODRIVER().printer().setOutputFileName(QString::fromStdString(pdf));
        ci->jtoolbar()->boton(kImprimir)->click();
        EXPECT_TRUE(ci->cerrado()) << "closed after the answer yes";
      },
  });
  ventana->COMANDO(7);
  EXPECT_EQ(modal.runs(), 2);
  EXPECT_TRUE(pantalla.texts(ui::MessageKind::Error).empty());
  EXPECT_EQ(lista->RECNO(), 2) << "back on the user's row";

  ASSERT_TRUE(std::filesystem::exists(pdf)) << "nothing printed";
  const auto texto = textoPdf(pdf);
  // The skip comes after the checks on dialogs, errors, row and file, so those still count on a
  // machine without pdftotext.
  if (!texto) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_NE(texto->find("Listado de empresas"), std::string::npos) << *texto;
  // Each company's line, in list order, and no other line of a number, a
  // name and a currency letter.
  std::vector<std::string> filas;
  std::istringstream lineas(*texto);
  for (std::string l; std::getline(lineas, l);) {
    std::istringstream palabras(l);
    std::vector<std::string> p{std::istream_iterator<std::string>(palabras), {}};
    // Keeps a line only if it has three words or more, its first word passes IsDigit and its last
    // is a single byte. "7 Alfa Distribuciones E" has four words and passes; a title such as
    // "Listado de empresas" does not.
    if (p.size() < 3 || p.back().size() != 1 || !IsDigit(p.front())) continue;
    std::string fila = p.front();
    // Joining the words with one space removes the padding that -layout adds between columns, so
    // the expected rows need no exact widths.
    for (std::size_t i = 1; i < p.size(); ++i) fila += " " + p[i];
    filas.push_back(fila);
  }
  EXPECT_EQ(filas, (std::vector<std::string>{"7 Alfa Distribuciones E", "3 Beta Servicios P", "125 Gamma Ñandú E"}))
      << *texto;
}

}  // namespace
