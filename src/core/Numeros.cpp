#include "core/Numeros.h"

#include <cmath>

#include "core/Globals.h"
#include "platform/expr/Expression.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Transform.h"

namespace {

// The picture of every number text here: twelve integer digits grouped in
// threes, then the decimals asked for.
std::string pictureImporte(int dec) {
  std::string picture = "999,999,999,999";
  if (dec > 0) {
    picture.push_back('.');
    picture.append(static_cast<std::size_t>(dec), '9');
  }
  return picture;
}

// Formats with the decimal sign of the general parameters, then gives the
// runtime its own sign back.
std::string formatoConSigno(double x, int dec) {
  const std::string signo = Left(GSIGNODECIMAL, 1);
  const std::string previo = setDecimalSign(signo);
  std::string s = Transform(Value(x), pictureImporte(dec));
  if (previo != signo) setDecimalSign(previo);
  return s;
}

}  // namespace

bool ESCERO3(double x) { return std::fabs(x) < kTolerancia; }
bool NOCERO3(double x) { return std::fabs(x) > kTolerancia; }
bool ESIGUAL3(double a, double b) { return std::fabs(a - b) < kTolerancia; }
bool ESDISTINTO3(double a, double b) { return std::fabs(a - b) > kTolerancia; }

bool ESCERO(const Value& x, int n) { return std::fabs(x.toNumber()) < std::pow(10.0, -n); }

std::string CPNUMERO(const Value& x, unsigned width, int dec) {
  if (!x.isNumber() || ESCERO(x, dec + 1)) return Space(static_cast<long>(width));
  std::string s = LTrim(formatoConSigno(x.asNumber(), dec));
  if (width > 0 && Len(s) < width) s = PadL(s, static_cast<long>(width));
  return s;
}

std::string PNUMERO(double x) {
  if (std::fabs(x) < kTolerancia) return {};
  // A company keeps its books in euros exactly when its amounts carry decimals.
  return LTrim(formatoConSigno(x, GDECIMALES > 0 ? 2 : 0));
}

std::string PONDEC(double x, unsigned dec) {
  if (ESCERO3(x)) return {};
  std::string s = AllTrim(Str(x, 60, static_cast<int>(dec)));
  if (dec == 0) return s;
  s = StrTran(s, ".", Left(GSIGNODECIMAL, 1));
  for (unsigned i = 0; i < dec; ++i) {
    if (s.empty() || s.back() != '0') return s;
    s.pop_back();
  }
  // Every decimal was a zero: the sign now last goes too.
  return AllTrim(Left(s, static_cast<long>(Len(s)) - 1));
}

Array EVALUACADENA(std::string_view expression) {
  if (const auto valor = evaluateFormula(expression)) return Array{Value("N"), Value(*valor)};
  return Array{Value("U")};
}
