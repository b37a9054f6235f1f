// Painting: the header in either look, the rows with their cells and
// glyphs, the bottom strip with its markers and the header-drag figure.
// Only what meets the invalid rectangle is drawn, and all of it (no erase).
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "grid/windows/JGride.h"
#include "platform/gui/Colours.h"

namespace {

using gui::fromColorRef;

// The 37 question marks of a NIL cell.
const QString kNil = QString(37, QLatin1Char('?'));

}  // namespace

// Draws the parts of the page for a single paintEvent, using the model's geometry and colours.
// fondo_ is built from m_, so m_ must stay declared before it.
class JGRIDE::Pintor {
 public:
  Pintor(JGRIDE& g, QPainter& p, const QRect& invalido)
      : g_(g), m_(g.modelo_), p_(p), inv_(invalido), fondo_(fromColorRef(m_.COLORFONDO)) {}

  void cabecera(int ancho) {
    // Equal text and background colours select the system look, drawn by the widget style;
    // different ones select the flat look with its two frames.
    const bool sistema = m_.COLORTEXTOH == m_.COLORFONDOH;
    p_.setFont(g_.fuente_);
    int ultimo = 0;
    // Columns count from 1 and the hidden ones at the left are skipped: with COLOCULTAS 2 the
    // first drawn is column 3, at index 2. A column from 150 to 230 under a DESPLAZAMIENTOX of 120
    // is drawn from 30 to 110.
    for (int c = m_.COLOCULTAS + 1; c <= m_.NUMCOLUMNAS; ++c) {
      const COLUMNAGRID& col = m_.COLUMNASVISIBLES[c - 1];
      const int l = col.izquierda - m_.DESPLAZAMIENTOX, r = col.derecha - m_.DESPLAZAMIENTOX;
      // Noted before any column is skipped, because the fill to the right of the last column needs
      // it.
      ultimo = r;
      const QRect celda(l, 0, r - l, m_.TAMCABECERA);
      const QString texto = QString::fromStdString(col.cabecera);
      if (sistema) {
        if (!celda.intersects(inv_)) continue;
        QStyleOptionButton o;
        o.initFrom(&g_);
        o.rect = celda;
        o.state = QStyle::State_Enabled | QStyle::State_Raised;
        p_.fillRect(celda, g_.palette().button());
        g_.style()->drawControl(QStyle::CE_PushButtonBevel, &o, &p_, &g_);
        p_.setPen(g_.palette().buttonText().color());
        p_.drawText(celda.adjusted(4, 2, -4, -2), Qt::AlignHCenter | Qt::AlignVCenter, texto);
      } else {
        if (celda.intersects(inv_)) {
          p_.fillRect(celda, fromColorRef(m_.COLORFONDOH));
          p_.setPen(fromColorRef(m_.COLORTEXTOH));
          p_.drawText(celda.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, texto);
        }
        // The frame starts one pixel to the left so that neighbours share a line: a cell from 30
        // to 110 is framed on pixels 29 to 109, and the next frame begins at 109. It therefore
        // needs its own test against the invalid rectangle.
        const QRect marco(l - 1, 0, r - l + 1, m_.TAMCABECERA);
        if (marco.intersects(inv_)) {
          p_.setBrush(Qt::NoBrush);
          p_.setPen(fromColorRef(m_.COLORLINEAS));
          // With a one-pixel pen drawRect covers one pixel more than the width and height given,
          // hence the -1.
          p_.drawRect(marco.adjusted(0, 0, -1, -1));
          p_.setPen(fromColorRef(m_.COLORRECUADROH));
          p_.drawRect(marco.adjusted(1, 1, -2, -2));
        }
      }
    }
    if (ultimo < ancho) {
      const QRect resto(ultimo, 0, ancho - ultimo, m_.TAMCABECERA);
      if (resto.intersects(inv_)) p_.fillRect(resto, fondo_);
    }
  }

