/*
 * Lays out the grid of names and commands, and joins it to the form that holds the rows. Cell
 * edits reach the form at once through GRIDPONVALOR, so the page has no copying-back step. MUESTRA
 * needs the form's table to exist, and MENOS changes the form first and then refreshes the grid.
 */
#include "admin/windows/VParGenOtras.h"

#include <QPushButton>

#include "controls/windows/Imagenes.h"
#include "platform/runtime/Text.h"

gui::DialogResource vParGenOtras() {
  gui::DialogResource r;
  r.name = "vParGenOtras";
  r.width = 437;
  r.height = 216;
  r.controls = {
      {100, gui::ControlKind::Custom, "DLV", "", 0, 16, 403, 182},
      {101, gui::ControlKind::PushButton, "MENOS", "", 409, 21, 13, 12},
  };
  return r;
}

VPARGENOTRAS::VPARGENOTRAS(QWidget* parent, FORMPARGENOTRAS& formulario, ui::Window* owner)
    : PAGINAPARGEN(parent, vParGenOtras(), {{"MENOS", [this] { MENOS(); }}}), f_(formulario), owner_(owner) {
  setObjectName(QStringLiteral("VPARGENOTRAS"));
  if (auto* b = qobject_cast<QPushButton*>(control("MENOS"))) {
    b->setIcon(QIcon(BMPMENOS()));
    b->setToolTip(QStringLiteral("Elimina el seleccionado"));
  }
  grid_ = sustituye(100, new JGRIDE(this, *this));
  // The form can close an open cell edit through this hook. It captures the page, so it may be
  // called only while the page lives.
  f_.terminaEdicion = [this] { grid_->STOPEDIT(true); };
}

void VPARGENOTRAS::MUESTRA() {
  // Filled columns mark the grid as set up, so a later call changes nothing.
  if (!f_.TABLA() || !columnas_.empty()) return;
  CLDLVCOLUMNA nombre;
  nombre.SIMBOLO = "APLICACION";
  nombre.TIPO = 2;
  nombre.LONGITUD = 30;
  nombre.CABECERA = "Nombre de la aplicación";
  nombre.ALINEACION = 2;
  nombre.EDICION = 1;
  nombre.EDICIONVARIOS = Array{"C30", "C", 30, 0, Replicate("X", 30)};
  CLDLVCOLUMNA comando;
  comando.SIMBOLO = "COMANDO";
  comando.TIPO = 2;
  comando.LONGITUD = 64;
  comando.CABECERA = "Comando a ejecutar";
  comando.ALINEACION = 2;
  comando.EDICION = 4;
  comando.EDICIONVARIOS = Value("GRIDCOMANDO");
  columnas_ = {nombre, comando};
  grid_->SETUP(f_.TABLA(), columnas_);
  ModeloGrid& m = grid_->modelo();
  m.TAMCABECERA = 18;
  m.TAMFILA = 18;
  m.SIEDITABLE = true;
  m.SITAMCOLUMNAS = false;
  m.SIMOVCOLUMNAS = false;
  m.SILINEACOMPLETA = false;
  grid_->ajustaAlMarco();
}

void VPARGENOTRAS::MENOS() {
  if (!f_.TABLA()) return;
  f_.MENOS(grid_->modelo().GETCURREC());
  grid_->modelo().REFRESH(1);
}

void VPARGENOTRAS::GRIDPONVALOR(const std::string&, long recno, const std::string& campo, const Value& valor) {
  f_.GRIDPONVALOR(recno, campo, valor);
}

Value VPARGENOTRAS::OPERACIONEDICION(const std::string& operacion, const std::string&, int) {
  // Must match the name given in EDICIONVARIOS of the command column; when no file comes back the
  // result is an empty Value.
  if (operacion != "GRIDCOMANDO") return {};
  if (auto fichero = f_.GRIDCOMANDO(owner_)) return Value(*fichero);
  return {};
}
