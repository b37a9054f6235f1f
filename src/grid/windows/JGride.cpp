/*
 * Passes Qt's key, wheel, mouse and focus events to the model as calls, and carries out what the
 * model asks in return: repaint a row, move the bar, open, read or close a cell editor. The bar
 * and its corner button are created on demand and placed from the model's header height. While a
 * cell is edited, editor_ and one of sle_ and cb_ point to the same child, and they are set and
 * cleared together. The font has to be in place before SETUP, which passes its measure to the
 * model.
 */
#include "grid/windows/JGride.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "core/Globals.h"
#include "grid/EspecificacionCelda.h"
#include "grid/TeclasGrid.h"
#include "grid/windows/EditoresGrid.h"
#include "controls/windows/Imagenes.h"
#include "platform/gui/Fonts.h"
#include "platform/ui/Presenter.h"

// ---- scrollbar and corner button

JGRIDVSBAR::JGRIDVSBAR(JGRIDE* grid) : QScrollBar(Qt::Vertical, grid), grid_(grid) {
  setFocusPolicy(Qt::NoFocus);
  // The thumb acts only when dropped; dragging it (tracking) does nothing.
  connect(this, &QAbstractSlider::actionTriggered, grid, [grid](int accion) {
    // Qt emits actionTriggered before it applies the new slider position, so a position set
    // meanwhile through posicionBarra is the one that stays.
    switch (accion) {
      case SliderSingleStepSub: grid->modelo().VSCROLL(0, 1); break;
      case SliderSingleStepAdd: grid->modelo().VSCROLL(1, 1); break;
      case SliderPageStepSub: grid->modelo().VSCROLL(2, 0); break;
      case SliderPageStepAdd: grid->modelo().VSCROLL(3, 0); break;
      default: break;
    }
  });
  // The release sends code 4 with the thumb's position, which starts at 1 like the range set in
  // rangoBarra.
  connect(this, &QAbstractSlider::sliderReleased, grid, [this, grid] { grid->modelo().VSCROLL(4, sliderPosition()); });
}

void JGRIDVSBAR::wheelEvent(QWheelEvent* ev) {
  grid_->modelo().RUEDA(ev->angleDelta().y(), ev->modifiers() & Qt::ControlModifier);
  ev->accept();
}

JGRIDPUSHBUTTON::JGRIDPUSHBUTTON(JGRIDE* grid) : QPushButton(grid), grid_(grid) {
  setFlat(true);
  setFocusPolicy(Qt::NoFocus);
  setToolTip(QStringLiteral("Cambiar configuración"));
  setIcon(QIcon(BMPMASPQ()));
}

void JGRIDPUSHBUTTON::mousePressEvent(QMouseEvent* ev) {
  if (ev->button() == Qt::LeftButton) {
    grid_->BTMIRARCONF();
    ev->accept();
    return;
  }
  QPushButton::mousePressEvent(ev);
}

// ---- the grid

JGRIDE::JGRIDE(QWidget* parent, PROPIETARIOGRID& propietario, const DEFECTOSGRID& defectos)
    : QWidget(parent), propietario_(propietario), modelo_(propietario, *this, defectos) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking Qt sends moves only while a button is held, and MUEVERATON would not be
  // called.
  setMouseTracking(true);
  ASSIGNFONT(defectos.TIPOLETRA, defectos.TAMLETRA, defectos.SINEGRITA, defectos.SICURSIVA);
}

JGRIDE::~JGRIDE() {
  // The editors are children; nothing of the model is called while they go.
  if (sle_) sle_->SETLOCK();
  if (cb_) cb_->SETLOCK();
}

void JGRIDE::SETUP(DataServer* servidor, COLUMNASDLV& definiciones, const std::vector<std::pair<int, int>>& columnas,
                   const std::string& nombre) {
  modelo_.SETUP(servidor, definiciones, columnas, TAM10X(), GDECIMALES, nombre);
}

void JGRIDE::SETUPSIZE() {
  // The model goes first, because BTBARSITUA reads SISCROLL and TAMCABECERA from it.
  modelo_.SETUPSIZE(height());
  BTBARSITUA();
}

