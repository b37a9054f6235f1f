/*
 * Builds a pick list window from the caller's items, runs it as a dialog and hands back the choice
 * through GRESULTADO. SETUP turns the items into a table, and SETUPVIDEO measures the columns,
 * ties the grid to that table and places the window near the mouse. From then on the grid calls
 * back for keys, clicks, colours and written values; these move the table, flip a tick or call
 * TERMINA, which stores the choice before it ends the window.
 */
#include "grid/windows/AltLista.h"

#include <QCursor>
#include <QFontMetrics>
#include <QResizeEvent>

#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "core/PosVentana.h"
#include "grid/LogicaAltLista.h"
#include "grid/LogicaDlv.h"
#include "grid/TeclasGrid.h"
#include "grid/windows/JGride.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Text.h"

namespace {
constexpr std::uint32_t kVerdeOscuro = RGBCOLOR(0, 64, 64);
constexpr std::uint32_t kBlanco = RGBCOLOR(255, 255, 255);
}  // namespace

gui::DialogResource vALtLista() {
  gui::DialogResource r;
  r.name = "vALtLista";
  r.caption = "Dialog Caption";
  r.face = "MS Sans Serif";
  r.width = 263;
  r.height = 132;
  r.controls = {{100, gui::ControlKind::Custom, "DLV", "", 0, 0, 263, 132}};
  return r;
}

