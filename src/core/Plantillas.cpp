/*
 * Turns numbering templates such as "{FACTURA}/{AÑO}" into document numbers. TRANSFORMA does the
 * replacing; the functions after it prepare values whose positions must match the token list they
 * pass, GSPLANTILLAFACT or GSPLANTILLACON. INIGSPLANTILLAS has to fill those two lists first, or
 * tokens like {AÑO} stay in the result as written. PLANTEMI and PLANTREC start from a record and
 * go through PLANTILLAFACT, which takes the template from the open company's plans.
 */
#include "core/Plantillas.h"

#include <cstddef>

#include "core/Globals.h"
#include "core/Numeros.h"
#include "core/Parametros.h"
#include "platform/dbf/DataServer.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

// With ancho at 0 only puntos has an effect; the other flags need a width to work against.
struct Banderas {
  bool puntos = false;
  bool izquierda = false;
  bool derecha = false;
  bool ceros = false;
  bool corta = false;
  long ancho = 0;
};

// The first digit from 1 to 9 starts the width and ends the scan, so flags must come before it.
// "06" means zeros and width 6, while in "6D" the D is ignored. Unknown characters are skipped.
Banderas leeBanderas(const std::string& texto) {
  Banderas b;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c >= '1' && c <= '9') {
      std::size_t j = i;
      while (j < texto.size() && texto[j] >= '0' && texto[j] <= '9') ++j;
      // Nine digits at most, so the number fits a 32-bit long and stol cannot overflow.
      b.ancho = std::stol(texto.substr(i, std::min<std::size_t>(j - i, 9)));
      break;
    }
    if (c == 'P') b.puntos = true;
    else if (c == 'I') b.izquierda = true;
    else if (c == 'D') b.derecha = true;
    else if (c == '0') b.ceros = true;
    else if (c == 'M') b.corta = true;
  }
  return b;
}

// In threes from the right, joined by "."; thousands signs already in the
// value are taken out first, so a grouped number is not grouped twice.
std::string agrupa(std::string v) {
  v = StrTran(v, ".");
  const std::string miles = settings().thousandsSign;
  if (!miles.empty()) v = StrTran(v, miles);
  const long n = static_cast<long>(Len(v));
  if (n <= 3) return v;
  std::string r;
  // The first group takes what is left over from the threes: "1234567" has 7 characters, so 1 goes
  // first and the result is "1.234.567".
  const long cabeza = n % 3 == 0 ? 3 : n % 3;
  r = SubStr(v, 1, cabeza);
  for (long p = cabeza + 1; p <= n; p += 3) {
    r += '.';
    r += SubStr(v, p, 3);
  }
  return r;
}

// Grouping comes first, so the points count towards the width: 1234 with "P08" becomes "1.234" and
// then "0001.234". With D or 0 a longer value stays whole; M is what cuts it, keeping its start,
// so "12345" with "M3" gives "123".
std::string aplica(std::string v, const Banderas& b) {
  if (b.puntos) v = agrupa(v);
  if (b.ancho > 0) {
    if (b.izquierda) v = PadR(v, b.ancho);
    if (b.derecha && static_cast<long>(Len(v)) < b.ancho) v = PadL(v, b.ancho);
    if (b.ceros) {
      // Removes the blanks D may have put in front, which would otherwise fill the width and leave
      // no room for zeros.
      v = LTrim(v);
      if (static_cast<long>(Len(v)) < b.ancho) v = PadL(v, b.ancho, U'0');
    }
    if (b.corta) v = RTrim(Left(v, b.ancho));
  }
  return v;
}

// Length in bytes of the UTF-8 character that starts at s[i].
std::size_t largoCaracter(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // A byte that cannot start a character counts as one, so the search always moves forward; the
  // next line keeps the length inside the string.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return i + n <= s.size() ? n : s.size() - i;
}

std::string dosDigitos(int n) { return StrZero(n, 2); }
std::string cuatro(int anio) { return Str(anio, 4); }

std::vector<std::string> valoresFactura(double numero, Date fecha, Date registro) {
  // In the order of GSPLANTILLAFACT.
  return {dosDigitos(fecha.year() % 100), cuatro(fecha.year()),        CPNUMERO(Value(numero), 0, 0),
          dosDigitos(registro.year() % 100), cuatro(registro.year()), dosDigitos(fecha.month()),
          dosDigitos(registro.month())};
}

RPARAMETROS& parametros() {
  if (!GPARAMETROS) throw Error(EG_ARG, "PLANTILLAFACT", "No hay ninguna empresa abierta");
  return *GPARAMETROS;
}

std::string textoCampo(DataServer& t, std::string_view campo) { return t.FIELDGET(campo).asText(); }

}  // namespace

