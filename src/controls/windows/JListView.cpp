/*
 * Shows rows of values as a report list and tells the owner about a few keys. CABECERAS must come
 * first, since it creates the columns that NUEVOREGISTRO fills, aligns and widens. The grid and
 * whole-row flags are kept here and read by the delegate at each paint, so changing one only needs
 * a repaint. Rows and columns count from 1 for callers and from 0 inside, and the methods convert
 * between the two.
 */
#include "controls/windows/JListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "core/Debug.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Transform.h"

namespace {

// Text is taken as it is, with its blanks; other values are formatted and then trimmed, so that
// padding does not widen the column.
std::string textoValor(const Value& v) {
  if (v.isText()) return v.asText();
  if (v.isNil()) return {};
  return AllTrim(Transform(v, ""));
}

// Grid lines, and the selection painted in the first column only when the
// list does not select the whole row.
class Delegado : public QStyledItemDelegate {
 public:
  explicit Delegado(JLISTVIEW* lista) : QStyledItemDelegate(lista), lista_(lista) {}
  QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(opcion, i);
    s.setHeight(std::max(s.height(), JLISTVIEW::altoFila(opcion.fontMetrics)));
    return s;
  }
  void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
    QStyleOptionViewItem o(opcion);
    // Only this copy of the option loses the state: the row remains selected and merely looks
    // plain beyond the first column.
    if (!lista_->todaLaFila() && i.column() > 0) o.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(p, o, i);
    if (lista_->conGrid()) {
      p->save();
      p->setPen(lista_->palette().color(QPalette::Midlight));
      // The right and bottom edges of a QRect are its own last pixels, so the lines lie inside the
      // cell: one 60 wide from 0 has its line at 59. NUEVOREGISTRO allows a pixel for this.
      p->drawLine(o.rect.topRight(), o.rect.bottomRight());
      p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
      p->restore();
    }
  }

 private:
  JLISTVIEW* lista_;
};

}  // namespace

JLISTVIEW::JLISTVIEW(QWidget* parent, PropietarioLista* owner) : QTreeWidget(parent), owner_(owner) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setSortingEnabled(false);
  // Qt then takes one row's height for all of them, which saves measuring each row.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setColumnCount(0);
  setHeaderLabels({});
  header()->setSectionsClickable(false);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  setItemDelegate(new Delegado(this));
  // The selection stays visible while the focus is elsewhere.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(p);
}

// To change the columns themselves call BORRACABECERAS first; otherwise the new definitions are
// ignored and only the rows go.
void JLISTVIEW::CABECERAS(const Array& columnas) {
  if (yaCabeceras_) {
    clear();
    return;
  }
  const int n = static_cast<int>(columnas.size());
  setColumnCount(n);
  anchos_.assign(n, 0);
  const int ancho = fontMetrics().averageCharWidth();
  for (int i = 0; i < n; ++i) {
    // The at() of an Array counts from 1 and its [] from 0, hence at(1) for the caption beside
    // columnas[i].
    const Array& c = columnas[i].asArray();
    headerItem()->setText(i, c.size() > 0 ? gui::qs(textoValor(c.at(1))) : QString());
    anchos_[i] = c.size() > 1 ? static_cast<int>(c.at(2).toNumber()) : 0;
    // A width of 10 with an average character of 7 pixels gives 70. anchos_ keeps the 10, even if
    // the column is widened afterwards.
    setColumnWidth(i, anchos_[i] * ancho);
    Qt::Alignment a = Qt::AlignLeft;
    if (c.size() > 2) {
      const int al = static_cast<int>(c.at(3).toNumber());
      a = al == 1 ? Qt::AlignRight : al == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    }
    headerItem()->setTextAlignment(i, a | Qt::AlignVCenter);
    // A width in average characters is short for a word of wide letters.
    ensancha(i, header()->sectionSizeHint(i));
  }
  yaCabeceras_ = true;
  // Both styles are switched on here, so a caller who wants them off must say so after CABECERAS.
  GRID(true);
  TODALAFILA(true);
}

// Values beyond the last column are dropped, and columns without a value stay blank.
void JLISTVIEW::NUEVOREGISTRO(const Array& valores, const Value& seleccionado, bool marcado) {
  auto* item = new QTreeWidgetItem(this);
  const int n = std::min<int>(static_cast<int>(valores.size()), columnCount());
  for (int i = 0; i < columnCount(); ++i) item->setData(i, Qt::TextAlignmentRole, headerItem()->data(i, Qt::TextAlignmentRole));
  for (int i = 0; i < n; ++i) item->setText(i, gui::qs(textoValor(valores[i])));
  // The box is given as the row is added, so CHECKBOXES(true) has to come before the rows that
  // need one.
  if (casillas_) item->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
  if (seleccionado.isLogic()) item->setSelected(seleccionado.asLogic());
  QStyleOptionViewItem opcion;
  initViewItemOption(&opcion);
  for (int i = 0; i < n; ++i) {
    const QModelIndex indice = indexFromItem(item, i);
    // Measured by the delegate that paints the cell, once its text is set. With the grid on, a
    // hint of 48 asks for 49, leaving the line its own pixel.
    ensancha(i, itemDelegateForIndex(indice)->sizeHint(opcion, indice).width() + (grid_ ? 1 : 0));
  }
}

