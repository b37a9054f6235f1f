/*
 * Lets the user pick a source, tick some of its rows and copy them into the open company. Each
 * source button ends in ponOrigen, which loads the source into logica_ and has ESCRIBELV rebuild
 * the list from it. The ticks live only in the list widget; GRABADATOS_ turns them into one flag
 * per row for the logic to copy. The count travels back to IMPORTACONFIGURACION through the global
 * GRESULTADO.
 */
#include "admin/windows/VImporta.h"

#include "admin/windows/EligeEmpresaVentana.h"
#include "core/Comandos.h"
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "core/TextoError.h"
#include "platform/gui/Fonts.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

gui::DialogResource vImporta() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vImporta";
  r.caption = "Importación de datos de otras empresas";
  r.width = 393;
  r.height = 229;
  // BASE covers 92 to 164 across, the same strip as MODBASE (92 to 127) and MODCOMUN (129 to 164)
  // together. The two sets must not be visible at once; SETUP2 shows one and hides the other.
  r.controls = {
      {100, ControlKind::PushButton, "EMPRESA", "Otra empresa", 14, 16, 72, 14},
      {101, ControlKind::PushButton, "BASE", "Empresa base", 92, 16, 72, 14},
      {102, ControlKind::PushButton, "MODELOS", "Modelos estandar", 170, 16, 72, 14},
      {103, ControlKind::PushButton, "TODO", "Marcar todo", 7, 209, 70, 14},
      {104, ControlKind::PushButton, "NADA", "Desmarcar", 83, 209, 70, 14},
      {105, ControlKind::FixedText, "TEXTOORIGEN", "", 248, 18, 132, 12, gui::AlignCenter},
      {106, ControlKind::GroupBox, "GRUPO", "Importar desde :", 7, 4, 379, 36},
      {107, ControlKind::Custom, "LISTA", "", 7, 46, 379, 158},
      {108, ControlKind::PushButton, "MODBASE", "Base", 92, 16, 35, 14},
      {109, ControlKind::PushButton, "MODCOMUN", "Común", 129, 16, 35, 14},
  };
  return r;
}

VIMPORTA::VIMPORTA(QWidget* parent, ui::Window* owner) : JDDW(parent, vImporta(), owner) {
  setObjectName(QStringLiteral("VIMPORTA"));
  lista_ = replaceControl(107, new JLISTVIEW(this, this));
  lista_->setHeaderHidden(true);
  // Ties each button's name to its method. A new button needs a row here as well as in the
  // resource; a name that finds no button is passed over.
  const std::vector<std::pair<const char*, void (VIMPORTA::*)()>> botones = {
      {"EMPRESA", &VIMPORTA::EMPRESA}, {"BASE", &VIMPORTA::BASE},         {"MODELOS", &VIMPORTA::MODELOS},
      {"TODO", &VIMPORTA::TODO},       {"NADA", &VIMPORTA::NADA},         {"MODBASE", &VIMPORTA::MODBASE},
      {"MODCOMUN", &VIMPORTA::MODCOMUN}};
  for (const auto& [nombre, metodo] : botones)
    if (QPushButton* b = boton(nombre)) {
      b->setFont(gui::makeFont("MS Sans Serif", 8, true));
      // In a QDialog an auto-default button can take the Enter key; these buttons should not.
      b->setAutoDefault(false);
      // The method pointer is copied into the lambda, since the loop variable is gone by the time
      // of the click.
      connect(b, &QPushButton::clicked, this, [this, m = metodo] { (this->*m)(); });
    }
  if (QLabel* t = textoOrigen()) t->setFont(gui::makeFont("Microsoft Sans Serif", 8, true));
  if (QWidget* g = control("GRUPO")) g->setFont(gui::makeFont("MS Sans Serif", 8, true));
  elector_ = [](ui::Window* o) { return ELIGEEMPRESA(o, false); };
}

QLabel* VIMPORTA::textoOrigen() const { return qobject_cast<QLabel*>(control("TEXTOORIGEN")); }
QPushButton* VIMPORTA::boton(const std::string& nombre) const { return qobject_cast<QPushButton*>(control(nombre)); }

