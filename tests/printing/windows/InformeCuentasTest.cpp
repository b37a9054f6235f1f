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
  const std::string orden =
      "/usr/bin/python3 " VRK_SOURCE_DIR "/tests/printing/lectores/lee_dbf.py '" + fichero + "' 2>&1";
  FILE* p = ::popen(orden.c_str(), "r");
  if (!p) return std::nullopt;
  std::string salida;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) salida.append(buf, n);
  const int estado = ::pclose(p);
  if (WIFEXITED(estado) && WEXITSTATUS(estado) == 77) return std::nullopt;
  return salida;
}

class InformeCuentasTest : public ::testing::Test {
 protected:
  InformeCuentasTest() {
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
    antes_ = instalaDialogosImpresion();
    {
      JSERVER cuentas(producto.enEmpresa("Cuentas.dbf"));
      const std::tuple<const char*, const char*, double, double> filas[] = {
          {"4300001", "CLIENTE UNO", 1234.5, 0}, {"4000001", "PROVEEDOR DOS", 0, 800}, {"5700000", "CAJA", 99.99, 10}};
      for (const auto& [cuenta, texto, debe, haber] : filas) {
        cuentas.APPEND();
        cuentas.FIELDPUT(cuentas.FIELDPOS("CUENTA"), Value(cuenta));
        cuentas.FIELDPUT(cuentas.FIELDPOS("TEXTO"), Value(texto));
        cuentas.FIELDPUT(cuentas.FIELDPOS("DEBE"), Value(debe));
        cuentas.FIELDPUT(cuentas.FIELDPOS("HABER"), Value(haber));
      }
      cuentas.CLOSE();
    }
    diccionario_ = producto.comun() + "Listados.dbf";
    testsupport::escribeDiccionario(
        diccionario_,
        {{.id = 1, .trabajo = "CUENTAS", .origen = "C", .descripcion = "Cuenta", .cabecera = "Cuenta",
          .clave = "CUENTA", .ancho = 12},
         {.id = 2, .trabajo = "CUENTAS", .origen = "C", .descripcion = "Nombre", .cabecera = "Nombre",
          .clave = "TEXTO", .ancho = 30},
         {.id = 3, .trabajo = "CUENTAS", .origen = "C", .descripcion = "Debe", .cabecera = "Debe", .clave = "DEBE",
          .tipo = "N", .decimales = "2", .miles = "S", .suma = "S", .ancho = 14, .alineacion = "D"},
         {.id = 4, .trabajo = "CUENTAS", .origen = "C", .descripcion = "Haber", .cabecera = "Haber",
          .clave = "HABER", .tipo = "N", .decimales = "2", .miles = "S", .suma = "S", .ancho = 14,
          .alineacion = "D"}});
  }
  ~InformeCuentasTest() override {
    instalaDialogosInforme(antes_);
    GVIDEO.reset();
    resetGlobalesInforme();
  }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
  std::string diccionario_;

 private:
  DialogosInforme* antes_ = nullptr;
};

TEST_F(InformeCuentasTest, ChooseSeePreviewAndExport) {
  const std::string exportado = producto.producto() + "tmp/cuentas-exportadas.dbf";
  JSERVER cuentas(producto.enEmpresa("Cuentas.dbf"), TableOptions{ShareMode::Shared, true});
  cuentas.SETORDER(1);
  JIMPREPORT motor(
      nullptr, "Empresa de prueba", "Listado de cuentas",
      [&cuentas](bool primero) {
        if (primero) cuentas.GOTOP();
        else cuentas.SKIP(1);
        return Value(cuentas.EOF_() ? 0 : 1);
      },
      {}, 2, &cuentas);
  motor.LEEDICCIONARIO(diccionario_, "CUENTAS");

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
  motor.IMPRIMIR(true);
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
