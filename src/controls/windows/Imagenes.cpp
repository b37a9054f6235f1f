#include "controls/windows/Imagenes.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>

#include "core/windows/LanzaMenu.h"

namespace {

// The three greys of a button picture, as the palette gives them now.
struct Tonos {
  QColor cara, sombra, luz;
};

Tonos tonos() {
  const QPalette pal = QApplication::palette();
  return {pal.color(QPalette::Button), pal.color(QPalette::Dark), pal.color(QPalette::Light)};
}

using Dibujo = void (*)(QPainter&, const Tonos&, int w, int h);

QPixmap pinta(int w, int h, Dibujo dibujo) {
  QPixmap pm(w, h);
  const Tonos t = tonos();
  pm.fill(t.cara);
  QPainter p(&pm);
  dibujo(p, t, w, h);
  p.end();
  return pm;
}

void poligono(QPainter& p, std::initializer_list<QPointF> puntos, const QColor& relleno) {
  p.setPen(Qt::NoPen);
  p.setBrush(relleno);
  p.drawPolygon(QPolygonF(QList<QPointF>(puntos)));
}

void caja(QPainter& p, int x, int y, int w, int h, const QColor& relleno, const QColor& borde = Qt::black) {
  p.fillRect(x, y, w, h, borde);
  if (w > 2 && h > 2) p.fillRect(x + 1, y + 1, w - 2, h - 2, relleno);
}

// ---- arrows and bars of the move buttons
void abajo(QPainter& p, const Tonos&, int, int) { poligono(p, {{3, 5}, {13, 5}, {8, 10}}, Qt::black); }
void abajoFinal(QPainter& p, const Tonos&, int, int) {
  poligono(p, {{3, 3}, {13, 3}, {8, 8}}, Qt::black);
  p.fillRect(3, 10, 10, 2, Qt::black);
}
void arriba(QPainter& p, const Tonos&, int, int) { poligono(p, {{3, 11}, {13, 11}, {8, 6}}, Qt::black); }
void arribaInicio(QPainter& p, const Tonos&, int, int) {
  poligono(p, {{3, 13}, {13, 13}, {8, 8}}, Qt::black);
  p.fillRect(3, 4, 10, 2, Qt::black);
}
void regAnterior(QPainter& p, const Tonos&, int, int) { poligono(p, {{11, 3}, {11, 13}, {6, 8}}, Qt::black); }
void regSiguiente(QPainter& p, const Tonos&, int, int) { poligono(p, {{5, 3}, {5, 13}, {10, 8}}, Qt::black); }
void regPrimero(QPainter& p, const Tonos&, int, int) {
  p.fillRect(3, 3, 2, 10, Qt::black);
  poligono(p, {{12, 3}, {12, 13}, {7, 8}}, Qt::black);
}
void regUltimo(QPainter& p, const Tonos&, int, int) {
  poligono(p, {{4, 3}, {4, 13}, {9, 8}}, Qt::black);
  p.fillRect(11, 3, 2, 10, Qt::black);
}
void cambiar(QPainter& p, const Tonos&, int, int) {
  p.fillRect(2, 4, 8, 2, Qt::black);
  poligono(p, {{10, 1}, {10, 9}, {14, 5}}, Qt::black);
  p.fillRect(6, 10, 8, 2, Qt::black);
  poligono(p, {{6, 7}, {6, 15}, {2, 11}}, Qt::black);
}

// ---- signs
void mas(QPainter& p, const Tonos&, int, int) {
  p.fillRect(7, 3, 2, 10, Qt::black);
  p.fillRect(3, 7, 10, 2, Qt::black);
}
void masPequeno(QPainter& p, const Tonos&, int, int) {
  p.fillRect(7, 5, 2, 6, Qt::black);
  p.fillRect(5, 7, 6, 2, Qt::black);
}
void menos(QPainter& p, const Tonos&, int, int) { p.fillRect(3, 7, 10, 2, Qt::black); }
void letraD(QPainter& p, const Tonos&, int w, int h) {
  QFont f(QStringLiteral("Sans Serif"));
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QStringLiteral("d"));
}

