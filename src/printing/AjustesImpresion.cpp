/*
 * Builds print fonts, hands out the built-in positions and fonts with the captions of their rows,
 * and turns one position or font into the five texts of its list row. Defaults and captions are
 * function-local statics, made on the first call and shared by const reference afterwards;
 * AjustesImpresion starts from its own copy of the defaults, so editing a job leaves them alone.
 * The row functions take a number from 1 and look up the caption at n - 1, so captions and
 * defaults must keep the same order.
 */
#include "printing/AjustesImpresion.h"

#include <utility>

FUENTEIMPRESION FUENTEIMPRESION::deStock(int stock, bool negrita, bool cursiva, bool subrayado) {
  FUENTEIMPRESION f;
  f.stock = stock;
  f.negrita = negrita;
  f.cursiva = cursiva;
  f.subrayado = subrayado;
  return f;
}

FUENTEIMPRESION FUENTEIMPRESION::deCara(std::string cara, int puntos, bool negrita, bool cursiva,
                                        bool subrayado) {
  FUENTEIMPRESION f;
  f.nombrada = true;
  f.cara = std::move(cara);
  f.puntos = puntos;
  f.negrita = negrita;
  f.cursiva = cursiva;
  f.subrayado = subrayado;
  return f;
}

const PosicionesImpresion& APOSICIONESDEFECTO() {
  // The date and the page number share row 3 from the top, one at each side.
  static const PosicionesImpresion defecto{{
      {'C', 'P', 2, 0},
      {'C', 'P', 5, 0},
      {'I', 'P', 3, 0},
      {'D', 'P', 3, 0},
      {'C', 'P', 7, 0},
  }};
  return defecto;
}

const FuentesImpresion& AFONTSDEFECTO() {
  static const FuentesImpresion defecto{
      FUENTEIMPRESION::deStock(5),
      FUENTEIMPRESION::deStock(7, true),
      FUENTEIMPRESION::deStock(3),
      FUENTEIMPRESION::deStock(3, true),
  };
  return defecto;
}

const std::array<std::string, kNumPosiciones>& AROTULOSPOSICION() {
  static const std::array<std::string, kNumPosiciones> rotulos{"Título General", "Título Trabajo", "Fecha",
                                                              "Página", "Registros"};
  return rotulos;
}

const std::array<std::string, kNumFuentes>& AROTULOSFUENTE() {
  static const std::array<std::string, kNumFuentes> rotulos{"Título General", "Título Trabajo", "Texto",
                                                           "Texto resaltado"};
  return rotulos;
}

namespace {

const char* siNo(bool b) { return b ? "SI" : "NO"; }

}  // namespace

std::array<std::string, 5> filaListaPosicion(std::size_t n, const POSICIONIMPRESION& p) {
  // Only 'P' reads as the top: any other code shows "Al final", just as any horizontal code but
  // 'I' and 'D' shows as centred.
  const char* vertical = n == kNumPosiciones ? "----------" : p.vertical == 'P' ? "Al principio" : "Al final";
  const char* horizontal = p.horizontal == 'I'   ? "A la izquierda"
                           : p.horizontal == 'D' ? "A la derecha"
                                                 : "En el centro";
  // With n = 0 the index wraps to a huge value and at() throws std::out_of_range, as it does for n
  // = 6.
  return {AROTULOSPOSICION().at(n - 1), vertical, std::to_string(p.fila), horizontal, std::to_string(p.margen)};
}

std::array<std::string, 5> filaListaFuente(std::size_t n, const FUENTEIMPRESION& f,
                                           const std::vector<std::string>& nombresStock) {
  std::string nombre;
  if (f.nombrada) {
    // Spelt as the stock fonts' names are.
    nombre = f.cara + " " + std::to_string(f.puntos) + " pts";
  } else if (f.stock >= 0 && static_cast<std::size_t>(f.stock) < nombresStock.size()) {
    nombre = nombresStock[static_cast<std::size_t>(f.stock)];
  }
  return {AROTULOSFUENTE().at(n - 1), nombre, siNo(f.negrita), siNo(f.cursiva), siNo(f.subrayado)};
}