VALTLISTA::VALTLISTA(ui::Window* owner, QWidget* parent) : DIALOGWINDOW(parent, vALtLista(), {}, owner) {
  // The second argument makes this window the grid's owner, so the GRID... callbacks below arrive
  // here.
  grid_ = replaceControl(100, new JGRIDE(this, *this));
  grid_->setObjectName("DLV");
  setObjectName("VALTLISTA");
  // Sized by SETUPVIDEO, not by the resource.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

VALTLISTA::~VALTLISTA() = default;

void VALTLISTA::SETUP(const Array& items, const Value& columnas, const std::string& rotulo, bool multiple) {
  multiple_ = multiple;
  auto t = tablaAltLista(items, columnas, multiple);
  tabla_ = std::make_unique<JTABLA>();
  tabla_->PONSTRU(t.estructura);
  tabla_->PONDATOS(t.filas);
  tabla_->GOTOP();
  // Before the sizes: the window is as wide as its caption needs.
  setWindowTitle(QString::fromStdString(rotulo));
  SETUPVIDEO(t.definiciones);
}

void VALTLISTA::SETUPVIDEO(const COLUMNASDLV& definiciones) {
  definiciones_ = definiciones;
  ModeloGrid& m = grid_->modelo();
  m.TAMFILA = 20;
  grid_->ASSIGNFONT("Arial", 9, false, false);
  const int tam10x = grid_->TAM10X();
  // From here LONGITUD holds pixels instead of characters, in the window's own copy; the widening
  // below works in pixels too.
  for (auto& d : definiciones_) d.LONGITUD = static_cast<std::uint32_t>(anchoPixels(d.LONGITUD, tam10x));

  const DATOSVIDEO& v = *GVIDEO;
  const int marco = 2 * v.BORDEY + v.CABECERAY + 8;
  const auto altura = alturaAltLista(static_cast<int>(tabla_->RECCOUNT()), v.MAXCLY, marco, multiple_);
  m.SISCROLL = altura.scroll;

  // The width in characters that the caller gives is a guess at the texts
  // in another font: the columns take their texts' measured widths, and
  // the window the room its caption needs in the title bar.
  const int extra = 3 + (altura.scroll ? grid_->VSCROLLX() : 0) + 6;
  // The caption's width is for the whole window, so what surrounds the columns is taken off first:
  // 9 pixels, plus the scroll bar when the list needs one.
  ensanchaAltLista(definiciones_, anchosTextos(), gui::captionBarWidth(windowTitle(), v.CABECERAY) - extra);

  const auto columnas = columnasDefecto(definiciones_, static_cast<int>(definiciones_.size()));
  m.COLORFONDOCA = kVerdeOscuro;
  m.COLORTEXTO = kVerdeOscuro;
  m.PONCOLORFONDO(kBlanco);
  m.COLORTEXTOCA = kBlanco;
  grid_->SETUP(tabla_.get(), definiciones_, columnas);
  // Only multiple choice has ticks to change and ticked rows to colour; a single choice stays
  // read-only and never asks for row colours.
  m.SIEDITABLE = multiple_;
  m.SIMARCOCOL = multiple_;
  m.SIPREGUNTACOLOR = multiple_;
  m.SITAMCOLUMNAS = false;
  m.SIMOVCOLUMNAS = false;
  m.TAMCABECERA = 0;
  m.TAMFILA = 20;

  const int ancho = std::min(m.ANCHURA() + 2 * v.BORDEX + 6, static_cast<int>(v.MAXCLX));
  const QPoint raton = QCursor::pos();
  const auto [izquierda, arriba] = posicionAltLista(raton.x(), raton.y(), ancho, altura.alto, v.MAXX, v.MAXCLY, multiple_);
  Array pos{izquierda, arriba, ancho, altura.alto};
  coloca(pos);
  grid_->setGeometry(rect());
  grid_->SETUPSIZE();
  if (multiple_) {
    // Switched off before the window grows, or resizeEvent would stretch the grid over the strip
    // meant for the button.
    sigueTamano_ = false;
    // Array counts from 1, so element 4 is the height: a list 200 high becomes 224, and the button
    // takes the bottom 24.
    pos.at(4) = altura.alto + 24;
    coloca(pos);
    aceptar_ = new QPushButton("&Aceptar", this);
    aceptar_->setObjectName("ACEPTAR");
    aceptar_->setProperty("id", 200);
    aceptar_->setFlat(true);
    aceptar_->setGeometry(0, height() - 24, ancho - (2 * v.BORDEX + 2), 24);
    aceptar_->show();
    connect(aceptar_, &QPushButton::clicked, this, [this] { TERMINA(true); });
  }
  // A modal frame: the user does not resize it, and the desktop draws no grips.
  setFixedSize(size());
  // A cancelled dialog writes nothing to GRESULTADO, so an earlier result has to be cleared before
  // this one runs.
  GR_LIMPIA();
}

std::vector<int> VALTLISTA::anchosTextos() {
  const QFontMetrics medida(grid_->fuente());
  std::vector<int> anchos(definiciones_.size(), 0);
  for (std::size_t i = 0; i < definiciones_.size(); ++i) {
    if (definiciones_[i].TIPO != 2) continue;
    const int campo = tabla_->FIELDPOS(std::string_view(definiciones_[i].SIMBOLO));
    for (long n = 1; n <= tabla_->RECCOUNT(); ++n) {
      tabla_->GOTO(n);
      const QString texto = QString::fromStdString(AllTrim(tabla_->FIELDGET(campo).toText()));
      anchos[i] = std::max(anchos[i], medida.horizontalAdvance(texto));
    }
  }
  // Measuring walked the table to its last record; the grid must start from the first.
  tabla_->GOTOP();
  return anchos;
}

void VALTLISTA::coloca(const Array& pos) {
  PONPOSWINDOW(*this, pos);
  // Before it is shown Qt knows no frame, and the client took the whole
  // rectangle: one blank row more than the items, below the last line.
  if (frameGeometry().size() == geometry().size()) {
    const DATOSVIDEO& v = *GVIDEO;
    // With borders of 4 and a caption of 23, a 300 by 200 rectangle leaves a client of 292 by 169.
    resize(width() - 2 * v.BORDEX, height() - 2 * v.BORDEY - v.CABECERAY);
  }
}

void VALTLISTA::resizeEvent(QResizeEvent* ev) {
  DIALOGWINDOW::resizeEvent(ev);
  if (sigueTamano_ && grid_) {
    grid_->setGeometry(rect());
    // A resize can come before SETUP has made the table; the grid then gets its place but no size
    // set-up.
    if (tabla_) grid_->SETUPSIZE();
  }
}

void VALTLISTA::TERMINA(bool elegir) {
  if (elegir) {
    // Both forms are arrays: the ticked items, or a single element with the current record number.
    if (multiple_) GRESULTADO = marcadosAltLista(*tabla_);
    else GRESULTADO = Array{grid_->modelo().GETCURREC()};
  }
  ENDWINDOW();
}

Value VALTLISTA::RESULTADO() const { return resultadoAltLista(multiple_); }

void VALTLISTA::cambiaMarca() {
  const long recno = grid_->modelo().GETCURREC();
  // With no current row, or one outside the table, there is nothing to tick.
  if (recno <= 0 || recno > tabla_->RECCOUNT()) return;
  tabla_->GOTO(recno);
  // In multiple choice field 1 is the tick, so the text moves to the second column.
  tabla_->FIELDPUT(1, !tabla_->FIELDGET(1).toLogic());
  grid_->modelo().REFRESCACROW();
}

void VALTLISTA::GRIDPONVALOR(const std::string&, long recno, const std::string& campo, const Value& valor) {
  // The write needs the table on recno; the former record is put back so that the grid's place
  // does not change.
  const long actual = tabla_->RECNO();
  tabla_->GOTO(recno);
  tabla_->FIELDPUT(tabla_->FIELDPOS(std::string_view(campo)), valor);
  tabla_->GOTO(actual);
}

void VALTLISTA::GRIDPREGUNTACOLOR(const std::string&, bool filaActual, COLORESFILA& colores) {
  // The tick is read from the table's current record, so the table must stand on the row being
  // coloured. The current row keeps its own colour.
  if (!filaActual && tabla_->FIELDGET(1).toLogic()) colores.TMPCOLORFONDO = RGBCOLOR(212, 212, 212);
}

bool VALTLISTA::GRIDTECLAPULSADA(const std::string&, int caracter, const std::optional<CELDATECLA>&) {
  // Space ticks only in multiple choice; in a single choice it is searched for like other
  // characters.
  if (multiple_ && caracter == ' ') {
    cambiaMarca();
    return true;
  }
  std::u32string u(1, static_cast<char32_t>(caracter));
  QString q = QString::fromUcs4(u.data(), 1);
  const long fila = buscaTecleada(*tabla_, multiple_ ? "C2" : "C1", q.toStdString());
  if (fila > 0) {
    tabla_->GOTO(fila);
    // Without a match the table and the grid stay where they were.
    grid_->modelo().REFRESH(3);
  }
  return true;
}

bool VALTLISTA::GRIDTECLACONTROL(const std::string&, int tecla) {
  if (tecla == VK_ESCAPE) TERMINA(false);
  else if (tecla == VK_RETURN) TERMINA(true);
  return true;
}

bool VALTLISTA::GRIDDOBLECLICK(const std::string&) {
  if (multiple_) cambiaMarca();
  else TERMINA(true);
  return true;
}

bool VALTLISTA::GRIDBOTONDERECHO(const std::string&) {
  // Answering no leaves the list open with its ticks.
  if (PREGUNTA(this, "¿ Terminamos eligiendo ?")) TERMINA(true);
  return true;
}

Value ALTLISTA(ui::Window* owner, const Array& items, const Value& columnas, const std::string& rotulo, bool multiple) {
  VALTLISTA v(owner, gui::widgetOf(owner));
  v.SETUP(items, columnas, rotulo, multiple);
  v.SHOW(true);
  // Read after the modal SHOW has returned and while the window still exists, since it lives on
  // this stack.
  return v.RESULTADO();
}