// ---- objects
void lupa(QPainter& p, const Tonos& t, int, int) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(t.luz);
  p.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
  p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.8, 9.8), QPointF(14, 14));
}
void impresora(QPainter& p, const Tonos& t, int, int) {
  caja(p, 4, 1, 8, 6, Qt::white);
  caja(p, 1, 6, 14, 6, t.luz);
  p.fillRect(2, 10, 12, 1, t.sombra);
  caja(p, 4, 10, 8, 5, Qt::white);
  p.fillRect(12, 7, 2, 1, QColor(0, 160, 0));
}
void impresoraConPluma(QPainter& p, const Tonos& t, int w, int h) {
  impresora(p, t, w, h);
  p.setPen(QPen(QColor(0, 0, 160), 2));
  p.drawLine(9, 14, 15, 8);
}
void impresoraConLetra(QPainter& p, const Tonos& t, int w, int h) {
  impresora(p, t, w, h);
  caja(p, 9, 8, 7, 6, QColor(255, 255, 200));
  p.setPen(Qt::black);
  p.drawLine(10, 9, 12, 11);
  p.drawLine(12, 11, 14, 9);
}
void paginaEnBlanco(QPainter& p, const Tonos&, int, int) {
  caja(p, 3, 1, 10, 14, Qt::white);
  poligono(p, {{10, 1}, {13, 1}, {13, 4}}, Qt::black);
}
void formulario(QPainter& p, const Tonos& t, int, int) {
  caja(p, 2, 1, 12, 14, Qt::white);
  for (int y = 4; y <= 12; y += 3) {
    p.fillRect(4, y, 3, 1, Qt::black);
    p.fillRect(8, y, 5, 1, t.sombra);
  }
}
void papelera(QPainter& p, const Tonos& t, int, int) {
  p.fillRect(3, 3, 10, 2, Qt::black);
  p.fillRect(6, 1, 4, 2, Qt::black);
  caja(p, 4, 5, 8, 10, t.luz);
  for (int x = 6; x <= 10; x += 2) p.fillRect(x, 7, 1, 6, t.sombra);
}
void marcaVerde(QPainter& p, const Tonos&, int, int) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 150, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}}));
}
void cruzRoja(QPainter& p, const Tonos&, int, int) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(210, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}
void pantalla(QPainter& p, const Tonos& t, int, int) {
  caja(p, 1, 1, 14, 11, QColor(0, 128, 128));
  p.fillRect(6, 12, 4, 2, Qt::black);
  caja(p, 3, 14, 10, 2, t.luz);
}
void sigma(QPainter& p, const Tonos&, int, int) {
  p.setPen(QPen(Qt::black, 2));
  p.drawPolyline(QPolygonF({{12, 2}, {3, 2}, {8, 8}, {3, 14}, {12, 14}}));
}
void libroAbierto(QPainter& p, const Tonos&, int, int) {
  caja(p, 0, 3, 8, 11, Qt::white);
  caja(p, 8, 3, 8, 11, Qt::white);
  QFont f(QStringLiteral("Sans Serif"));
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0, 0, 160));
  p.drawText(QRect(1, 4, 7, 9), Qt::AlignCenter, QStringLiteral("1"));
  p.drawText(QRect(8, 4, 7, 9), Qt::AlignCenter, QStringLiteral("2"));
}
void flechaAlLibro(QPainter& p, const Tonos&, int, int) {
  caja(p, 8, 2, 7, 13, QColor(120, 40, 40));
  p.fillRect(9, 3, 1, 11, QColor(230, 210, 160));
  p.fillRect(1, 7, 5, 2, QColor(0, 0, 160));
  poligono(p, {{5, 4}, {5, 12}, {9, 8}}, QColor(0, 0, 160));
}
void carpetaConClip(QPainter& p, const Tonos&, int, int) {
  caja(p, 1, 3, 6, 3, QColor(230, 190, 60));
  caja(p, 1, 5, 14, 10, QColor(250, 215, 90));
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(10, 1, 3, 8), 1.5, 1.5);
}
void arbolConTriangulo(QPainter& p, const Tonos&, int, int) {
  p.fillRect(3, 2, 1, 11, Qt::black);
  for (int y : {4, 8, 12}) {
    p.fillRect(3, y, 4, 1, Qt::black);
    caja(p, 7, y - 1, 3, 3, Qt::white);
  }
  poligono(p, {{10, 9}, {16, 9}, {13, 15}}, QColor(0, 160, 0));
}
void flechaABandeja(QPainter& p, const Tonos&, int, int) {
  p.fillRect(7, 1, 2, 6, QColor(0, 0, 160));
  poligono(p, {{4, 6}, {12, 6}, {8, 10}}, QColor(0, 0, 160));
  p.fillRect(1, 10, 2, 5, Qt::black);
  p.fillRect(13, 10, 2, 5, Qt::black);
  p.fillRect(1, 13, 14, 2, Qt::black);
}
void barraYDobleIzquierda(QPainter& p, const Tonos&, int, int) {
  p.fillRect(2, 3, 2, 10, Qt::black);
  poligono(p, {{9, 3}, {9, 13}, {4, 8}}, Qt::black);
  poligono(p, {{14, 3}, {14, 13}, {9, 8}}, Qt::black);
}
void dobleDerechaYBarra(QPainter& p, const Tonos&, int, int) {
  poligono(p, {{2, 3}, {2, 13}, {7, 8}}, Qt::black);
  poligono(p, {{7, 3}, {7, 13}, {12, 8}}, Qt::black);
  p.fillRect(12, 3, 2, 10, Qt::black);
}

