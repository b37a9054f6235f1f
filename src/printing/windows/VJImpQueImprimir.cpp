/*
 * Builds the column chooser window and passes each user action on to logica_, which holds the two
 * lists. A button, a double click or a keypad key calls a method here, which gives logica_ the
 * selected row number. When something changed, ACTUALIZARLV fills both list views again from
 * logica_, so nothing is edited in the views themselves. SETUP has to run before the window is
 * shown, because the constructor leaves both lists empty. The methods that end the dialog set
 * GRESPUESTA first, and its first element tells the caller which way out was taken.
 */
#include "printing/windows/VJImpQueImprimir.h"

#include <QHeaderView>
#include <algorithm>

#include "controls/Ayuda.h"
#include "controls/windows/Imagenes.h"
#include "controls/windows/JLee.h"
#include "controls/windows/Jddw.h"
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "grid/windows/AltLista.h"
#include "platform/gui/Colours.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Text.h"

// Identifiers 104 and 105 are placeholders that the constructor replaces with list views, and the
// names are the keys that boton() and control() look up. A change to either here needs the same
// change there.
gui::DialogResource vJImpQueImprimir() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vJImpQueImprimir";
  r.caption = kTituloQueImprimir;
  r.width = 528;
  r.height = 289;
  // Declaration order is the Tab order: the lists first, then the buttons
  // as a user reaches them from the printed list.
  r.controls = {
      {104, ControlKind::Custom, "LVDISPONIBLES", "", 6, 9, 136, 279},
      {100, ControlKind::PushButton, "MASTODOS", "Todas >>", 146, 38, 13, 13},
      {101, ControlKind::PushButton, "MAS", ">", 146, 65, 13, 12},
      {103, ControlKind::PushButton, "MENOS", "<", 146, 90, 13, 12},
      {102, ControlKind::PushButton, "MENOSTODOS", "<< Todas", 146, 114, 13, 12},
      {105, ControlKind::Custom, "LVIMPRIMIR", "", 163, 9, 303, 216},
      {106, ControlKind::PushButton, "ARRIBA", "A", 476, 25, 14, 12},
      {107, ControlKind::PushButton, "ABAJO", "D", 476, 43, 14, 13},
      {114, ControlKind::GroupBox, "GROUPBOX1", "Cambios", 470, 67, 54, 88},
      {110, ControlKind::PushButton, "ANCHO", "Ancho", 477, 78, 41, 13},
      {111, ControlKind::PushButton, "SUMA", "Suma", 477, 98, 41, 12},
      {112, ControlKind::PushButton, "CABECERA", "Cabecera", 477, 118, 41, 12},
      {115, ControlKind::PushButton, "ALINEACION", "Alineación", 477, 137, 41, 13},
      {117, ControlKind::GroupBox, "GROUPBOX2", "Configuración", 471, 159, 53, 66},
      {118, ControlKind::PushButton, "RELEER", "Reinicializar", 474, 172, 48, 13},
      {113, ControlKind::PushButton, "PORDEFECTO", "Por defecto", 474, 189, 48, 12},
      {116, ControlKind::PushButton, "GRABAR", "Guardar", 474, 206, 48, 12},
      {109, ControlKind::PushButton, "CANCELAR", "Cancelar", 318, 250, 60, 25},
      {108, ControlKind::PushButton, "SEGUIR", "Seguir >>>", 408, 250, 60, 25, gui::DefaultButton},
  };
  return r;
}

namespace {

void ponImagen(QPushButton* b, const QPixmap& imagen) {
  // The picture replaces the text, which stays as the tip.
  b->setToolTip(b->text());
  // Cleared only after the tip has taken the text; the other way round the tip would be empty.
  b->setText({});
  b->setIcon(QIcon(imagen));
  // Each side is cut to the button's less 2 pixels: a 32 by 32 picture on a 26 by 20 button gets
  // an icon size of 24 by 18.
  b->setIconSize(imagen.size().boundedTo(b->size() - QSize(2, 2)));
}

// Packs one heading as text, width and alignment, in the order ACTUALIZARLV hands them to
// CABECERAS.
Array cabecera(const char* texto, int ancho, int alineacion) {
  return Array{Value(texto), Value(ancho), Value(alineacion)};
}

// A column at least as wide as its heading with a character's margin on
// each side: a narrow numeric column would cut its heading.
void anchoCabeceras(JLISTVIEW* lv) {
  const QFontMetrics fm(lv->header()->font());
  // Widths only grow: a 30 pixel heading with 6 pixel characters needs 42, so a column of 25
  // becomes 42 and one of 60 stays.
  for (int i = 0; i < lv->columnCount(); ++i)
    lv->setColumnWidth(i, std::max(lv->columnWidth(i),
                                   fm.horizontalAdvance(lv->headerItem()->text(i)) + 2 * fm.averageCharWidth()));
}

}  // namespace