  void fila(int n, const QRect& rectFila, int ancho) {
    const bool actual = (n == m_.FILAACTUAL);
    const COLORESFILA colores = m_.coloresFila(n);
    const int top = rectFila.top(), bottom = top + m_.TAMFILA;
    p_.setFont(g_.fuente_);
    int ultimo = 0;
    for (int c = m_.COLOCULTAS + 1; c <= m_.NUMCOLUMNAS; ++c) {
      const COLUMNAGRID& col = m_.COLUMNASVISIBLES[c - 1];
      const int l = col.izquierda - m_.DESPLAZAMIENTOX, r = col.derecha - m_.DESPLAZAMIENTOX;
      ultimo = r;
      const QRect celda(l, top, r - l, m_.TAMFILA);
      if (!celda.intersects(inv_)) continue;
      const Value valor = m_.BUFFERVALOR(n, c);
      // A NIL cell shows the question marks, but its colours are chosen with an empty text.
      const std::string crudo = valor.isNil() ? std::string() : valor.toText();
      const QString texto = valor.isNil() ? kNil : QString::fromStdString(crudo);
      const COLORESCELDA colCelda = m_.coloresCelda(n, c, colores, crudo);
      const QColor tinta = fromColorRef(colCelda.tinta), papel = fromColorRef(colCelda.papel);
      p_.fillRect(celda, papel);
      const int mitadX = l + ((r - l) >> 1), mitadY = top + ((bottom - top) >> 1);
      // The glyphs leave six pixels of the row free: a row of 18 gives a side of 12 and a half of
      // 6.
      const int lado = m_.TAMFILA - 6, medio = lado >> 1;
      switch (col.alineacion) {
        case 4:
          // A value that is not logical leaves the cell with its background only.
          if (valor.isLogic()) {
            const int x0 = mitadX - medio - 2, y0 = mitadY - medio;
            p_.setPen(Qt::black);
            p_.setBrush(Qt::white);
            p_.drawRect(x0, y0, lado + 3 - 1, lado - 1);
            if (valor.asLogic()) {
              // Three ticks, each one pixel lower, make a thick check mark. The offsets are fixed
              // and do not grow with the row.
              for (int k = 5; k <= 7; ++k) {
                p_.drawLine(x0 + 4, y0 + k - 1, x0 + 6, y0 + k + 1);
                p_.drawLine(x0 + 6, y0 + k + 1, x0 + 10, y0 + k - 3);
              }
            }
          }
          break;
        case 5: {
          const int x0 = mitadX - medio, y0 = mitadY - medio;
          p_.setPen(Qt::black);
          p_.setBrush(Qt::white);
          p_.drawEllipse(x0, y0, lado - 1, lado - 1);
          // The plus sign is two bars, two pixels thick. With a side of 12 the horizontal one
          // covers x0+3 to x0+8 and the vertical one y0+3 to y0+8, which centres both in the
          // circle.
          int x = x0 + medio - 3, y = y0 + medio - 1;
          p_.drawLine(x, y, x + 5, y);
          p_.drawLine(x, y + 1, x + 5, y + 1);
          x += 2;
          y -= 2;
          p_.drawLine(x, y, x, y + 5);
          p_.drawLine(x + 1, y, x + 1, y + 5);
          break;
        }
        case 3:
        case 6:
          p_.setPen(tinta);
          // Text stops five pixels before the right edge, and Qt clips it to the rectangle, so a
          // long one does not run into the next cell.
          p_.drawText(QRect(l, top + 2, r - 5 - l, m_.TAMFILA - 2), Qt::AlignRight | Qt::AlignTop, texto);
          break;
        case 1:
          p_.setPen(tinta);
          p_.drawText(QRect(l, top + 2, r - l, m_.TAMFILA - 2), Qt::AlignHCenter | Qt::AlignTop, texto);
          break;
        default:
          p_.setPen(tinta);
          p_.drawText(QRect(l + 3, top + 2, r - l - 3, m_.TAMFILA - 2), Qt::AlignLeft | Qt::AlignTop, texto);
          break;
      }
      if (m_.SIIMPLINEASSEP) {
        p_.setPen(fromColorRef(m_.COLORLINEAS));
        // The lines lie on the cell's own last row and column of pixels, so filling the next cell
        // does not cover them.
        p_.drawLine(l, bottom - 1, r - 1, bottom - 1);
        p_.drawLine(r - 1, bottom - 1, r - 1, top);
      }
      if (m_.SIMARCOCOL && actual && c == m_.COLUMNAACTIVA) {
        p_.setPen(fondo_);
        p_.setBrush(Qt::NoBrush);
        // Drawn last and one pixel short of the right and bottom edges, which leaves the separator
        // lines visible.
        p_.drawRect(l, top, r - 1 - l - 1, bottom - 1 - top - 1);
      }
    }
    if (ultimo < ancho) {
      const QRect resto(ultimo, top, ancho - ultimo, m_.TAMFILA);
      if (resto.intersects(inv_)) p_.fillRect(resto, fondo_);
    }
  }