// A picture no window of ours shows: the face framed in shadow.
void liso(QPainter& p, const Tonos& t, int w, int h) {
  p.setPen(t.sombra);
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, w - 1, h - 1);
}

// 32 x 32 pages of the orientation buttons.
void pagina(QPainter& p, int x, int y, int w, int h) {
  caja(p, x, y, w, h, Qt::white);
  QFont f(QStringLiteral("Serif"));
  f.setPixelSize(std::min(w, h) - 6);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(x, y, w, h), Qt::AlignCenter, QStringLiteral("A"));
}
void apaisado(QPainter& p, const Tonos&, int, int) { pagina(p, 2, 7, 28, 19); }
void normal(QPainter& p, const Tonos&, int, int) { pagina(p, 7, 2, 19, 28); }

void desdeIcono(QPainter& p, BitmapMenu b) { p.drawPixmap(0, 0, iconoMenu(b).pixmap(16, 16)); }
void peligro(QPainter& p, const Tonos&, int, int) { desdeIcono(p, BitmapMenu::Peligro); }
void escribe(QPainter& p, const Tonos&, int, int) { desdeIcono(p, BitmapMenu::Escribe); }

// ---- icons: drawn on transparency
QPixmap transparente(int lado, void (*dibujo)(QPainter&, int)) {
  QPixmap pm(lado, lado);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  dibujo(p, lado);
  p.end();
  return pm;
}
void calculadora(QPainter& p, int lado) {
  const qreal u = lado / 16.0;
  p.setPen(QPen(Qt::black, u));
  p.setBrush(QColor(90, 90, 110));
  p.drawRoundedRect(QRectF(2 * u, 0.5 * u, 12 * u, 15 * u), u, u);
  p.setBrush(QColor(200, 230, 200));
  p.drawRect(QRectF(3.5 * u, 2 * u, 9 * u, 3 * u));
  p.setPen(Qt::NoPen);
  for (int f = 0; f < 3; ++f)
    for (int c = 0; c < 3; ++c) {
      p.setBrush(c == 2 && f == 2 ? QColor(230, 120, 40) : QColor(235, 235, 235));
      p.drawRect(QRectF((3.5 + c * 3.2) * u, (6.5 + f * 3) * u, 2.4 * u, 2.2 * u));
    }
}
void libreta(QPainter& p, int lado) {
  const qreal u = lado / 32.0;
  p.setPen(QPen(Qt::black, u));
  p.setBrush(QColor(30, 80, 170));
  p.drawRect(QRectF(5 * u, 2 * u, 23 * u, 28 * u));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9 * u, 4 * u, 17 * u, 24 * u));
  p.setPen(QPen(QColor(120, 150, 220), u));
  for (int i = 0; i < 6; ++i) p.drawLine(QPointF(11 * u, (9 + 3.5 * i) * u), QPointF(24 * u, (9 + 3.5 * i) * u));
  p.setPen(QPen(Qt::black, 1.5 * u));
  for (int i = 0; i < 7; ++i) p.drawLine(QPointF(3 * u, (5 + 3.6 * i) * u), QPointF(8 * u, (5 + 3.6 * i) * u));
}
void uve(QPainter& p, int lado) {
  const qreal u = lado / 64.0;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 70, 150));
  p.drawEllipse(QRectF(2 * u, 2 * u, 60 * u, 60 * u));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({{14 * u, 14 * u}, {24 * u, 14 * u}, {32 * u, 40 * u}, {40 * u, 14 * u}, {50 * u, 14 * u},
                           {37 * u, 52 * u}, {27 * u, 52 * u}}));
}
void rejilla(QPainter& p, int lado) {
  const qreal u = lado / 32.0;
  p.setPen(QPen(Qt::black, u));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2 * u, 4 * u, 28 * u, 24 * u));
  p.fillRect(QRectF(2.5 * u, 4.5 * u, 27 * u, 5 * u), QColor(0, 0, 128));
  p.setPen(QPen(QColor(128, 128, 128), u));
  for (int i = 1; i < 4; ++i) p.drawLine(QPointF(2 * u, (9.5 + 4.6 * i) * u), QPointF(30 * u, (9.5 + 4.6 * i) * u));
  p.drawLine(QPointF(12 * u, 9.5 * u), QPointF(12 * u, 28 * u));
}

