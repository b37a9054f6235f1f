#pragma once
// The pictures of buttons, menus and window frames. Every one is drawn here
// by our own code, one class per name, each at its fixed size; a caller
// creates the object where it needs the picture and hands it on (a button's
// icon, a window's icon). Nothing is cached: each object draws afresh, so a
// picture made after a palette change shows the new colours.
// The 16 x 16 button pictures paint their three greys in the palette's
// button face, shadow (Dark) and light colours, so buttons follow the
// desktop's scheme. Requires a QGuiApplication; GUI thread only.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#define VRK_IMAGEN_BITMAP(NOMBRE) \
  class NOMBRE : public QPixmap { \
   public: \
    NOMBRE(); \
  };
#define VRK_IMAGEN_ICONO(NOMBRE) \
  class NOMBRE : public QIcon { \
   public: \
    NOMBRE(); \
  };

VRK_IMAGEN_BITMAP(BMPABAJO)
VRK_IMAGEN_BITMAP(BMPABAJOFINAL)
VRK_IMAGEN_BITMAP(BMPARRIBA)
VRK_IMAGEN_BITMAP(BMPARRIBAINICIO)
VRK_IMAGEN_BITMAP(BMPBUSCAR)
VRK_IMAGEN_BITMAP(BMPCADENA)
VRK_IMAGEN_BITMAP(BMPCALCULADORA)
VRK_IMAGEN_BITMAP(BMPCAMBIAR)
VRK_IMAGEN_BITMAP(BMPCANCELAR)
VRK_IMAGEN_BITMAP(BMPCLIENTES)
VRK_IMAGEN_BITMAP(BMPD)
VRK_IMAGEN_BITMAP(BMPEMITIDAS)
VRK_IMAGEN_BITMAP(BMPESCRIBE)
VRK_IMAGEN_BITMAP(BMPEURO)
VRK_IMAGEN_BITMAP(BMPEXTRAS)
VRK_IMAGEN_BITMAP(BMPGIRO)
VRK_IMAGEN_BITMAP(BMPIMPRESORA)
VRK_IMAGEN_BITMAP(BMPINFO)
VRK_IMAGEN_BITMAP(BMPINSERTAR)
VRK_IMAGEN_BITMAP(BMPINTERROGANTE)
VRK_IMAGEN_BITMAP(BMPMAS)
VRK_IMAGEN_BITMAP(BMPMASPQ)
VRK_IMAGEN_BITMAP(BMPMENOS)
VRK_IMAGEN_BITMAP(BMPNUEVO)
VRK_IMAGEN_BITMAP(BMPORIAPAISADO)
VRK_IMAGEN_BITMAP(BMPORINORMAL)
VRK_IMAGEN_BITMAP(BMPPANTALLA)
VRK_IMAGEN_BITMAP(BMPPELIGRO)
VRK_IMAGEN_BITMAP(BMPPROVEEDORES)
VRK_IMAGEN_BITMAP(BMPRECIBIDAS)
VRK_IMAGEN_BITMAP(BMPREGANTERIOR)
VRK_IMAGEN_BITMAP(BMPREGPRIMERO)
VRK_IMAGEN_BITMAP(BMPREGSIGUIENTE)
VRK_IMAGEN_BITMAP(BMPREGULTIMO)
VRK_IMAGEN_BITMAP(BMPTOOLIMPRIMIR)
VRK_IMAGEN_BITMAP(BMPTOOLTERMINAR)
VRK_IMAGEN_BITMAP(BMPUNOMAS)
VRK_IMAGEN_BITMAP(BMPUNOMENOS)
// The toolbar strip: 125 cells of 16 x 16 side by side; image n is the cell
// whose left edge is at (n - 1) x 16. Only the cells the toolbars use are
// drawn (celdasToolbar()); the others are the button face.
VRK_IMAGEN_BITMAP(BMPTOOLBAR)

VRK_IMAGEN_ICONO(ICOCALC)
VRK_IMAGEN_ICONO(ICOCALCPEQUE)
VRK_IMAGEN_ICONO(ICOLIBRETA)
VRK_IMAGEN_ICONO(VRKV)
VRK_IMAGEN_ICONO(IJDD)

#undef VRK_IMAGEN_BITMAP
#undef VRK_IMAGEN_ICONO

// Cells of the strip.
inline constexpr int kCeldasToolbar = 125;
inline constexpr int kLadoCelda = 16;
// The image numbers that the toolbars use, ascending.
const std::vector<int>& celdasToolbar();
// Image n of the strip (1 to 125); a null pixmap outside that range.
QPixmap celdaToolbar(int n);

// Every picture class by name, with its size and a maker, in the order of
// the list above: for the pictures' sheet and the tests.
struct ImagenConocida {
  std::string nombre;
  QSize tamano;
  std::function<QPixmap()> crea;
};
const std::vector<ImagenConocida>& imagenesConocidas();
