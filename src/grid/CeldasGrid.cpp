/*
 * Turns raw field values into what a grid cell shows, and supplies the amount picture and the
 * darkened colours that go with it. TEXTOCELDA picks the conversion by column type.
 */
#include "grid/CeldasGrid.h"

#include <cmath>

#include "platform/runtime/Date.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Transform.h"

// Darkening by 10 turns a component of 200 into 180 and 255 into 230. porcentaje must lie between
// 0 and 100, or a result would leave its byte.
std::uint32_t VTDARKCOLOR(std::uint32_t color, int porcentaje) {
  auto parte = [&](int desplazamiento) {
    const double c = static_cast<double>((color >> desplazamiento) & 0xFF);
    return static_cast<std::uint32_t>(Round(c * (100 - porcentaje) / 100.0, 0)) << desplazamiento;
  };
  return parte(0) | parte(8) | parte(16);
}

std::string PICTUREIMPORTES(int decimales) {
  std::string p = "999,999,999,999";
  if (decimales >= 1) p += "." + std::string(static_cast<std::size_t>(decimales), '9');
  return p;
}

namespace {

std::string numeroTexto(const Value& v) { return LTrim(Str(v.toNumber())); }

}  // namespace

Value TEXTOCELDA(int tipo, const Value& valor, const std::string& pictureImportes) {
  switch (tipo) {
    case 2:
      return Value(RTrim(valor.toText()));
    case 3:
      return Value(numeroTexto(valor));
    case 4:
    case 6:
      // Types 4 and 6 blank anything nearer to zero than 0.001, while type 5 formats it. Under
      // type 6, 0.4 is not blank but loses its decimals.
      if (std::fabs(valor.toNumber()) < 0.001) return Value(std::string());
      return Value(LTrim(Transform(valor, tipo == 4 ? pictureImportes : "999,999,999,999")));
    case 5:
      return Value(LTrim(Transform(valor, pictureImportes)));
    case 7:
      return Value(DToC(valor.toDate()));
    case 9:
      // Only an exact zero is blank here.
      return valor.toNumber() == 0 ? Value(std::string()) : Value(numeroTexto(valor));
    case 10:
      return valor.toDate().isEmpty() ? Value(std::string()) : Value(DToC(valor.toDate()));
    default:
      return valor;
  }
}
