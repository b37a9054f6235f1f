/*
 * Lets the user edit the print positions and fonts held in ajustes_, which belongs to the caller.
 * The constructor builds the controls and wires the buttons; SETUP must follow to load the saved
 * values and fill the lists. Each edit takes the selected row, changes the matching entry in
 * ajustes_ and refills that list through ESCRIBELV. Nothing reaches the settings file until
 * GUARDAR.
 */
#include "printing/windows/VCIAjustes.h"

#include "controls/windows/Imagenes.h"
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "platform/gui/Colours.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"
#include "printing/FuentesImpresion.h"
#include "printing/ImpreDat.h"
#include "printing/LogicaAjustes.h"
#include "printing/windows/VCIPosicion.h"

// The numbers and names here are keys for the constructor: it replaces controls 100 and 102 with
// real lists and finds the buttons and group boxes by name. A change on one side needs the same
// change on the other.
gui::DialogResource vCIAjustes() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vCIAjustes";
  r.width = 351;
  r.height = 185;
  r.controls = {
      {100, ControlKind::Custom, "LVPOSICION", "", 42, 23, 292, 61},
      {101, ControlKind::GroupBox, "GROUPBOX2", "Tipos de letra", 14, 91, 325, 73},
      {102, ControlKind::Custom, "LVTIPOLETRA", "", 42, 104, 292, 55},
      {103, ControlKind::GroupBox, "GROUPBOX3", "Posiciones en la página", 14, 10, 325, 78},
      {104, ControlKind::PushButton, "GUARDAR", "Guardar como configuración por defecto", 169, 171, 170, 12},
      {105, ControlKind::PushButton, "POSICION", "Cambia la posición del registro seleccionado", 21, 38, 13, 12},
      {106, ControlKind::PushButton, "TIPOLETRA", "Cambia el tipo de letra del registro seleccionado", 21, 119, 13,
       12},
      {107, ControlKind::PushButton, "POSICIONDEFECTO", "Pone la posición por defecto del registro seleccionado", 21,
       53, 13, 12},
      {108, ControlKind::PushButton, "TIPOLETRADEFECTO",
       "Pone el tipo de letra por defecto del registro seleccionado", 21, 135, 13, 12},
  };
  return r;
}

std::optional<ui::FontChoice> eligeFuenteImpresion(ui::Window* owner, const FUENTEIMPRESION& actual) {
  return ELIGEPRINTFONT(owner, eleccionDeFuente(actual));
}

namespace {

// An image button: the caption becomes its tip.
void conImagen(QPushButton* b, const QPixmap& imagen) {
  // The tip and the accessible name are copied before setText clears the caption; in the other
  // order both would be empty.
  b->setToolTip(b->text());
  b->setAccessibleName(b->text());
  b->setText({});
  b->setIcon(QIcon(imagen));
  b->setIconSize(imagen.size());
}

}  // namespace

VCIAJUSTES::VCIAJUSTES(QWidget* parent, AjustesImpresion& ajustes, ui::Window* ventana)
    : QWidget(parent), ajustes_(ajustes), ventana_(ventana) {
  // The handlers are matched to the buttons by the names in vCIAjustes().
  built_ = gui::buildDialog(this, vCIAjustes(),
                            {{"GUARDAR", [this] { GUARDAR(); }},
                             {"POSICION", [this] { POSICION(); }},
                             {"TIPOLETRA", [this] { TIPOLETRA(); }},
                             {"POSICIONDEFECTO", [this] { POSICIONDEFECTO(); }},
                             {"TIPOLETRADEFECTO", [this] { TIPOLETRADEFECTO(); }}});
  setWindowTitle({});
  // The two Custom controls are placeholders; the lists take their places here, before the
  // double-click connections below use the pointers.
  lvPosicion_ = qobject_cast<JLISTVIEW*>(built_.replace(100, new JLISTVIEW(this)));
  lvTipoLetra_ = qobject_cast<JLISTVIEW*>(built_.replace(102, new JLISTVIEW(this)));
  for (const char* g : {"GROUPBOX2", "GROUPBOX3"}) {
    QWidget* w = built_.byName(g);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, gui::standardColour(1));
    w->setPalette(p);
  }
  built_.byName("GUARDAR")->setFont(gui::makeFont("MS Sans Serif", 8, true));
  conImagen(built_.get<QPushButton>("POSICION"), BMPCAMBIAR());
  conImagen(built_.get<QPushButton>("TIPOLETRA"), BMPCAMBIAR());
  conImagen(built_.get<QPushButton>("POSICIONDEFECTO"), BMPD());
  conImagen(built_.get<QPushButton>("TIPOLETRADEFECTO"), BMPD());
  // Both lists share one handler, and the captured pointer tells dobleClic which of them was used.
  for (JLISTVIEW* lista : {lvPosicion_, lvTipoLetra_})
    connect(lista, &QTreeWidget::itemDoubleClicked, this, [this, lista] { dobleClic(lista); });
}

void VCIAJUSTES::SETUP() {
  // The settings are loaded before the lists are written, because the rows are built from
  // ajustes_. Row 0 matches no row, so nothing is selected at first.
  cargaImpreDat(ajustes_, rutaImpreDat());
  ESCRIBELV(0, true, true);
}

