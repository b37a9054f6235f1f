/*
 * Turns numbers into text and back by letting the runtime work with "." and swapping the
 * calculator's own sign in or out at the edges; both directions ask signoDecimal for that sign at
 * each call.
 */
#include "calculator/NumerosCalculadora.h"

#include <cmath>

#include "core/Globals.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {

std::string primerCaracter(const std::string& s) { return Left(s, 1); }

// The runtime writes "." before decimals; the calculator shows its own sign.
std::string conSigno(std::string s) {
  const auto punto = s.find('.');
  if (punto != std::string::npos) s.replace(punto, 1, signoDecimal());
  return s;
}

}  // namespace

std::string signoDecimal() {
  const std::string s = primerCaracter(GSIGNODECIMAL);
  return s.empty() ? std::string(",") : s;
}

std::string numeroEnTexto(double n, int dec, int ancho) { return conSigno(Str(n, ancho, dec)); }

std::string numeroSinCeros(double n) {
  if (!std::isfinite(n)) return "0";
  std::string s = StrFree(n, 12);
  // Only text with a "." is trimmed; otherwise 100 would shrink to 1.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";  // a tiny negative rounds to a zero without sign
  return conSigno(s);
}

double textoEnNumero(std::string_view texto) {
  const std::string dec = signoDecimal();
  std::string miles = primerCaracter(GSIGNOMILES);
  // When both signs are equal, the decimal sign wins.
  if (miles == dec) miles.clear();
  std::string llano;
  bool enDecimales = false;
  // With "," as decimal and "." as thousands sign, "1.234,5" becomes "1234.5". Signs are skipped
  // by their byte size, since one character may take several bytes.
  for (std::size_t i = 0; i < texto.size();) {
    const std::string_view resto = texto.substr(i);
    if (!enDecimales && resto.starts_with(dec)) {
      llano += '.';
      enDecimales = true;
      i += dec.size();
    } else if (!enDecimales && !miles.empty() && resto.starts_with(miles)) {
      i += miles.size();
    } else if (texto[i] == '.') {
      break;  // a "." that is neither sign ends the number
    } else {
      llano += texto[i++];
    }
  }
  const double v = Val(llano);
  return std::isfinite(v) ? v : 0.0;
}
