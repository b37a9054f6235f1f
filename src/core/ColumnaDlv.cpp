/*
 * Turns a positional list into a typed column definition and picks the caption the column goes by.
 * deArray and rotulo depend on each other through ROTULO, which stays unset unless the list
 * reached item 10.
 */
#include "core/ColumnaDlv.h"

#include "core/Texto.h"
#include "platform/runtime/Error.h"

namespace {

std::optional<std::uint32_t> color(const Value& v) {
  if (v.isEmpty() || !v.isNumber()) return std::nullopt;
  return static_cast<std::uint32_t>(v.asNumber());
}

std::string simbolo(const Value& v) {
  // Owners give the field as a name; a symbol is its text.
  return v.isText() ? v.asText() : valueToDebugText(v);
}

}  // namespace

CLDLVCOLUMNA CLDLVCOLUMNA::deArray(const Array& items) {
  // Positions count from 1, so this test covers the five reads below; each later item has its own
  // size test before it is read.
  if (items.size() < 5) throw Error("Definición de columna con menos de cinco elementos", EG_ARG);
  CLDLVCOLUMNA c;
  c.SIMBOLO = simbolo(items.at(1));
  c.TIPO = static_cast<int>(items.at(2).toNumber());
  c.LONGITUD = static_cast<std::uint32_t>(items.at(3).toNumber());
  c.CABECERA = items.at(4).toText();
  c.ALINEACION = static_cast<int>(items.at(5).toNumber());
  if (items.size() >= 6 && !items.at(6).isEmpty()) c.EDICION = static_cast<int>(items.at(6).toNumber());
  if (items.size() >= 7) c.EDICIONVARIOS = items.at(7);
  if (items.size() >= 8) c.COLORTEXTO = color(items.at(8));
  if (items.size() >= 9) c.COLORFONDO = color(items.at(9));
  if (items.size() >= 10) c.ROTULO = items.at(10).toText();
  return c;
}

std::string CLDLVCOLUMNA::rotulo() const {
  // The optional is tested, not its text: a ROTULO given as "" still wins over CABECERA.
  if (ROTULO) return *ROTULO;
  if (!CABECERA.empty()) return CABECERA;
  return PRIMERAMAYUSCULA(SIMBOLO);
}