void JLISTVIEW::ensancha(int i, int ancho) {
  if (columnWidth(i) < ancho) setColumnWidth(i, ancho);
}

void JLISTVIEW::CHECKBOXES(bool on) {
  casillas_ = on;
  // Qt draws a box only where the check state holds a value, so an empty QVariant removes it, and
  // the mark with it.
  if (!on)
    for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setData(0, Qt::CheckStateRole, QVariant());
}

void JLISTVIEW::GRID(bool on) {
  grid_ = on;
  viewport()->update();
}

void JLISTVIEW::TODALAFILA(bool on) {
  todaLaFila_ = on;
  setAllColumnsShowFocus(on);
  viewport()->update();
}

void JLISTVIEW::SETEXTENDEDSTYLE(unsigned bits, bool on) {
  // After CABECERAS the style is 33 (1 + 32). Adding 4 gives 37, and taking 32 away from that
  // gives 5. Bits other than the three known ones have no effect and are not kept.
  const unsigned estilo = on ? (estiloExtendido() | bits) : (estiloExtendido() & ~bits);
  GRID(estilo & kGrid);
  if (bool(estilo & kCheckBoxes) != casillas_) CHECKBOXES(estilo & kCheckBoxes);
  TODALAFILA(estilo & kTodaLaFila);
}

unsigned JLISTVIEW::estiloExtendido() const {
  return (grid_ ? kGrid : 0) | (casillas_ ? kCheckBoxes : 0) | (todaLaFila_ ? kTodaLaFila : 0);
}

Array JLISTVIEW::ASELECCIONADOS() const {
  Array r;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected()) r.add(i + 1);
  return r;
}

int JLISTVIEW::UNSELECCIONADO() const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected()) return i + 1;
  return 0;
}

Array JLISTVIEW::AMARCADOS() const {
  Array r;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const QVariant v = topLevelItem(i)->data(0, Qt::CheckStateRole);
    // A row added without a box has no check state and counts as unmarked.
    if (v.isValid() && v.toInt() == Qt::Checked) r.add(i + 1);
  }
  return r;
}

void JLISTVIEW::SELECCIONA(int posicion) {
  const int n = topLevelItemCount();
  if (posicion <= 0 || n == 0) return;
  // A position past the end picks the last row: 50 in a list of 12 selects row 12.
  QTreeWidgetItem* item = topLevelItem(std::min(posicion, n) - 1);
  // Scrolling comes first, so the row is already in view at the top when it becomes current.
  scrollToItem(item, QAbstractItemView::PositionAtTop);
  setCurrentItem(item);
  item->setSelected(true);
  setFocus();
}

void JLISTVIEW::BORRACABECERAS() {
  clear();
  setColumnCount(0);
  anchos_.clear();
  yaCabeceras_ = false;
}

std::optional<int> JLISTVIEW::GETCOLUMNATPOSITION(const QPoint& punto) const {
  // indexAt expects viewport coordinates, which differ from the list's own by the header and
  // frame.
  const QPoint enVista = viewport()->mapFrom(this, punto);
  const QModelIndex i = indexAt(enVista);
  if (!i.isValid()) return std::nullopt;
  return i.column() + 1;
}

std::string JLISTVIEW::textoCabeceras() const {
  std::string t;
  for (int i = 0; i < columnCount(); ++i)
    t += std::to_string(i + 1) + " " + headerItem()->text(i).toStdString() + " " + std::to_string(anchoColumna(i + 1)) +
         "\r\n";
  return t;
}

void JLISTVIEW::XMCABECERAS() const { XM(Value(textoCabeceras())); }

std::string JLISTVIEW::celda(int fila, int columna) const {
  if (fila < 1 || fila > topLevelItemCount() || columna < 1 || columna > columnCount()) return {};
  return topLevelItem(fila - 1)->text(columna - 1).toStdString();
}

int JLISTVIEW::altoFila(const QFontMetrics& fm) {
  // bottom() is the underscore's last pixel row, so 1 is added to make it a height. With ascent
  // 12, descent 3 and a bottom of 3, this is 4 and the row is 1 + 12 + 4 + 1 = 18.
  const int bajoLinea = std::max(fm.descent(), fm.boundingRect(QLatin1Char('_')).bottom() + 1);
  return 1 + fm.ascent() + bajoLinea + 1;
}

int JLISTVIEW::anchoColumna(int columna) const {
  return columna >= 1 && columna <= static_cast<int>(anchos_.size()) ? anchos_[columna - 1] : 0;
}

void JLISTVIEW::keyPressEvent(QKeyEvent* ev) {
  if (owner_) {
    const bool teclado = ev->modifiers() & Qt::KeypadModifier;
    switch (ev->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: owner_->ENTER(caption_); break;
      case Qt::Key_Escape: owner_->ESCAPE(caption_); break;
      case Qt::Key_Plus:
        if (teclado) owner_->MAS(caption_);
        break;
      case Qt::Key_Minus:
        if (teclado) owner_->MENOS(caption_);
        break;
      default: break;
    }
  }
  // Runs whatever the owner answered, so the owner must not delete the list from inside its call.
  QTreeWidget::keyPressEvent(ev);
}
