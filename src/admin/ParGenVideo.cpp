/*
 * Keeps the edits of the list's look in a private copy until GRABAR writes them out. LEER fills
 * the copy and the two backgrounds, then MUESTRA derives the controls from it. Colours and font
 * change these values directly, while the boxes and the row height live in the control members, so
 * GRABAR gathers from both. A button header is stored as equal text and background colours; while
 * editing, CABECERABOTON carries it.
 */
#include "admin/ParGenVideo.h"

#include <algorithm>

#include "core/Escritorio.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {
// The stored components are 16 bits wide, so one can hold 300, which becomes 255 here.
std::uint32_t componente(std::uint16_t v) { return std::min<std::uint32_t>(v, 255); }
}  // namespace

void FORMPARGENVIDEO::LEER(const RPARGEN& p, const DLVCONFDEFECTO& d) {
  copia_ = d;
  fondoGeneral_ = RGBCOLOR(componente(p.FONDORED()), componente(p.FONDOGREEN()), componente(p.FONDOBLUE()));
  fondoPunteados_ = p.FONDOPUNTEADOS();
  CABECERABOTON = copia_.COLORTEXTOH == copia_.COLORFONDOH;
  MUESTRA();
}

void FORMPARGENVIDEO::MUESTRA() {
  ARRIBA = copia_.SIBUSCAARRIBA;
  GRABARAUTOMATICO = copia_.SIGRABARAUTOMATICO;
  // Equal header colours are the stored mark of a button header. PONERBOTON then puts black on
  // grey in the copy, so the mark can be read only once: a second MUESTRA on that copy would set
  // CABECERABOTON to false.
  if (copia_.COLORTEXTOH == copia_.COLORFONDOH) {
    CABECERABOTON = true;
    PONERBOTON();
  } else {
    CABECERABOTON = false;
  }
  ALTURA = std::to_string(copia_.ALTURALINEA);
  SIICOCONF = copia_.SIICOCONFIGURACION;
}

std::uint32_t FORMPARGENVIDEO::color(Color c) const {
  switch (c) {
    case Color::TEXTO: return copia_.COLORTEXTO;
    case Color::FONDO: return copia_.COLORFONDO;
    case Color::TEXTOELEGIDO: return copia_.COLORTEXTOCA;
    case Color::FONDOELEGIDO: return copia_.COLORFONDOCA;
    case Color::TEXTOCABECERA: return copia_.COLORTEXTOH;
    case Color::FONDOCABECERA: return copia_.COLORFONDOH;
    case Color::RECUADRO: return copia_.COLORRECUADROH;
    case Color::TEXTONUMEROSNEGATIVOS: return copia_.COLORNUMEROSNEGATIVOS;
    case Color::FONDOGENERAL: return fondoGeneral_;
    case Color::FONDOPUNTEADOS: return fondoPunteados_;
  }
  return 0;
}

void FORMPARGENVIDEO::CAMBIA(Color c, std::uint32_t valor) {
  switch (c) {
    case Color::TEXTO: copia_.COLORTEXTO = valor; break;
    case Color::FONDO: copia_.COLORFONDO = valor; break;
    case Color::TEXTOELEGIDO: copia_.COLORTEXTOCA = valor; break;
    case Color::FONDOELEGIDO: copia_.COLORFONDOCA = valor; break;
    case Color::TEXTOCABECERA: copia_.COLORTEXTOH = valor; break;
    case Color::FONDOCABECERA: copia_.COLORFONDOH = valor; break;
    case Color::RECUADRO: copia_.COLORRECUADROH = valor; break;
    case Color::TEXTONUMEROSNEGATIVOS: copia_.COLORNUMEROSNEGATIVOS = valor; break;
    // Cut to 24 bits because GRABAR splits this one into red, green and blue; the other colours
    // are kept whole.
    case Color::FONDOGENERAL: fondoGeneral_ = valor & 0xFFFFFFu; break;
    case Color::FONDOPUNTEADOS: fondoPunteados_ = valor; break;
  }
}

void FORMPARGENVIDEO::ELIGECOLOR(Color c, ui::Window* owner) { CAMBIA(c, CAMBIACOLOR(owner, color(c))); }

void FORMPARGENVIDEO::PONFUENTE(const ui::FontChoice& f) {
  copia_.TIPOLETRA = f.face;
  copia_.TAMLETRA = f.points;
  copia_.SINEGRITA = f.bold;
  copia_.SICURSIVA = f.italic;
}

void FORMPARGENVIDEO::BUTTONCLICKCABECERA(bool marcado) {
  CABECERABOTON = marcado;
  // Unmarking leaves the button's colours in the copy; the earlier header colours do not come
  // back.
  if (marcado) PONERBOTON();
}

void FORMPARGENVIDEO::PONERBOTON() {
  copia_.COLORTEXTOH = RGBCOLOR(0, 0, 0);
  copia_.COLORFONDOH = RGBCOLOR(191, 191, 191);
  copia_.COLORRECUADROH = RGBCOLOR(255, 255, 255);
}

void FORMPARGENVIDEO::PORDEFECTO() {
  copia_.PORDEFECTO();
  fondoGeneral_ = RGBCOLOR(36, 70, 83);
  CABECERABOTON = false;
  MUESTRA();
}

std::string FORMPARGENVIDEO::DESCRIPCIONFUENTE() const {
  return copia_.TIPOLETRA + ", " + std::to_string(copia_.TAMLETRA) + ", " + (copia_.SINEGRITA ? "n" : "") +
         (copia_.SICURSIVA ? "c" : "");
}

void FORMPARGENVIDEO::GRABAR(RPARGEN& p, DLVCONFDEFECTO& d) const {
  d.COLORTEXTO = copia_.COLORTEXTO;
  d.COLORFONDO = copia_.COLORFONDO;
  d.COLORTEXTOCA = copia_.COLORTEXTOCA;
  d.COLORFONDOCA = copia_.COLORFONDOCA;
  const bool boton = CABECERABOTON;
  // Two zeros make the pair equal, so the next LEER finds a button header again, whatever colours
  // the copy holds for painting.
  d.COLORTEXTOH = boton ? 0 : copia_.COLORTEXTOH;
  d.COLORFONDOH = boton ? 0 : copia_.COLORFONDOH;
  d.COLORRECUADROH = copia_.COLORRECUADROH;
  d.COLORNUMEROSNEGATIVOS = copia_.COLORNUMEROSNEGATIVOS;
  d.TIPOLETRA = copia_.TIPOLETRA;
  d.TAMLETRA = copia_.TAMLETRA;
  d.SICURSIVA = copia_.SICURSIVA;
  d.SINEGRITA = copia_.SINEGRITA;
  // Taken from the control, as the copy does not follow what the user does there.
  d.SIBUSCAARRIBA = ARRIBA;
  d.SIGRABARAUTOMATICO = GRABARAUTOMATICO;
  const double altura = Val(ALTURA);
  // Outside 16 to 24 the height becomes 18, not the nearest limit: 30 gives 18, and so does 24.5,
  // tested before the fraction is dropped; 20.7 gives 20.
  d.ALTURALINEA = altura < 16 || altura > 24 ? 18 : static_cast<std::int32_t>(altura);
  d.SIICOCONFIGURACION = SIICOCONF;
  const Rgb fondo = INVRGB(fondoGeneral_);
  p.FONDORED(static_cast<std::uint16_t>(fondo.rojo));
  p.FONDOGREEN(static_cast<std::uint16_t>(fondo.verde));
  p.FONDOBLUE(static_cast<std::uint16_t>(fondo.azul));
  p.FONDOPUNTEADOS(fondoPunteados_);
}