void JGRIDE::ajustaAlMarco() {
  ModeloGrid& m = modelo_;
  const int barra = m.SISCROLL ? VSCROLLX() + kMargenBarra : 2;
  // Width 400 with a bar of 17 leaves 400 - 22 = 378; if ANCHODESDE(1) gives 330, the last column
  // grows by 48. Columns that already reach the bar keep their widths.
  if (const int sobra = width() - barra - m.ANCHODESDE(1); sobra > 0 && m.NUMCOLUMNAS > 0) {
    std::vector<std::pair<int, int>> columnas;
    for (const COLUMNAGRID& c : m.COLUMNASVISIBLES) columnas.emplace_back(c.definicion, c.ancho);
    columnas.back().second += sobra;
    m.PONERCOLUMNAS(columnas);
  }
  if (m.TAMFILA > 0) {
    // With height 300, header 20 and rows of 18, (300 - 20 - 8) / 18 gives 15 rows and a new
    // height of 20 + 270 + 8 = 298. The max keeps a window lower than its header at zero rows.
    const int filas = std::max(0, (height() - m.TAMCABECERA - kAltoTira) / m.TAMFILA);
    resize(width(), m.TAMCABECERA + filas * m.TAMFILA + kAltoTira);
  }
  // Comes last because it hands the model the height just cut.
  SETUPSIZE();
}

void JGRIDE::ASSIGNFONT(const std::string& cara, int puntos, bool negrita, bool cursiva) {
  // Points become pixels at the screen's resolution: 8 points at 96 dpi give 10.67, passed as -11.
  // The minus sign follows the Windows convention for a character height rather than a cell
  // height.
  const int alto = -static_cast<int>(std::lround(puntos * logicalDpiY() / 72.0));
  // Only the font is stored; no repaint or new SETUP follows from here.
  fuente_ = gui::LOADWINFONT(cara, alto, negrita, cursiva, false);
}

void JGRIDE::ASSIGNFIXEDFONT() { ASSIGNFONT("Courier", 8, false, false); }

int JGRIDE::TAM10X() const { return QFontMetrics(fuente_).horizontalAdvance(QStringLiteral("pWHX123IiL")); }

int JGRIDE::TAMTXT(const std::string& texto) const {
  const int muestra = TAM10X();
  if (muestra <= 0) return 0;
  // The sample has ten characters, so the result is a width in average characters: 140 pixels
  // against a sample of 70 give 20. The division rounds down.
  return QFontMetrics(fuente_).horizontalAdvance(QString::fromStdString(texto)) * 10 / muestra;
}

int JGRIDE::VSCROLLX() const {
  if (GVIDEO) return GVIDEO->VSCROLLX;
  return ui::presenter().screenMetrics().vScrollWidth;
}

std::vector<COLUMNAVISIBLE> JGRIDE::ACOLUMNAS() const {
  std::vector<COLUMNAVISIBLE> r;
  for (const auto& [campo, ancho] : modelo_.ACOLUMNAS()) r.push_back({campo, ancho});
  return r;
}

void JGRIDE::BTBARCREA() {
  if (barra_) return;
  barra_ = new JGRIDVSBAR(this);
  barra_->show();
  modelo_.barraCreada = true;
  if (propietario_.TIENEGRIDCONFIGURACION()) {
    boton_ = new JGRIDPUSHBUTTON(this);
    boton_->show();
  }
  // barra_ is already set here, so BTBARSITUA goes on to place it instead of calling back.
  BTBARSITUA();
}

void JGRIDE::BTBARSITUA() {
  if (!barra_) {
    if (!modelo_.SISCROLL) return;
    BTBARCREA();
    return;
  }
  const int w = width(), h = height(), v = VSCROLLX(), cab = modelo_.TAMCABECERA;
  // The bar runs from the header's lower edge to 4 pixels above the bottom,
  // 5 pixels inside the right edge; the button is the square above it.
  barra_->setGeometry(w - v - kMargenBarra, cab, v, std::max(0, h - cab - 4));
  if (boton_) boton_->move(w - v - kMargenBarra, 0);
  if (boton_ && boton_->size() != QSize(v, cab)) boton_->resize(v, cab);
}

void JGRIDE::BTMIRARCONF() {
  // The button takes no focus itself, so the grid takes it before the owner's configuration opens.
  tomaFoco();
  propietario_.GRIDCONFIGURACION();
}

