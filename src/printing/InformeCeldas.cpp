#include "printing/InformeCeldas.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/Globals.h"
#include "core/Numeros.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

// The number as Str gives it, with the configured decimal sign; the whole
// number when the width is too small for it, never asterisks.
std::string numeroSinMiles(double x, int ancho, int decimales) {
  std::string s = Str(x, ancho, decimales);
  if (s.find('*') != std::string::npos) s = StrFree(Round(x, decimales), decimales);
  if (decimales > 0) {
    const auto punto = s.rfind('.');
    if (punto != std::string::npos) s.replace(punto, 1, Left(GSIGNODECIMAL, 1));
  }
  return s;
}

// CPNUMERO's text built directly: the digits as Str rounds them, a
// thousands sign every three, the decimal sign. Numbers near the picture's
// limit and anything unusual go to CPNUMERO itself, which the
// tests hold this to.
std::string numeroConMiles(const Value& valor, int ancho, int decimales) {
  const double x = valor.toNumber();
  if (!valor.isNumber() || decimales < 0 || decimales > 9 || !(std::fabs(x) < 1e10) || ESCERO(valor, decimales + 1))
    return CPNUMERO(valor, static_cast<unsigned>(std::max(ancho, 0)), decimales);
  std::string digitos;
  appendStr(digitos, std::fabs(x), 30, decimales);
  digitos = AllTrim(digitos);
  const std::size_t punto = decimales > 0 ? digitos.find('.') : std::string::npos;
  const std::string entera = digitos.substr(0, punto);
  const std::string& miles = settings().thousandsSign;
  std::string s;
  for (std::size_t i = 0; i < entera.size(); ++i) {
    if (i > 0 && (entera.size() - i) % 3 == 0) s += miles;
    s += entera[i];
  }
  if (punto != std::string::npos) s += Left(GSIGNODECIMAL, 1) + digitos.substr(punto + 1);
  if (x < 0 && (s.find_first_not_of("0.,") != std::string::npos)) s = "-" + s;
  if (ancho > 0 && static_cast<int>(Len(s)) < ancho) s = PadL(s, ancho);
  return s;
}

// DToC's text for day/month/year, without its formatting calls; the other
// orders go to DToC. REQUIRES a date that is not empty.
std::string fechaTexto(Date d) {
  const auto& ajustes = settings();
  const int anio = d.year();
  if (ajustes.dateFormat != DateFormat::DMY || anio < 0 || anio > 9999) return DToC(d);
  char buf[10];
  auto dos = [&buf](int pos, int n) {
    buf[pos] = static_cast<char>('0' + n / 10 % 10);
    buf[pos + 1] = static_cast<char>('0' + n % 10);
  };
  dos(0, d.day());
  buf[2] = '/';
  dos(3, d.month());
  buf[5] = '/';
  if (ajustes.century) {
    dos(6, anio / 100);
    dos(8, anio % 100);
    return std::string(buf, 10);
  }
  dos(6, anio % 100);
  return std::string(buf, 8);
}

}  // namespace

std::string fechaInforme(Date d) { return d.isEmpty() ? std::string() : fechaTexto(d); }

std::string cpNumeroInforme(const Value& valor, int ancho, int decimales) {
  return numeroConMiles(valor, ancho, decimales);
}

int anchoCampoCelda(const COLUMNAINFORME& c) {
  int ancho = c.ancho;
  if (c.tipo == "C") ancho = c.ancho * 17 / 10;
  else if (c.tipo == "N" || c.tipo == "S") ancho = std::max(c.ancho, kAnchoCeldaNumero);
  else if (c.tipo == "D") ancho = std::max(c.ancho, static_cast<int>(Len(dateFormatText())));
  return std::clamp(ancho, 1, 254);
}

std::string textoCelda(const COLUMNAINFORME& c, const Value& valor) {
  if (c.tipo == "N" || c.tipo == "S") {
    const double x = valor.toNumber();
    if (c.tipo == "S") return PONDEC(x, static_cast<unsigned>(std::max(c.decimales, 0)));
    if (c.miles) return numeroConMiles(valor, c.ancho, c.decimales);
    return numeroSinMiles(x, c.ancho, c.decimales);
  }
  if (c.tipo == "L") return valor.toLogic() ? "SI" : "NO";
  if (c.tipo == "D") return valor.isDate() ? fechaInforme(valor.asDate()) : std::string();
  if (valor.isEmpty()) return {};
  if (valor.isText()) return valor.asText();
  // Any other type: its plain text, so that a cell never stays silently blank.
  return valueToDebugText(valor);
}

double numeroCelda(const std::string& texto) {
  std::string s = texto;
  if (!GSIGNOMILES.empty()) s = StrTran(s, GSIGNOMILES, "");
  if (!GSIGNODECIMAL.empty() && GSIGNODECIMAL != ".") s = StrTran(s, GSIGNODECIMAL, ".");
  return Val(s);
}

std::vector<std::string> nombresCamposExportacion(const std::vector<std::string>& claves) {
  std::vector<std::string> nombres;
  std::set<std::string> usados;
  for (const std::string& clave : claves) {
    // One "_" per character that is not allowed, however many bytes it takes.
    std::string base;
    const std::string mayus = Upper(AllTrim(clave));
    for (std::size_t i = 1; i <= Len(mayus); ++i) {
      const std::string ch = SubStr(mayus, static_cast<long>(i), 1);
      const char b = ch.size() == 1 ? ch[0] : '\0';
      const bool vale = (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
      base += vale ? ch : "_";
    }
    if (base.empty()) base = "F";
    if (base[0] >= '0' && base[0] <= '9') base = "F" + base;
    if (base.size() > 10) base.resize(10);
    std::string nombre = base;
    for (int n = 2; usados.count(nombre); ++n) {
      const std::string sufijo = "_" + std::to_string(n);
      nombre = base.substr(0, 10 - sufijo.size()) + sufijo;
    }
    usados.insert(nombre);
    nombres.push_back(nombre);
  }
  return nombres;
}