// ---- the strip
Dibujo dibujoDeCelda(int n) {
  switch (n) {
    case 2: return barraYDobleIzquierda;
    case 5: return dobleDerechaYBarra;
    case 6: return paginaEnBlanco;
    case 7: return formulario;
    case 8: return papelera;
    case 9: return marcaVerde;
    case 10: return cruzRoja;
    case 11: return lupa;
    case 12: return impresora;
    case 16: return pantalla;
    case 21: return sigma;
    case 32: return impresoraConPluma;
    case 41: return impresoraConLetra;
    case 42: return libroAbierto;
    case 52: return flechaAlLibro;
    case 58: return carpetaConClip;
    case 107: return arbolConTriangulo;
    case 125: return flechaABandeja;
    default: return nullptr;
  }
}

void tira(QPainter& p, const Tonos& t, int, int h) {
  for (int n : celdasToolbar()) {
    p.save();
    p.translate((n - 1) * kLadoCelda, 0);
    p.setClipRect(0, 0, kLadoCelda, h);
    dibujoDeCelda(n)(p, t, kLadoCelda, h);
    p.restore();
  }
}

}  // namespace

#define VRK_BITMAP(NOMBRE, W, H, DIBUJO) \
  NOMBRE::NOMBRE() : QPixmap(pinta(W, H, DIBUJO)) {}
VRK_BITMAP(BMPABAJO, 16, 16, abajo)
VRK_BITMAP(BMPABAJOFINAL, 16, 16, abajoFinal)
VRK_BITMAP(BMPARRIBA, 16, 16, arriba)
VRK_BITMAP(BMPARRIBAINICIO, 16, 16, arribaInicio)
VRK_BITMAP(BMPBUSCAR, 16, 16, lupa)
VRK_BITMAP(BMPCADENA, 16, 16, liso)
VRK_BITMAP(BMPCALCULADORA, 16, 16, liso)
VRK_BITMAP(BMPCAMBIAR, 16, 16, cambiar)
VRK_BITMAP(BMPCANCELAR, 16, 16, liso)
VRK_BITMAP(BMPCLIENTES, 16, 16, liso)
VRK_BITMAP(BMPD, 16, 16, letraD)
VRK_BITMAP(BMPEMITIDAS, 16, 16, liso)
VRK_BITMAP(BMPESCRIBE, 16, 16, escribe)
VRK_BITMAP(BMPEURO, 32, 32, liso)
VRK_BITMAP(BMPEXTRAS, 16, 16, liso)
VRK_BITMAP(BMPGIRO, 16, 16, liso)
VRK_BITMAP(BMPIMPRESORA, 16, 16, impresora)
VRK_BITMAP(BMPINFO, 17, 16, liso)
VRK_BITMAP(BMPINSERTAR, 16, 16, liso)
VRK_BITMAP(BMPINTERROGANTE, 16, 16, liso)
VRK_BITMAP(BMPMAS, 16, 16, mas)
VRK_BITMAP(BMPMASPQ, 16, 16, masPequeno)
VRK_BITMAP(BMPMENOS, 16, 16, menos)
VRK_BITMAP(BMPNUEVO, 16, 16, liso)
VRK_BITMAP(BMPORIAPAISADO, 32, 32, apaisado)
VRK_BITMAP(BMPORINORMAL, 32, 32, normal)
VRK_BITMAP(BMPPANTALLA, 16, 16, liso)
VRK_BITMAP(BMPPELIGRO, 16, 16, peligro)
VRK_BITMAP(BMPPROVEEDORES, 16, 16, liso)
VRK_BITMAP(BMPRECIBIDAS, 16, 16, liso)
VRK_BITMAP(BMPREGANTERIOR, 16, 16, regAnterior)
VRK_BITMAP(BMPREGPRIMERO, 16, 16, regPrimero)
VRK_BITMAP(BMPREGSIGUIENTE, 16, 16, regSiguiente)
VRK_BITMAP(BMPREGULTIMO, 16, 16, regUltimo)
VRK_BITMAP(BMPTOOLIMPRIMIR, 47, 34, liso)
VRK_BITMAP(BMPTOOLTERMINAR, 46, 31, liso)
VRK_BITMAP(BMPUNOMAS, 16, 16, liso)
VRK_BITMAP(BMPUNOMENOS, 16, 16, liso)
VRK_BITMAP(BMPTOOLBAR, kCeldasToolbar* kLadoCelda, kLadoCelda, tira)
#undef VRK_BITMAP