  void tira() {
    // The marks are worked out on each paint, before the two flags below are read.
    m_.calculaMarcas();
    // Width 400 with a bar of 17 gives 381, so the right marker covers 361 to 380.
    const int w = g_.width() - 2 - (m_.SISCROLL ? g_.VSCROLLX() : 0), h = g_.height();
    const int t = JGRIDE::kAltoTira;
    p_.fillRect(QRect(0, h - t, w, t), fondo_);
    const QColor ocultas = fromColorRef(m_.COLOROCULTAS);
    if (m_.SIMASIZQUIERDA) p_.fillRect(QRect(0, h - t, 20, t), ocultas);
    if (m_.SIMASDERECHA) p_.fillRect(QRect(w - 20, h - t, 20, t), ocultas);
  }

  // The header drag: the resize line, or the frame of the column being moved.
  void figura() {
    if (!m_.SIFIGURA) return;
    const QColor tinta(64, 64, 64);
    if (m_.MODOARRASTRE == 1) {
      p_.fillRect(QRect(m_.XARRASTRE - 1, 0, 2, m_.ALTOVENTANA), tinta);
    } else if (m_.MODOARRASTRE == 2) {
      // Taking off the grip offset keeps the frame under the mouse where it was caught: XARRASTRE
      // 200 with XAGARRE 30 puts the left edge at 170.
      const int x0 = m_.XARRASTRE - m_.XAGARRE, alto = m_.TAMCABECERA + m_.TAMFILA * m_.ROWCOUNT;
      p_.fillRect(QRect(x0, 0, 2, alto), tinta);
      p_.fillRect(QRect(x0 + m_.ANCHOARRASTRE, 0, 2, alto), tinta);
      for (int y : {0, m_.TAMCABECERA, alto}) p_.fillRect(QRect(x0, y, m_.ANCHOARRASTRE, 2), tinta);
    }
  }

 private:
  JGRIDE& g_;
  ModeloGrid& m_;
  QPainter& p_;
  QRect inv_;
  QColor fondo_;
};

void JGRIDE::paintEvent(QPaintEvent* ev) {
  ModeloGrid& m = modelo_;
  if (!m.SIPREPARADO) return;
  // While a paint runs the flag is down, so a nested one returns at once; the destructor of listo
  // raises it again on every way out.
  m.SIPREPARADO = false;
  struct Listo {
    bool& b;
    ~Listo() { b = true; }
  } listo{m.SIPREPARADO};
  QPainter p(this);
  const QRect inv = ev->rect();
  const int ancho = width();
  Pintor pintor(*this, p, inv);
  if (inv.top() < m.TAMCABECERA && m.TAMCABECERA > 0) pintor.cabecera(ancho);
  int fin = m.TAMCABECERA;
  if (m.ROWCOUNT > 0) {
    // Has to run before the rows, since each one compares its number with FILAACTUAL.
    m.ajustaFilaActual();
    for (int r = 1; r <= m.ROWCOUNT; ++r) {
      // Rows count from 1: with a header of 20 and rows of 18, row 3 starts at 20 + 36 = 56.
      const QRect fila(0, m.TAMCABECERA + (r - 1) * m.TAMFILA, ancho, m.TAMFILA);
      if (fila.intersects(inv)) pintor.fila(r, fila, ancho);
    }
    fin = m.TAMCABECERA + m.ROWCOUNT * m.TAMFILA;
  }
  // Below the last whole row: the background, so no pixel is left unpainted.
  if (fin < height()) p.fillRect(QRect(0, fin, ancho, height() - fin).intersected(inv), fromColorRef(m.COLORFONDO));
  // The strip goes over the rows and background, and the drag figure over everything, so this
  // order must stay.
  pintor.tira();
  pintor.figura();
}