VIMPORTA& VIMPORTA::SETUP2(const std::string& titulo, int slot, const std::string& tipo) {
  // Goes first because the caption, the rows and the choice of buttons are all read from the
  // logic.
  logica_.SETUP2(titulo, slot, tipo);
  setWindowTitle(QString::fromStdString(logica_.caption()));
  ESCRIBELV();
  const bool modelos = logica_.fuentesDeModelos();
  boton("BASE")->setVisible(!modelos);
  boton("MODBASE")->setVisible(modelos);
  boton("MODCOMUN")->setVisible(modelos);
  return *this;
}

// A source is a company's number, or 0 for the base company, -1 for the standard models and -2 for
// the common ones. If loading fails, the message is shown and the list is still rebuilt from what
// the logic then holds.
void VIMPORTA::ponOrigen(int origen, const std::string& texto) {
  textoOrigen()->setText(QString::fromStdString(texto));
  try {
    logica_.ponOrigen(origen);
  } catch (const Error& e) {
    MUESTRAERROR(this, INFORMAERROR(e, "la importación de configuración"));
  }
  ESCRIBELV();
}

void VIMPORTA::EMPRESA() {
  const std::optional<EmpresaElegida> elegida = elector_(this);
  // Cancelling the chooser keeps the present source, its rows and their ticks.
  if (!elegida) return;
  ponOrigen(elegida->numero, AllTrim(elegida->nombre));
}

void VIMPORTA::BASE() { ponOrigen(0, LogicaImporta::textoOrigen(0)); }
void VIMPORTA::MODELOS() { ponOrigen(-1, LogicaImporta::textoOrigen(-1)); }
void VIMPORTA::MODCOMUN() { ponOrigen(-2, LogicaImporta::textoOrigen(-2)); }

void VIMPORTA::ESCRIBELV() {
  lista_->CABECERAS(Array{Value(Array{Value("Texto"), Value(47)})});
  // With origin -3 the list gets its heading but no rows or check boxes.
  if (logica_.origen() == -3) return;
  lista_->CHECKBOXES(true);
  for (const FilaImporta& f : logica_.filas()) lista_->NUEVOREGISTRO(Array{Value(f.texto)});
  NADA();
}

void VIMPORTA::TODO() {
  for (int i = 0; i < lista_->topLevelItemCount(); ++i) lista_->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void VIMPORTA::NADA() {
  for (int i = 0; i < lista_->topLevelItemCount(); ++i) lista_->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void VIMPORTA::GRABADATOS_() {
  // Entry i is the tick of row i, and ESCRIBELV adds the rows in the order of logica_.filas(), so
  // the two must keep the same order. Ticking only the second of three gives {false, true, false}.
  std::vector<bool> marcadas;
  for (int i = 0; i < lista_->topLevelItemCount(); ++i)
    marcadas.push_back(lista_->topLevelItem(i)->checkState(0) == Qt::Checked);
  // Stays 0 when the copy throws, because the assignment is then never reached.
  int copiados = 0;
  try {
    copiados = logica_.GRABADATOS_(marcadas);
  } catch (const Error& e) {
    MUESTRAERROR(this, INFORMAERROR(e, "la importación de configuración"));
  }
  GRESULTADO = Array{Value(copiados)};
}

int IMPORTACONFIGURACION(ui::Window* owner, const std::string& titulo, int slot, const std::string& tipo) {
  VIMPORTA dialogo(gui::widgetOf(owner), owner);
  dialogo.SETUP(101, std::nullopt, {}, {});
  dialogo.SETUP2(titulo, slot, tipo);
  dialogo.SHOW();
  // A cancelled dialog, a failed copy and an accept that copied nothing all give 0. The count is
  // taken before GR_LIMPIA clears the result.
  const int copiados = GR_CONDATOS() && GRESULTADO.size() > 0 ? static_cast<int>(GRESULTADO[0].toNumber()) : 0;
  GR_LIMPIA();
  return copiados;
}
