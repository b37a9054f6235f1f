/*
 * Connects the DialogosInforme interface to real windows. Each method builds its window on the
 * stack, fills it through SETUP or SETUP2, shows it and lets it go on return. Both control methods
 * share muestraControl and differ in how they treat the owner window.
 */
#include "printing/windows/DialogosImpresion.h"

#include "platform/gui/QtWindow.h"

#include "core/Globals.h"
#include "printing/DialogosInforme.h"
#include "printing/JImpReport.h"
#include "printing/windows/VControlImpresion.h"
#include "printing/windows/VImpMostrar.h"
#include "printing/windows/VJImpQueImprimir.h"

namespace {

void muestraControl(ui::Window* owner, MotorImpresion& motor, const ControlImpresion& datos) {
  VCONTROLIMPRESION d(owner);
  d.setWindowTitle(QString::fromStdString(datos.tituloTrabajo));
  d.SETUP(motor, datos.tituloGeneral, datos.tituloTrabajo, datos.conTotales, datos.ofreceElegir, datos.menuExportar);
  d.SHOW();
}

class DialogosVentanas : public DialogosInforme {
 public:
  Array eligeColumnas(ui::Window* owner, std::vector<COLUMNAINFORME>& columnas, const std::vector<int>& impresas,
                      const std::vector<int>& disponibles, const std::string& ficheroUsuario,
                      std::vector<Array>& filas) override {
    VJIMPQUEIMPRIMIR d(owner);
    d.SETUP(columnas, impresas, disponibles, ficheroUsuario, filas);
    d.SHOW();
    // The chooser's answer travels in the global GRESPUESTA, so it is read right after SHOW,
    // before another dialog can write there.
    return GRESPUESTA;
  }

  void controlImpresion(ui::Window* owner, JIMPREPORT& motor, const ControlImpresion& datos) override {
    muestraControl(owner, motor, datos);
  }

  void controlMotor(ui::Window* owner, MotorImpresion& motor, const ControlImpresion& datos) override {
    QWidget* propietario = gui::widgetOf(owner);
    // The owner is enabled again only if it was enabled on entry; an owner already disabled by
    // someone else stays so, and a null widget is passed over.
    const bool habilitado = propietario && propietario->isEnabled();
    if (habilitado) propietario->setEnabled(false);
    muestraControl(owner, motor, datos);
    if (habilitado) propietario->setEnabled(true);
  }

  void muestraTabla(ui::Window* owner, const std::string& titulo, DataServer& tabla,
                    const std::vector<COLUMNAINFORME>& columnas) override {
    VIMPMOSTRAR v(owner, &tabla);
    v.setWindowTitle(QString::fromStdString(titulo));
    v.SETUP2(columnas);
    v.SHOW();
  }
};

}  // namespace

DialogosInforme& dialogosImpresion() {
  // Made on the first call and kept from then on, so the pointer given to instalaDialogosInforme
  // stays valid after this function returns.
  static DialogosVentanas dialogos;
  return dialogos;
}

DialogosInforme* instalaDialogosImpresion() { return instalaDialogosInforme(&dialogosImpresion()); }
