// A report run from end to end as a user makes it, offscreen: a product
// folder, a dictionary job over its chart of accounts, IMPRIMIR with the
// chooser offered; "Seguir >>>" in the chooser, "Ver" in "Control de
// impresión" (the preview shows the chosen columns), and the data exported
// from the same dialog, read back by an independent DBF reader.
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <optional>

#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "core/JServer.h"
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

// What python3-dbfread reads in the file; nothing when it is missing.
std::optional<std::string> leeConDbfread(const std::string& fichero) {
  return salidaDeOrden("/usr/bin/python3 " VRK_SOURCE_DIR "/tests/printing/lectores/lee_dbf.py '" + fichero + "' 2>&1");
}

class InformeCuentasTest : public InformeCuentas {};

TEST_F(InformeCuentasTest, ChooseSeePreviewAndExport) {
  const std::string exportado = producto.producto() + "tmp/cuentas-exportadas.dbf";
  JSERVER cuentas(producto.enEmpresa("Cuentas.dbf"), TableOptions{ShareMode::Shared, true});
  const auto motor = motorCuentas(cuentas);

  std::vector<std::string> vistas;
  pantalla.answerFile(exportado);
  SyncModal modal({
      // The chooser: "Haber" out, then "Seguir >>>".
      [](QDialog* d) {
        auto* c = static_cast<VJIMPQUEIMPRIMIR*>(d);
        c->LVIMPRIMIR()->SELECCIONA(4);
        c->boton("MENOS")->click();
        c->boton("SEGUIR")->click();
      },
      // "Control de impresión": "Ver", then the data export, then "Terminar".
      [&](QDialog* d) {
        auto* ci = static_cast<VCONTROLIMPRESION*>(d);
        vistas.push_back(ci->windowTitle().toStdString());
        ci->jtoolbar()->boton(kVer)->click();
        ci->COMANDO(kPrimeraExportacion);
        ci->jtoolbar()->boton(kTerminar)->click();
      },
      // The preview, over the dialog.
      [&](QDialog* d) {
        auto* v = static_cast<VIMPMOSTRAR*>(d);
        QApplication::processEvents();
        vistas.push_back(v->windowTitle().toStdString());
        for (const auto& c : v->ADEFINICIONES()) vistas.push_back(c.CABECERA);
        ModeloGrid& g = v->DLV()->modelo();
        vistas.push_back(RTrim(g.BUFFERVALOR(1, 2).toText()) + "|" + AllTrim(g.BUFFERVALOR(1, 3).toText()));
        v->COMANDO(3);
      },
  });
  motor->IMPRIMIR(true);
  cuentas.CLOSE();
  EXPECT_EQ(modal.runs(), 3);
  EXPECT_THAT(vistas, ElementsAre("Listado de cuentas", "Listado de cuentas", "Cuenta", "Nombre", "Debe",
                                  "PROVEEDOR DOS|"));
  EXPECT_FALSE(GR_CONDATOS());
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ::testing::IsEmpty());

  const auto leido = leeConDbfread(exportado);
  if (!leido) GTEST_SKIP() << "python3-dbfread is not installed";
  EXPECT_EQ(*leido,
            "version 03 marca 02\n"
            "CUENTA:C20.0 TEXTO:C51.0 DEBE:N20.2\n"
            "CUENTA=4000001|TEXTO=PROVEEDOR DOS|DEBE=0.00\n"
            "CUENTA=4300001|TEXTO=CLIENTE UNO|DEBE=1234.50\n"
            "CUENTA=5700000|TEXTO=CAJA|DEBE=99.99\n");
}

}  // namespace