// Rows count from 1 and the widget's items from 0: seleccionada 3 marks the third row and makes
// topLevelItem(2) current. A number outside 1..filas leaves the current item unset here.
void VCIAJUSTES::ESCRIBELV(std::size_t seleccionada, bool posiciones, bool fuentes) {
  auto llena = [seleccionada](JLISTVIEW* lista, const Array& columnas, std::size_t filas, auto fila) {
    lista->CABECERAS(columnas);
    for (std::size_t n = 1; n <= filas; ++n) lista->NUEVOREGISTRO(fila(n), Value(n == seleccionada));
    if (seleccionada >= 1 && seleccionada <= filas)
      lista->setCurrentItem(lista->topLevelItem(static_cast<int>(seleccionada) - 1));
    // Every text whole: a column grows to its widest text, heading included.
    for (int c = 0; c < lista->columnCount(); ++c) {
      // The width before the resize is a minimum: with 80 given, a column whose texts need 60 goes
      // back to 80, and one that needs 120 stays at 120.
      const int dado = lista->columnWidth(c);
      lista->resizeColumnToContents(c);
      if (lista->columnWidth(c) < dado) lista->setColumnWidth(c, dado);
    }
  };
  if (posiciones)
    llena(lvPosicion_, columnasListaPosiciones(), kNumPosiciones,
          [this](std::size_t n) { return filaPosiciones(ajustes_, n); });
  if (fuentes)
    llena(lvTipoLetra_, columnasListaFuentes(), kNumFuentes, [this](std::size_t n) { return filaFuentes(ajustes_, n); });
}

void VCIAJUSTES::POSICION() {
  const int n = lvPosicion_->UNSELECCIONADO();
  // With no usable row selected the method does nothing. The check also keeps the index i - 1 used
  // below within the positions.
  if (n < 1 || n > static_cast<int>(kNumPosiciones)) return;
  const auto i = static_cast<std::size_t>(n);
  VCIPOSICION editor(ventana_);
  // The editor starts from the row's current values; the second argument is true only for the last
  // position.
  editor.SETUP(ajustes_.posicion(i), i == kNumPosiciones);
  editor.setWindowTitle(gui::qs("Posición " + AROTULOSPOSICION().at(i - 1)));
  editor.SHOW();
  // The editor answers through GRESPUESTA. When that holds no position, as posicionDeArray judges
  // it, the settings and the list stay as they were.
  if (const auto p = posicionDeArray(GRESPUESTA)) {
    ajustes_.APOSICIONES.at(i - 1) = *p;
    // Cleared once used, so that this position is not taken for the answer of a later dialog.
    GRESPUESTA = Array();
    ESCRIBELV(i, true, false);
  }
}

void VCIAJUSTES::TIPOLETRA() {
  const int n = lvTipoLetra_->UNSELECCIONADO();
  if (n < 1 || n > static_cast<int>(kNumFuentes)) return;
  const auto i = static_cast<std::size_t>(n);
  // With no font chosen the entry keeps its value; the list is refilled either way, with the same
  // row selected.
  if (const auto f = eligeFuenteImpresion(ventana_, ajustes_.fuente(i)))
    ajustes_.AFONTSACT.at(i - 1) = fuenteElegida(*f);
  ESCRIBELV(i, false, true);
}

void VCIAJUSTES::POSICIONDEFECTO() {
  const int n = lvPosicion_->UNSELECCIONADO();
  if (n < 1 || n > static_cast<int>(kNumPosiciones)) return;
  const auto i = static_cast<std::size_t>(n);
  // Default and current positions share the same order, so one index serves both: row 2 copies
  // entry 1. The change is in memory and is saved only by GUARDAR.
  ajustes_.APOSICIONES.at(i - 1) = APOSICIONESDEFECTO().at(i - 1);
  ESCRIBELV(i, true, false);
}

void VCIAJUSTES::TIPOLETRADEFECTO() {
  const int n = lvTipoLetra_->UNSELECCIONADO();
  if (n < 1 || n > static_cast<int>(kNumFuentes)) return;
  const auto i = static_cast<std::size_t>(n);
  // Replaces just the selected font; the list is refilled afterwards because its rows show what
  // ajustes_ holds at that moment.
  ajustes_.AFONTSACT.at(i - 1) = AFONTSDEFECTO().at(i - 1);
  ESCRIBELV(i, false, true);
}

void VCIAJUSTES::GUARDAR() {
  // guardaConfiguracion returns a message only when there is something to report; without one the
  // method ends silently.
  if (const auto mensaje = guardaConfiguracion(ajustes_, rutaImpreDat())) MUESTRAERROR(ventana_, *mensaje);
}

void VCIAJUSTES::dobleClic(JLISTVIEW* lista) {
  // Only the two lists are connected to this handler, so one that is not lvPosicion_ is the font
  // list. A double click thus does the same as the list's change button.
  if (lista == lvPosicion_)
    POSICION();
  else
    TIPOLETRA();
}
