/*
 * Turns the print settings into what the two lists and the position editor show, and the editor's
 * answers back into settings. Row helpers return five texts, as many as the columns defined here,
 * and these are packed into an Array in the order received. Text and array input is checked before
 * it becomes a number or a position, and nothing is kept between calls.
 */
#include "printing/LogicaAjustes.h"

#include <cmath>

#include "core/TextoError.h"
#include "platform/runtime/Number.h"
#include "platform/ui/PrintDevice.h"
#include "printing/FuentesImpresion.h"
#include "printing/ImpreDat.h"

const std::vector<std::string>& nombresFuentesImpresion() { return NOMBREFUENTESSTANDARD(); }

namespace {

Value columna(const char* rotulo, int ancho, int alineacion = 0) {
  return Value(Array{Value(rotulo), Value(ancho), Value(alineacion)});
}

constexpr int kCentrada = 2;

Array comoArray(const std::array<std::string, 5>& textos) {
  Array a;
  for (const auto& t : textos) a.items().push_back(Value(t));
  return a;
}

}  // namespace

Array columnasListaPosiciones() {
  return Array{columna("Rótulo", 11), columna("Vertical", 11, kCentrada), columna("Fila", 6, kCentrada),
               columna("Horizontal", 11, kCentrada), columna("Margen", 6, kCentrada)};
}

Array columnasListaFuentes() {
  return Array{columna("Rótulo", 11), columna("Tipo de letra", 18), columna("Negrita", 6, kCentrada),
               columna("Cursiva", 6, kCentrada), columna("Subrayado", 7, kCentrada)};
}

Array filaPosiciones(const AjustesImpresion& ajustes, std::size_t n) {
  return comoArray(filaListaPosicion(n, ajustes.posicion(n)));
}

Array filaFuentes(const AjustesImpresion& ajustes, std::size_t n) {
  return comoArray(filaListaFuente(n, ajustes.fuente(n), nombresFuentesImpresion()));
}

// Bold, italic and underline come from f in both cases; only the face and points of a stock font
// are looked up by its number.
ui::FontChoice eleccionDeFuente(const FUENTEIMPRESION& f) {
  if (f.nombrada) return ui::FontChoice{f.cara, f.puntos, f.negrita, f.cursiva, f.subrayado};
  const ui::StockPrintFont& s = ui::stockPrintFont(f.stock);
  return ui::FontChoice{s.name, s.points, f.negrita, f.cursiva, f.subrayado};
}

std::optional<std::string> guardaConfiguracion(const AjustesImpresion& ajustes, const std::string& ruta) {
  const auto error = GUARDAR(ajustes, ruta);
  if (!error) return std::nullopt;
  return std::string(kMensajeNoGuardada) + "\r\n" + INFORMAERROR(*error, "impre.dat");
}

int numeroEditado(const std::string& texto) {
  // Truncating first makes 0.7 count as 0, and the negated test also turns negatives and NaN into
  // 0. The cap comes before the cast, because converting a double too large for an int is
  // undefined: 1234 gives 999, 12.9 gives 12.
  const double v = std::trunc(Val(texto));
  if (!(v > 0)) return 0;
  constexpr int kMaximo = 999;
  return v < kMaximo ? static_cast<int>(v) : kMaximo;
}

Array posicionComoArray(const POSICIONIMPRESION& p) {
  return Array{Value(std::string(1, p.horizontal)), Value(std::string(1, p.vertical)), Value(p.fila),
               Value(p.margen)};
}

std::optional<POSICIONIMPRESION> posicionDeArray(const Array& a) {
  // Elements are counted from 1, and the size is tested before one is read. Each letter must be
  // exactly one char, so that [0] below is valid.
  if (a.size() != 4) return std::nullopt;
  const Value& h = a.at(1);
  const Value& v = a.at(2);
  if (!h.isText() || h.asText().size() != 1 || !v.isText() || v.asText().size() != 1 || !a.at(3).isNumber() ||
      !a.at(4).isNumber())
    return std::nullopt;
  return POSICIONIMPRESION{h.asText()[0], v.asText()[0], static_cast<int>(a.at(3).asNumber()),
                           static_cast<int>(a.at(4).asNumber())};
}
