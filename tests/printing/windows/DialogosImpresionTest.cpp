// The window dialogs as an engine other than the report opens them: the
// print control dialog over a disabled owner, usable, its commands reaching
// the engine, and the owner enabled again when it closes.
#include <gmock/gmock.h>

#include <QToolButton>

#include "platform/gui/testing/Modal.h"
#include "printing/DialogosInforme.h"
#include "printing/windows/DialogosImpresion.h"
#include "printing/windows/EntornoImpresion.h"

using ::testing::ElementsAre;
using gui::testing::SyncModal;
using namespace comandos_impresion;

namespace {

class DialogosImpresionTest : public EntornoImpresion {};

TEST_F(DialogosImpresionTest, AFormsDialogDisablesItsOwnerWhileItShows) {
  gui::DialogResource recurso;
  recurso.name = "vPropietario";
  recurso.width = 100;
  recurso.height = 40;
  gui::DIALOGWINDOW propietario(nullptr, recurso);
  muestra(&propietario);
  MotorFormulario formulario;
  bool propietarioHabilitado = true;
  SyncModal modal({[&](QDialog* d) {
    auto* ci = static_cast<VCONTROLIMPRESION*>(d);
    propietarioHabilitado = propietario.isEnabled();
    EXPECT_TRUE(ci->isEnabled());
    EXPECT_EQ(ci->windowTitle(), "Factura 12");
    EXPECT_FALSE(ci->habilitado(kDatos));
    EXPECT_FALSE(ci->habilitado(kVerTotales));
    ci->jtoolbar()->boton(kVer)->click();
    ci->jtoolbar()->boton(kTerminar)->click();
  }});
  dialogosImpresion().controlMotor(&propietario, formulario,
                                   ControlImpresion{"Empresa", "Factura 12", false, false, menuExportar()});
  EXPECT_EQ(modal.runs(), 1);
  EXPECT_FALSE(propietarioHabilitado);
  EXPECT_TRUE(propietario.isEnabled());
  EXPECT_THAT(formulario.ordenes, ElementsAre("ORDENPANTALLA"));
}

}  // namespace