void JGRIDE::rangoBarra(int maximo) {
  if (!barra_) return;
  // The upper end never falls below 1, which keeps the range valid when there is nothing to
  // scroll.
  barra_->setRange(1, std::max(1, maximo));
  barra_->setPageStep(1);
}

void JGRIDE::posicionBarra(int posicion) {
  // A held thumb is left alone, or it would jump away from the mouse. Qt counts the slider as up
  // by the time sliderReleased arrives, so the model can still correct the position after a drop.
  if (barra_ && !barra_->isSliderDown()) {
    const QSignalBlocker bloqueo(barra_);
    barra_->setValue(posicion);
  }
}

void JGRIDE::repintaFila(int fila) {
  ModeloGrid::RECT r;
  if (modelo_.GETROWRECT(fila, r)) update(0, r.y, width(), r.alto);
}

void JGRIDE::repintaTodo(bool) { update(); }

void JGRIDE::tomaFoco() {
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  // Set here as well, because in a window that is not active the focus event comes later.
  modelo_.SIFOCO = true;
}

int teclaVirtual(int k) {
  switch (k) {
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
  // For digits and capital letters Qt's key codes and the Windows virtual keys are the same
  // numbers, so they pass unchanged.
  if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
  return 0;
}

bool JGRIDE::event(QEvent* ev) {
  // The grid wants every key: Tab and Backtab must not move the focus, and
  // no shortcut of the window may take the keys of its map.
  if (ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  } else if (ev->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(ev);
    // Accepting the override makes Qt deliver the key as a press instead of firing a shortcut.
    // Modifiers are not looked at, so Ctrl with a letter comes to the grid too; Insert and Delete
    // stay free for the window's shortcuts.
    if (teclaVirtual(k->key()) != 0 && k->key() != Qt::Key_Insert && k->key() != Qt::Key_Delete) {
      ev->accept();
      return true;
    }
  }
  return QWidget::event(ev);
}

void JGRIDE::keyPressEvent(QKeyEvent* ev) {
  // teclaVirtual turns Backtab into a plain VK_TAB, so the shift has to be restored here.
  const bool shift = ev->modifiers() & Qt::ShiftModifier || ev->key() == Qt::Key_Backtab;
  const bool ctrl = ev->modifiers() & Qt::ControlModifier;
  const int vk = teclaVirtual(ev->key());
  if (vk != 0 && modelo_.TECLA(vk, shift, ctrl)) {
    ev->accept();
    return;
  }
  const QString texto = ev->text();
  if (!texto.isEmpty() && !ctrl) {
    // Every character is swallowed; those above Latin-1 reach nobody.
    const char32_t c = texto.at(0).unicode();
    // An ñ (241) is passed on, a euro sign (8364) is not; control characters below 32 are dropped
    // as well.
    if (c >= 32 && c <= 255) modelo_.CARACTER(static_cast<int>(c));
    ev->accept();
    return;
  }
  QWidget::keyPressEvent(ev);
}

void JGRIDE::wheelEvent(QWheelEvent* ev) {
  modelo_.RUEDA(ev->angleDelta().y(), ev->modifiers() & Qt::ControlModifier);
  ev->accept();
}

namespace {

int botonDe(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 0; }

}  // namespace

void JGRIDE::mousePressEvent(QMouseEvent* ev) {
  const QPoint p = ev->position().toPoint();
  modelo_.PULSABOTON(botonDe(ev->button()), p.x(), p.y());
  ev->accept();
}

void JGRIDE::mouseMoveEvent(QMouseEvent* ev) {
  const QPoint p = ev->position().toPoint();
  if (ev->buttons() == Qt::NoButton) {
    modelo_.MUEVERATON(p.x(), p.y());
  } else {
    // Qt's implicit grab keeps the events coming while the button is held.
    const int antes = modelo_.XARRASTRE;
    const bool figura = modelo_.SIFIGURA;
    // ARRASTRA stands first so that it runs on every move; the repaint follows only if it asks for
    // one or the drag figure appeared, went or moved.
    if (modelo_.ARRASTRA(p.x(), ev->buttons() & Qt::LeftButton) || figura != modelo_.SIFIGURA ||
        antes != modelo_.XARRASTRE)
      update();
  }
  ev->accept();
}

void JGRIDE::mouseReleaseEvent(QMouseEvent* ev) {
  if (ev->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(ev);
  // Read before the release, which may end the drag; a figure still on the screen then has to be
  // painted over.
  const bool figura = modelo_.SIFIGURA;
  if (modelo_.SUELTABOTON()) BTBARSITUA();
  if (figura) update();
  ev->accept();
}

void JGRIDE::mouseDoubleClickEvent(QMouseEvent* ev) {
  const QPoint p = ev->position().toPoint();
  modelo_.DOBLECLIC(botonDe(ev->button()), p.x(), p.y());
  ev->accept();
}

void JGRIDE::focusInEvent(QFocusEvent* ev) {
  modelo_.FOCO(true);
  QWidget::focusInEvent(ev);
}

void JGRIDE::focusOutEvent(QFocusEvent* ev) {
  const bool figura = modelo_.SIFIGURA;
  modelo_.FOCO(false);
  if (figura) update();
  QWidget::focusOutEvent(ev);
}

void JGRIDE::resizeEvent(QResizeEvent* ev) {
  QWidget::resizeEvent(ev);
  // Only the bar follows a resize. The rows are not counted again until SETUPSIZE or ajustaAlMarco
  // is called.
  if (barra_) BTBARSITUA();
}

// ---- editing

void JGRIDE::abreEditor(const EDITORCELDA& e) {
  // One editor at a time: opening another drops the previous one without reading its value.
  if (editor_) cierraEditor();
  if (e.tipo == 1) {
    auto* sle = new MDPROPSLE(this);
    if (auto fs = especificacionDe(e.especificacion)) sle->FIELDSPEC(fs);
    sle->VALUE_(e.valor);
    sle->setGeometry(e.x, e.y, e.ancho, e.alto);
    sle_ = sle;
    editor_ = sle;
    sle->show();
    sle->setFocus(Qt::OtherFocusReason);
    if (e.tecla >= 32) sle->tecleaAlAbrir(static_cast<char32_t>(e.tecla));
  } else {
    auto* cb = new MDPROPCB(this);
    // The copy keeps the order of the combo's items, so valorEditor can turn the chosen index back
    // into a value.
    pares_ = e.pares;
    for (const auto& [texto, valor] : pares_) cb->addItem(QString::fromStdString(texto));
    cb->setCurrentIndex(-1);
    cb->setGeometry(e.x, e.y, e.ancho, modelo_.TAMFILA + 1);
    cb_ = cb;
    editor_ = cb;
    if (e.tecla >= 32) {
      cb->teclea(static_cast<char32_t>(e.tecla));
    } else {
      // If no pair holds the cell's value the index stays at -1 and valorEditor returns nothing;
      // among equal values the last one wins.
      for (std::size_t i = 0; i < pares_.size(); ++i)
        if (pares_[i].second == e.valor) cb->setCurrentIndex(static_cast<int>(i));
    }
    cb->show();
    cb->setFocus(Qt::OtherFocusReason);
  }
}

std::optional<Value> JGRIDE::valorEditor() {
  if (sle_) {
    // The editor is updated before it is locked and its value read.
    sle_->UPDATE_();
    sle_->SETLOCK();
    return sle_->modelo().valor();
  }
  if (cb_) {
    cb_->SETLOCK();
    const int n = cb_->currentIndex();
    if (n >= 0 && n < static_cast<int>(pares_.size())) return pares_[static_cast<std::size_t>(n)].second;
  }
  return std::nullopt;
}

void JGRIDE::cierraEditor() {
  // The lock comes before hide, since hiding a focused widget makes it lose the focus.
  if (sle_) sle_->SETLOCK();
  if (cb_) cb_->SETLOCK();
  if (editor_) {
    editor_->hide();
    // Deletion waits for the event loop because the close may come from inside one of the editor's
    // own events. The pointers are cleared at once, so hayEditor already answers false.
    editor_->deleteLater();
  }
  editor_ = nullptr;
  sle_ = nullptr;
  cb_ = nullptr;
  pares_.clear();
}

void JGRIDE::FINEDICION(bool conservar, int movimiento) { modelo_.FINEDICION(conservar, movimiento); }