// The base class builds the controls from the template; the two list views then take their places,
// and must exist before the fonts, signals and buttons below refer to them.
VJIMPQUEIMPRIMIR::VJIMPQUEIMPRIMIR(ui::Window* owner)
    : gui::DATADIALOG(gui::widgetOf(owner), vJImpQueImprimir(), {}, owner) {
  setObjectName(QStringLiteral("VJIMPQUEIMPRIMIR"));
  setWindowTitle(QString::fromUtf8(kTituloQueImprimir));
  disponibles_ = replaceControl(104, new JLISTVIEW(this, this));
  imprimir_ = replaceControl(105, new JLISTVIEW(this, this));
  disponibles_->setObjectName(QStringLiteral("LVDISPONIBLES"));
  imprimir_->setObjectName(QStringLiteral("LVIMPRIMIR"));
  disponibles_->CAPTION("LVDISPONIBLES");
  imprimir_->CAPTION("LVIMPRIMIR");
  disponibles_->setFont(gui::makeFont("MS Sans Serif", 8, true));
  for (JLISTVIEW* lv : {disponibles_, imprimir_}) {
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  // Each list moves the row that was double-clicked in it.
  connect(disponibles_, &QTreeWidget::itemDoubleClicked, this, [this] { MAS(); });
  // The signal's item is not used: MENOS() works on the row the list reports as selected.
  connect(imprimir_, &QTreeWidget::itemDoubleClicked, this, [this] { MENOS(); });

  // The pointer type picks the overloads of MAS and MENOS without arguments; those with a list
  // name serve the keypad.
  const std::pair<const char*, void (VJIMPQUEIMPRIMIR::*)()> botones[] = {
      {"MASTODOS", &VJIMPQUEIMPRIMIR::MASTODOS},     {"MAS", &VJIMPQUEIMPRIMIR::MAS},
      {"MENOSTODOS", &VJIMPQUEIMPRIMIR::MENOSTODOS}, {"MENOS", &VJIMPQUEIMPRIMIR::MENOS},
      {"ARRIBA", &VJIMPQUEIMPRIMIR::ARRIBA},         {"ABAJO", &VJIMPQUEIMPRIMIR::ABAJO},
      {"SEGUIR", &VJIMPQUEIMPRIMIR::SEGUIR},         {"CANCELAR", &VJIMPQUEIMPRIMIR::CANCELAR},
      {"ANCHO", &VJIMPQUEIMPRIMIR::ANCHO},           {"SUMA", &VJIMPQUEIMPRIMIR::SUMA},
      {"CABECERA", &VJIMPQUEIMPRIMIR::CABECERA},     {"PORDEFECTO", &VJIMPQUEIMPRIMIR::PORDEFECTO},
      {"ALINEACION", &VJIMPQUEIMPRIMIR::ALINEACION}, {"GRABAR", &VJIMPQUEIMPRIMIR::GRABAR},
      {"RELEER", &VJIMPQUEIMPRIMIR::RELEER},
  };
  // The lambda copies op, because the loop variable is gone by the time of a click.
  for (auto [nombre, op] : botones)
    if (QPushButton* b = boton(nombre)) connect(b, &QPushButton::clicked, this, [this, op = op] { (this->*op)(); });

  // From here on boton() is used without a test, so these names must stay push buttons in the
  // template.
  ponImagen(boton("MASTODOS"), BMPREGULTIMO());
  ponImagen(boton("MAS"), BMPREGSIGUIENTE());
  ponImagen(boton("MENOSTODOS"), BMPREGPRIMERO());
  ponImagen(boton("MENOS"), BMPREGANTERIOR());
  ponImagen(boton("ARRIBA"), BMPARRIBA());
  ponImagen(boton("ABAJO"), BMPABAJO());
  const QFont grande = gui::makeFont("MS Sans Serif", 10, true);
  boton("SEGUIR")->setFont(grande);
  boton("CANCELAR")->setFont(grande);
  boton("GRABAR")->setFont(gui::makeFont("MS Sans Serif", 8, true));
  for (const char* g : {"GROUPBOX1", "GROUPBOX2"}) {
    QWidget* w = control(g);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, gui::standardColour(1));
    w->setPalette(p);
  }
}

