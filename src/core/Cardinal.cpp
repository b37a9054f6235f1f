/*
 * Spells an amount by cutting its whole part into millions, thousands and units, each a block
 * below 1000 named by the same routine. Blocks are built from hundreds, tens and units, and empty
 * pieces vanish when the words are joined. The ending of the hundreds is state kept in the object,
 * so CVALOR sets it from the currency name before it asks for any block.
 */
#include "core/Cardinal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Globals.h"
#include "core/Texto.h"
#include "platform/runtime/Text.h"

namespace {
// Skipping empty words lets callers pass optional parts without leaving double blanks.
std::string unir(const std::vector<std::string>& palabras) {
  std::string s;
  for (const auto& p : palabras) {
    if (p.empty()) continue;
    if (!s.empty()) s += ' ';
    s += p;
  }
  return s;
}
}  // namespace

void CARDINAL::MIRAGENERO(bool lEuros) {
  std::string nombre = lEuros ? GMONEDA2 : GMONEDA0;
  // "pesetas" loses its "s", ends in "a" and so gives "as", as in "doscientas".
  if (!nombre.empty() && nombre.back() == 's') nombre.pop_back();
  terminacion_ = !nombre.empty() && nombre.back() == 'a' ? "as" : "os";
}

std::string CARDINAL::CUNIDADES(int n, bool accented) {
  static const char* const kLlanas[] = {"un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
  static const char* const kAcentuadas[] = {"ún", "dós", "trés", "cuatro", "cinco", "séis", "siete", "ocho", "nueve"};
  if (n < 1 || n > 9) return {};
  return accented ? kAcentuadas[n - 1] : kLlanas[n - 1];
}

std::string CARDINAL::CDECENAS(int n) {
  static const char* const kDiez[] = {"diez", "once", "doce", "trece", "catorce", "quince",
                                      "dieciseis", "diecisiete", "dieciocho", "diecinueve", "veinte"};
  static const char* const kDecenas[] = {"treinta", "cuarenta", "cincuenta", "sesenta",
                                         "setenta", "ochenta", "noventa"};
  if (n >= 10 && n <= 20) return kDiez[n - 10];
  // The accented forms serve only these joined words: 22 gives "veintidós", while 32 gives
  // "treinta y dos".
  if (n > 20 && n < 30) return "veinti" + CUNIDADES(n % 10, true);
  if (n >= 30 && n <= 99)
    return unir({kDecenas[n / 10 - 3], n % 10 ? "y" : "", CUNIDADES(n % 10, false)});
  return {};
}

std::string CARDINAL::CCENTENAS(int n) {
  static const char* const kRaices[] = {"doscient", "trescient", "cuatrocient", "quinient",
                                        "seiscient", "setecient", "ochocient", "novecient"};
  if (n < 100) return {};
  if (n == 100) return "cien";
  if (n < 200) return "ciento";
  // The roots start at 200, hence the offset of 2: 534 gives c = 5, root "quinient", and
  // "quinientos" with the ending "os".
  const int c = n >= 900 ? 9 : n / 100;
  return kRaices[c - 2] + terminacion_;
}

std::string CARDINAL::CBLOQUE(int n) {
  // 234 gives "doscientos" and "treinta y cuatro". For 200 the rest is 0, CUNIDADES returns an
  // empty word and only "doscientos" remains.
  const int resto = n % 100;
  return unir({n >= 100 ? CCENTENAS(n) : "", resto >= 10 ? CDECENAS(resto) : CUNIDADES(n % 10, false)});
}

std::string CARDINAL::CVALOR(double amount, bool lEuros) {
  MIRAGENERO(lEuros);
  if (!std::isfinite(amount) || amount <= 0.0 || amount >= 1e9) return {};
  // The céntimos come from the decimal text, so 1.29 (stored just below)
  // gives 29 and 12.345 gives 34: truncated, never rounded up.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9f", amount);
  char* punto = nullptr;
  const long entero = std::strtol(buf, &punto, 10);
  const int centimos = (*punto == '.') ? (punto[1] - '0') * 10 + (punto[2] - '0') : 0;
  if (entero >= 1000000000) return {};  // rounded up to where the words end

  // 1234567 splits into 1 million, 234 thousands and 567 units.
  const long millones = entero / 1000000;
  const long resto = entero - millones * 1000000;
  const long miles = resto / 1000;
  const long unidades = resto - miles * 1000;

  std::vector<std::string> palabras;
  if (millones > 0) {
    if (millones == 1) {
      palabras.push_back("Un millón");
    } else {
      palabras.push_back(CBLOQUE(static_cast<int>(millones)));
      palabras.push_back("millones");
    }
  }
  if (miles > 0) {
    // A single thousand is plain "mil", without "un" before it.
    if (miles > 1) palabras.push_back(CBLOQUE(static_cast<int>(miles)));
    palabras.push_back("mil");
  }
  if (unidades > 0) palabras.push_back(CBLOQUE(static_cast<int>(unidades)));

  // With no whole part the currency is not named: 0.50 with lEuros gives just "Cincuenta
  // céntimos".
  if (!palabras.empty()) {
    std::string moneda = Lower(lEuros ? GMONEDA2 : GMONEDA0);
    if (!moneda.empty() && (moneda.back() == 's' || moneda.back() == 'S')) moneda.pop_back();
    // The name was cut to its singular above, so the plural is added once. Only a whole part of
    // exactly 1 stays singular; 1001 is plural because of its thousands.
    if (millones > 0 || miles > 0 || unidades > 1) moneda += 's';
    palabras.push_back(moneda);
  }
  if (lEuros && centimos > 0) {
    if (!palabras.empty()) palabras.push_back("con");
    palabras.push_back(CBLOQUE(centimos));
    palabras.push_back(centimos > 1 ? "céntimos" : "céntimo");
  }
  return PRIMERAMAYUSCULA(unir(palabras));
}