ICOCALC::ICOCALC() : QIcon(transparente(32, calculadora)) {}
ICOCALCPEQUE::ICOCALCPEQUE() : QIcon(transparente(16, calculadora)) {}
ICOLIBRETA::ICOLIBRETA() : QIcon(transparente(32, libreta)) {}
VRKV::VRKV() : QIcon(transparente(64, uve)) {}
IJDD::IJDD() : QIcon(transparente(32, rejilla)) {}

const std::vector<int>& celdasToolbar() {
  static const std::vector<int> celdas{2, 5, 6, 7, 8, 9, 10, 11, 12, 16, 21, 32, 41, 42, 52, 58, 107, 125};
  return celdas;
}

QPixmap celdaToolbar(int n) {
  if (n < 1 || n > kCeldasToolbar) return {};
  return BMPTOOLBAR().copy((n - 1) * kLadoCelda, 0, kLadoCelda, kLadoCelda);
}

const std::vector<ImagenConocida>& imagenesConocidas() {
#define B(N) {#N, N().size(), [] { return QPixmap(N()); }}
#define I(N, L) {#N, QSize(L, L), [] { return N().pixmap(L, L); }}
  static const std::vector<ImagenConocida> todas{
      B(BMPABAJO),        B(BMPABAJOFINAL),   B(BMPARRIBA),       B(BMPARRIBAINICIO), B(BMPBUSCAR),
      B(BMPCADENA),       B(BMPCALCULADORA),  B(BMPCAMBIAR),      B(BMPCANCELAR),     B(BMPCLIENTES),
      B(BMPD),            B(BMPEMITIDAS),     B(BMPESCRIBE),      B(BMPEURO),         B(BMPEXTRAS),
      B(BMPGIRO),         B(BMPIMPRESORA),    B(BMPINFO),         B(BMPINSERTAR),     B(BMPINTERROGANTE),
      B(BMPMAS),          B(BMPMASPQ),        B(BMPMENOS),        B(BMPNUEVO),        B(BMPORIAPAISADO),
      B(BMPORINORMAL),    B(BMPPANTALLA),     B(BMPPELIGRO),      B(BMPPROVEEDORES),  B(BMPRECIBIDAS),
      B(BMPREGANTERIOR),  B(BMPREGPRIMERO),   B(BMPREGSIGUIENTE), B(BMPREGULTIMO),    B(BMPTOOLIMPRIMIR),
      B(BMPTOOLTERMINAR), B(BMPUNOMAS),       B(BMPUNOMENOS),     I(ICOCALC, 32),     I(ICOCALCPEQUE, 16),
      I(ICOLIBRETA, 32),  I(VRKV, 64),        I(IJDD, 32),
  };
#undef B
#undef I
  return todas;
}
