#pragma once
// The surroundings of the windows as the program gives them: a product
// folder with company 1 open and listed and its base folder, the general
// parameters read, the screen-layout registry, the scripted presenter; and a
// column-list report over a small table, run with the real print windows.

#include <gtest/gtest.h>

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/TablasAdmin.h"
#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/ParGen.h"
#include "platform/dbf/DbServer.h"
#include "platform/gui/testing/Modal.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/JImpReport.h"
#include "support/DiccionarioInforme.h"
#include "support/producto/ProductoPrueba.h"

namespace testventanas {

class EntornoVentanas : public ::testing::Test {
 protected:
  EntornoVentanas() {
    registraTablasAdmin();
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->LEER();
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
  }
  ~EntornoVentanas() override {
    GVIDEO.reset();
    GPARGEN.reset();
  }

  // A report over a table of names and balances whose dictionary sums the
  // balances; the engine offers the chooser, then the print control dialog:
  // each modal window it opens gets the next act (the rest are cancelled).
  void abreInforme(std::vector<std::function<void(QDialog*)>> actos) {
    const std::string tabla = producto.enEmpresa("Lista.dbf"), dic = producto.enEmpresa("Listados.dbf");
    DBSERVER::DBCREATE(tabla, Array{Array{"NOMBRE", "C", 20, 0}, Array{"SALDO", "N", 12, 2}});
    testsupport::escribeDiccionario(
        dic, {{.id = 1, .trabajo = "LISTA", .origen = "C", .descripcion = "Nombre", .cabecera = "Nombre",
               .clave = "NOMBRE", .ancho = 20},
              {.id = 2, .trabajo = "LISTA", .origen = "C", .descripcion = "Saldo", .cabecera = "Saldo",
               .clave = "SALDO", .tipo = "N", .decimales = "A", .suma = "S", .ancho = 12, .alineacion = "D"}});
    JSERVER t(tabla);
    JIMPREPORT motor(
        nullptr, "Lista", "Lista",
        [&t](bool primero) {
          if (primero) t.GOTOP();
          else t.SKIP(1);
          return Value(t.EOF_() ? 0 : 1);
        },
        {}, 2, &t);
    motor.LEEDICCIONARIO(dic, "LISTA");
    gui::testing::SyncModal modal(std::move(actos));
    motor.IMPRIMIR(true);
    t.CLOSE();
  }

  testsupport::ProductoPrueba producto{{.empresa = 1, .sinTablas = {}, .base = true, .listada = true}};
  ui::ScriptedUi pantalla;
};

}  // namespace testventanas