// Null for a control that is not a push button, such as GROUPBOX1.
QPushButton* VJIMPQUEIMPRIMIR::boton(const std::string& nombre) const {
  return qobject_cast<QPushButton*>(control(nombre));
}

void VJIMPQUEIMPRIMIR::SETUP(std::vector<COLUMNAINFORME>& columnas, const std::vector<int>& impresas,
                             const std::vector<int>& disponibles, const std::string& ficheroUsuario,
                             std::vector<Array>& filas) {
  logica_.SETUP(columnas, impresas, disponibles, ficheroUsuario, filas);
  // Starts as the cancelled answer, which stands unless SEGUIR, PORDEFECTO or RELEER replaces it.
  GRESPUESTA = Array();
  ACTUALIZARLV();
  // Without a user file the engine read no dictionary: nothing to save,
  // and no dictionary to go back to.
  const bool conFichero = logica_.conFicheroUsuario();
  boton("GRABAR")->setVisible(conFichero);
  boton("PORDEFECTO")->setEnabled(conFichero);
  boton("RELEER")->setEnabled(conFichero);
  setAccelerators(LanzaUnaAyuda());
}

// Each list gets its headings before its rows. No row is removed here, so the refill relies on
// CABECERAS starting the list afresh.
void VJIMPQUEIMPRIMIR::ACTUALIZARLV(int seleccionada) {
  imprimir_->CABECERAS(Array{Value(cabecera("IMPRIMIR", 15, 0)), Value(cabecera("Cabecera", 20, 0)),
                             Value(cabecera("Ancho", 5, 1)), Value(cabecera("Suma", 5, 2)),
                             Value(cabecera("A", 3, 2))});
  const auto filas = logica_.filasImpresas();
  for (std::size_t i = 0; i < filas.size(); ++i) {
    Array valores;
    for (const std::string& t : filas[i]) valores.add(Value(t));
    // Rows count from 1 in seleccionada and from 0 in filas: with 3, the row at i = 2 is added as
    // selected, and with 0 none is.
    imprimir_->NUEVOREGISTRO(valores, Value(static_cast<int>(i) + 1 == seleccionada));
  }
  if (seleccionada > 0) {
    // Back to Qt's count from 0; a row past the end gives null.
    QTreeWidgetItem* item = imprimir_->topLevelItem(seleccionada - 1);
    if (item) {
      // NoUpdate moves only the current item, for the keyboard, and leaves the selection as the
      // rows were added.
      imprimir_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
      imprimir_->scrollToItem(item);
    }
  }
  disponibles_->CABECERAS(Array{Value(cabecera("DISPONIBLES", 19, 0))});
  // Measured from the heading texts, so both CABECERAS calls come first.
  anchoCabeceras(imprimir_);
  anchoCabeceras(disponibles_);
  for (const std::string& d : logica_.filasDisponibles()) disponibles_->NUEVOREGISTRO(Array{Value(d)}, Value(false));
}

// Redraws only if a column moved, and then with no row selected, so the next move needs a new
// choice.
void VJIMPQUEIMPRIMIR::MAS() {
  if (logica_.MAS(disponibles_->UNSELECCIONADO())) ACTUALIZARLV();
}

void VJIMPQUEIMPRIMIR::MENOS() {
  if (logica_.MENOS(seleccionada())) ACTUALIZARLV();
}

void VJIMPQUEIMPRIMIR::MASTODOS() {
  logica_.MASTODOS();
  ACTUALIZARLV();
}

void VJIMPQUEIMPRIMIR::MENOSTODOS() {
  logica_.MENOSTODOS();
  ACTUALIZARLV();
}

// logica_ answers the row to select after the move, or 0 when nothing moved. If it answers 2, the
// second row is selected and another click goes on from there.
void VJIMPQUEIMPRIMIR::ARRIBA() {
  if (const int s = logica_.ARRIBA(seleccionada())) ACTUALIZARLV(s);
}