// The order is a contract with valoresFactura, PLANTILLA and PLANTILLACON: move a name and its
// value must move too. Names are in capitals without blanks or commas, because TRANSFORMA compares
// them in that form.
void INIGSPLANTILLAS() {
  GSPLANTILLAFACT = {"2AÑO", "AÑO", "FACTURA", "2AÑOR", "AÑOR", "MES", "MESR"};
  GSPLANTILLACON = {"FACTURA", "2AÑO", "AÑO", "NOMBRE", "COMERCIAL", "?COMERCIAL", "PLANTILLA", "FPROV"};
}

// Copies the text between tokens and replaces each known one. With number 42 and year 2024,
// "{factura, 04}/{AÑO}" gives "0042/2024": the tag is put in capitals, its blanks go, and what
// follows the comma becomes the flags.
std::string TRANSFORMA(const std::string& plantilla, const std::vector<std::string>& tokens,
                       const std::vector<std::string>& valores) {
  std::string r;
  std::size_t p = 0;  // bytes of the template already used
  for (;;) {
    const std::size_t h = plantilla.find('{', p);
    if (h == std::string::npos || h + 1 >= plantilla.size()) break;
    // The token has at least one character, whatever it is.
    const std::size_t cierre = plantilla.find('}', h + 1 + largoCaracter(plantilla, h + 1));
    // An unclosed brace is no error: the rest of the template is copied as it stands by the final
    // return.
    if (cierre == std::string::npos) break;
    std::string etiqueta = StrTran(Upper(plantilla.substr(h + 1, cierre - h - 1)), " ");
    std::string banderas;
    if (const std::size_t coma = etiqueta.find(','); coma != std::string::npos) {
      banderas = etiqueta.substr(coma + 1);
      etiqueta.resize(coma);
    }
    std::size_t i = 0;
    while (i < tokens.size() && tokens[i] != etiqueta) ++i;
    if (i < tokens.size()) {
      r += plantilla.substr(p, h - p);
      r += aplica(i < valores.size() ? valores[i] : std::string(), leeBanderas(banderas));
    } else if (etiqueta == "{") {
      // "{{}" is the way to write a literal "{".
      r += plantilla.substr(p, h - p) + "{";
    } else {
      // An unknown token stays in the result, braces included.
      r += plantilla.substr(p, cierre + 1 - p);
    }
    p = cierre + 1;
  }
  return r + plantilla.substr(p);
}

// Any kind other than 4 is taken as a received invoice.
std::string PLANTILLAFACT(int tipo, const std::string& codigo, double numero, Date fecha, Date registro) {
  const std::string plantilla = tipo == 4 ? parametros().PLEMITIDAS(codigo) : parametros().PLRECIBIDAS(codigo);
  return TRANSFORMA(plantilla, GSPLANTILLAFACT, valoresFactura(numero, fecha, registro));
}

std::string PLANTEMI(DataServer& emitida) {
  // Trimmed so that a blank-padded field still equals "9"; a blank one becomes empty, which
  // selects series "0".
  const std::string tipo = RTrim(textoCampo(emitida, "TIPONUM"));
  if (tipo == "9") return RTrim(textoCampo(emitida, "CNUMALT"));
  return PLANTILLAFACT(4, tipo, emitida.FIELDGET("CNUMERO").asNumber(), emitida.FIELDGET("FECHA").asDate(),
                       emitida.FIELDGET("FREGISTRO").asDate());
}

// As PLANTEMI, but the registration date is in REGFECHA, not FREGISTRO.
std::string PLANTREC(DataServer& recibida) {
  const std::string tipo = RTrim(textoCampo(recibida, "TIPONUM"));
  if (tipo == "9") return RTrim(textoCampo(recibida, "CNUMALT"));
  return PLANTILLAFACT(14, tipo, recibida.FIELDGET("CNUMERO").asNumber(), recibida.FIELDGET("FECHA").asDate(),
                       recibida.FIELDGET("REGFECHA").asDate());
}

// Months are not padded here: March gives "3", where PLANTILLAFACT gives "03".
std::string PLANTILLA(double numero, const std::string& plantilla, int anio, int anioRegistro, int mes,
                      int mesRegistro) {
  return TRANSFORMA(plantilla, GSPLANTILLAFACT,
                    {dosDigitos(anio % 100), cuatro(anio), AllTrim(Str(numero)), dosDigitos(anioRegistro % 100),
                     cuatro(anioRegistro), std::to_string(mes), std::to_string(mesRegistro)});
}

// "?COMERCIAL" takes the trade name, or the plain name when the trade name is blank; "COMERCIAL"
// stays empty in that case.
std::string PLANTILLACON(const std::string& plantilla, double numero, int anio, const std::string& nombre,
                         const std::string& comercial, const std::string& textoNumero,
                         const std::string& facturaProveedor) {
  const std::string n = RTrim(nombre), c = RTrim(comercial);
  return TRANSFORMA(plantilla, GSPLANTILLACON,
                    {CPNUMERO(Value(numero), 0, 0), dosDigitos(anio % 100), cuatro(anio), n, c, c.empty() ? n : c,
                     textoNumero, facturaProveedor});
}
