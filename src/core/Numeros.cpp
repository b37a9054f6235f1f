#include "core/Numeros.h"

#include <cmath>
#include <cstdio>

#include "core/Globals.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

// Local stand-in for Transform(x, "999,999,999,999[.9...]") until the
// runtime's picture engine formats numeric templates: one character per
// template position, digits right-aligned, the runtime's thousands sign where
// a digit stands to its left, "-" just before the first digit, a zero before
// the decimal sign, asterisks when the number does not fit.
std::string formatoImporte(double x, int dec) {
  if (dec < 0) dec = 0;
  const std::string plantilla = "999,999,999,999";
  const std::size_t ancho = plantilla.size() + (dec > 0 ? static_cast<std::size_t>(dec) + 1 : 0);
  const double r = Round(x, dec);
  if (!std::isfinite(r)) return std::string(ancho, '*');
  const bool negativo = r < 0.0;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", dec, std::fabs(r));
  std::string digitos(buf);
  std::string fraccion;
  if (const auto p = digitos.find('.'); p != std::string::npos) {
    fraccion = digitos.substr(p + 1);
    digitos.erase(p);
  }
  if (digitos.size() + (negativo ? 1 : 0) > 12) return std::string(ancho, '*');

  const std::string miles = Left(settings().thousandsSign, 1);
  std::string entera;  // built right to left, one template position at a time
  std::size_t quedan = digitos.size();
  bool signoPuesto = !negativo;
  for (auto it = plantilla.rbegin(); it != plantilla.rend(); ++it) {
    std::string pos = " ";
    if (*it == '9') {
      if (quedan > 0) {
        pos = std::string(1, digitos[--quedan]);
      } else if (!signoPuesto) {
        pos = "-";
        signoPuesto = true;
      }
    } else if (quedan > 0) {
      pos = miles;
    } else if (!signoPuesto) {
      pos = "-";
      signoPuesto = true;
    }
    entera.insert(0, pos);
  }
  if (dec <= 0) return entera;
  return entera + Left(settings().decimalSign, 1) + fraccion;
}

// Formats with the decimal sign of the general parameters, then gives the
// runtime its own sign back.
std::string formatoConSigno(double x, int dec) {
  const std::string signo = Left(GSIGNODECIMAL, 1);
  const std::string previo = setDecimalSign(signo);
  std::string s = formatoImporte(x, dec);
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