void VJIMPQUEIMPRIMIR::ABAJO() {
  if (const int s = logica_.ABAJO(seleccionada())) ACTUALIZARLV(s);
}

// Answers true even when nothing moved. The list name is ignored: "+" takes the row selected in
// the available list, whichever list had the key.
bool VJIMPQUEIMPRIMIR::MAS(const std::string&) {
  MAS();
  return true;
}

bool VJIMPQUEIMPRIMIR::MENOS(const std::string&) {
  MENOS();
  return true;
}

void VJIMPQUEIMPRIMIR::cambiada(int s) { ACTUALIZARLV(s); }

// Has no test for 0 of its own; logica_.SUMA decides whether the row can change.
void VJIMPQUEIMPRIMIR::SUMA() {
  const int s = seleccionada();
  if (logica_.SUMA(s)) cambiada(s);
}

void VJIMPQUEIMPRIMIR::CABECERA() {
  const int s = seleccionada();
  // 0 means no selected row, so there is no column to edit.
  if (s == 0) return;
  const COLUMNAINFORME& c = logica_.columna(s);
  VJLEE lee(this);
  lee.SETUP(false, c.descripcion, "Cabecera :", "C", 50, 0);
  lee.CADENA(AllTrim(c.cabecera));
  lee.SHOW();
  // Tests the cancel rather than an empty text, so a heading accepted as blank still reaches
  // logica_.
  if (lee.CANCELADO()) return;
  logica_.CABECERA(s, lee.CADENA());
  cambiada(s);
}

void VJIMPQUEIMPRIMIR::ANCHO() {
  const int s = seleccionada();
  if (s == 0) return;
  const COLUMNAINFORME& c = logica_.columna(s);
  VJLEE lee(this);
  lee.SETUP(false, c.descripcion, "Ancho :", "N", 3, 0);
  lee.PICTURE("999");
  lee.CADENA(std::to_string(c.ancho));
  lee.SHOW();
  // NUMERO() is read only after a valid entry, and the row is drawn again only if logica_ accepts
  // the width.
  if (lee.VALIDO() && logica_.ANCHO(s, static_cast<int>(lee.NUMERO()))) cambiada(s);
}

void VJIMPQUEIMPRIMIR::ALINEACION() {
  const int s = seleccionada();
  if (s == 0) return;
  const Array opciones{Value("Izquierda"), Value("Centro"), Value("Derecha")};
  const int elegida = static_cast<int>(ALTLISTA(this, opciones, Value(18), "Alineación", false).toNumber());
  // Outside 1 to 3 nothing was chosen, and the column keeps its alignment.
  if (elegida < 1 || elegida > 3) return;
  // Array counts from 1 like the list's answer, so 2 gives "Centro" without a shift.
  logica_.ALINEACION(s, opciones.at(static_cast<std::size_t>(elegida)).asText());
  cambiada(s);
}

void VJIMPQUEIMPRIMIR::SEGUIR() {
  const Array r = logica_.respuestaSeguir();
  // An empty answer would read as cancelled to the caller, so the window stays open with a message
  // instead.
  if (r.empty()) {
    MUESTRAERROR(this, kSinColumnaElegida);
    return;
  }
  GRESPUESTA = r;
  ENDDIALOG(1);
}

// Ends with 1 as SEGUIR does; only the 2 in GRESPUESTA tells them apart, and the lists on screen
// are not part of the answer.
void VJIMPQUEIMPRIMIR::PORDEFECTO() {
  GRESPUESTA = Array{Value(2)};
  ENDDIALOG(1);
}

void VJIMPQUEIMPRIMIR::RELEER() {
  GRESPUESTA = Array{Value(3)};
  ENDDIALOG(1);
}

void VJIMPQUEIMPRIMIR::CANCELAR() {
  GRESPUESTA = Array();
  ENDDIALOG(0);
}

// The window stays open after saving, and the message appears only when logica_ reports success.
void VJIMPQUEIMPRIMIR::GRABAR() {
  if (logica_.GRABAR(this)) MENSAJE(this, "Grabado");
}

// helpKey() sends this same 7200, so the help key and the command share one path; other commands
// are ignored.
void VJIMPQUEIMPRIMIR::MENUCOMMAND(int comando) {
  if (comando == 7200) LANZAAYUDA(this, kTemaAyudaColumnas);
}
