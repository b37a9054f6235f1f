/*
 * Edits a document's labelled texts in a two-column grid. SETUP loads them through CLINFOADICIONAL
 * into a table in memory, and the grid works on that table. A changed cell comes back through
 * GRIDPONVALOR, which alters the table alone; GRABA then hands the whole table over to be stored.
 */
#include "admin/windows/VEInfoAdicional.h"

#include <QCheckBox>

#include "grid/windows/JGride.h"
#include "platform/gui/Fonts.h"
#include "platform/runtime/Text.h"

namespace {

// The column width (ancho) and the length of the edited text (largo) are separate. A largo of 64
// gives the edit description {"C64", "C", 64, 0, 64 times X}.
CLDLVCOLUMNA columna(const char* simbolo, std::uint32_t ancho, const char* cabecera, int alineacion, int largo) {
  CLDLVCOLUMNA c;
  c.SIMBOLO = simbolo;
  c.TIPO = 2;
  c.LONGITUD = ancho;
  c.CABECERA = cabecera;
  c.ALINEACION = alineacion;
  c.EDICION = 1;
  c.EDICIONVARIOS = Value(Array{"C" + std::to_string(largo), "C", largo, 0, Replicate("X", largo)});
  return c;
}

}  // namespace

gui::DialogResource vEInfoAdicional() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vEInfoAdicional";
  r.width = 505;
  r.height = 258;
  r.controls = {
      {100, ControlKind::Custom, "DLV", "", 44, 11, 361, 238},
      {101, ControlKind::CheckBox, "EDITARETIQUETAS", "Editar etiquetas", 420, 17, 80, 11, gui::AutoCheckBox},
  };
  return r;
}

VEINFOADICIONAL::VEINFOADICIONAL(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VEINFOADICIONAL"));
  controles_ = gui::buildDialog(this, vEInfoAdicional());
  setWindowTitle(QString());
  // Control 100 of the resource only holds the place; the grid takes it over and has this page as
  // its owner.
  grid_ = static_cast<JGRIDE*>(controles_.replace(100, new JGRIDE(this, *this)));
  grid_->setObjectName(QStringLiteral("DLV"));
  editarEtiquetas_ = controles_.get<QCheckBox>("EDITARETIQUETAS");
  editarEtiquetas_->setFont(gui::makeFont("MS Sans Serif", 8, true));
}

VEINFOADICIONAL::~VEINFOADICIONAL() = default;

void VEINFOADICIONAL::SETUP(const std::string& cTipo, double nNumero) {
  info_ = std::make_unique<CLINFOADICIONAL>(cTipo, nNumero);
  Array filas;
  // Falls to false at the first label found, so the box starts ticked only when all labels are
  // empty and there is nothing yet to protect.
  bool sinEtiquetas = true;
  for (int n = 0; n < CLINFOADICIONAL::kLetras; ++n) {
    filas.add(Value(Array{info_->AETIQUETAS[n], info_->ADATOS[n]}));
    if (!info_->AETIQUETAS[n].empty()) sinEtiquetas = false;
  }
  editarEtiquetas_->setChecked(sinEtiquetas);
  tabla_ = std::make_unique<JTABLA>();
  tabla_->PONSTRU(Array{Array{"ETIQUETA", "C", 19, 0}, Array{"DATO", "C", 64, 0}});
  tabla_->PONDATOS(filas);
  tabla_->GOTOP();
  definiciones_ = {columna("ETIQUETA", 20, "Etiqueta", 3, 30), columna("DATO", 64, "Información", 2, 64)};
  grid_->SETUP(tabla_.get(), definiciones_);
  ModeloGrid& m = grid_->modelo();
  m.TAMCABECERA = 18;
  m.TAMFILA = 18;
  m.SIEDITABLE = true;
  m.SITAMCOLUMNAS = true;
  m.SIMOVCOLUMNAS = false;
  m.SILINEACOMPLETA = false;
  m.DIREDICION = 2;
  m.COLUMNAACTIVA = 2;
  grid_->SETUPSIZE();
}

void VEINFOADICIONAL::ACTIVAGRID() { grid_->setFocus(); }

void VEINFOADICIONAL::GRABA(double nNumero) {
  // Must come before the write: it sends the text of the open cell into the table, and without it
  // the last thing typed would be missing.
  grid_->STOPEDIT(true);
  if (info_ && tabla_) info_->GRABA(nNumero, *tabla_);
}

void VEINFOADICIONAL::GRIDPONVALOR(const std::string&, long recno, const std::string& campo, const Value& valor) {
  // FIELDPUT writes to the current record, so the table first moves to the row that was edited.
  tabla_->GOTO(recno);
  tabla_->FIELDPUT(std::string_view(campo), valor);
  // After a label its value; after a value the next row's.
  grid_->modelo().DIREDICIONSALTAA("DATO", Upper(campo) != "ETIQUETA");
}

std::optional<bool> VEINFOADICIONAL::GRIDSIEDITAMOS(const std::string&, long, const std::string& campo) {
  // The box is read at each question, so ticking it takes effect without a new SETUP.
  if (Upper(campo) == "ETIQUETA") return editarEtiquetas_->isChecked();
  return true;
}
