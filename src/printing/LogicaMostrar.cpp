/*
 * Prepares the grid that previews a print table and checks what is typed into it. camposMostrar
 * reads the table's structure, definicionesMostrar pairs those fields with the print columns by
 * index, and celdaCorregida passes numeric cells through leeNumero and formats the result with
 * textoCelda.
 */
#include "printing/LogicaMostrar.h"

#include <algorithm>

#include "core/Globals.h"
#include "platform/runtime/Text.h"
#include "printing/InformeCeldas.h"

namespace {

// Display types, alignments and edit kinds of the grid's column definitions.
constexpr int kTipoTalCual = 1, kTipoRecortado = 2;
constexpr int kCentrado = 1, kIzquierda = 2, kDerecha = 3;
constexpr int kEdicionMascara = 1;

// Digits with optional thousands signs between groups, an optional decimal
// sign and decimals, an optional leading sign.
std::optional<double> leeNumero(const std::string& texto) {
  const std::string t = AllTrim(texto);
  if (t.empty()) return 0.0;
  const std::string miles = GSIGNOMILES;
  // An empty decimal sign would match at every position, hence the fallback.
  const std::string decimal = GSIGNODECIMAL.empty() ? "." : GSIGNODECIMAL;
  std::size_t i = 0;
  std::string limpio;
  if (t[i] == '-' || t[i] == '+') limpio += t[i++];
  bool digitos = false, enDecimales = false;
  while (i < t.size()) {
    if (t[i] >= '0' && t[i] <= '9') {
      limpio += t[i++];
      digitos = true;
    } else if (!enDecimales && t.compare(i, decimal.size(), decimal) == 0) {
      limpio += '.';
      i += decimal.size();
      enDecimales = true;
    } else if (!enDecimales && digitos && !miles.empty() && t.compare(i, miles.size(), miles) == 0) {
      // The thousands sign is dropped once a digit has been read. With "." for thousands and ","
      // for decimals, "1.234,5" becomes "1234.5".
      i += miles.size();
    } else {
      return std::nullopt;
    }
  }
  // A lone sign or decimal sign has no digit, and std::stod would throw on it.
  if (!digitos) return std::nullopt;
  return std::stod(limpio);
}

}  // namespace

std::vector<CAMPOMOSTRAR> camposMostrar(const Array& estructura) {
  std::vector<CAMPOMOSTRAR> campos;
  for (const Value& f : estructura.items()) {
    // Elements that are not arrays are skipped, so later fields move up an index.
    if (!f.isArray()) continue;
    const Array& a = f.asArray();
    campos.push_back({a.at(1).toText(), a.at(2).toText(), static_cast<int>(a.at(3).toNumber()),
                      static_cast<int>(a.at(4).toNumber())});
  }
  return campos;
}

COLUMNASDLV definicionesMostrar(const std::vector<COLUMNAINFORME>& columnas, const std::vector<CAMPOMOSTRAR>& campos,
                                const std::function<int(const std::string&)>& anchoTexto) {
  COLUMNASDLV defs;
  if (columnas.empty()) {
    // The text's length is that of the third field, or 0 when there are fewer than three.
    const int longitud = campos.size() >= 3 ? campos[2].longitud : 0;
    CLDLVCOLUMNA d;
    d.SIMBOLO = "TEXTO";
    d.TIPO = kTipoTalCual;
    d.LONGITUD = static_cast<std::uint32_t>(longitud);
    d.CABECERA = "Texto";
    d.ALINEACION = kIzquierda;
    // The text form is the caller's file: it is shown, never written.
    d.EDICION = std::nullopt;
    defs.push_back(d);
    return defs;
  }
  for (std::size_t i = 0; i < columnas.size() && i < campos.size(); ++i) {
    const COLUMNAINFORME& c = columnas[i];
    const CAMPOMOSTRAR& f = campos[i];
    CLDLVCOLUMNA d;
    d.SIMBOLO = AllTrim(f.nombre);
    d.TIPO = kTipoRecortado;
    d.CABECERA = AllTrim(c.cabecera);
    // At least two units wider than the heading: field length 5 and heading width 10 give 12,
    // while field length 20 stays 20.
    d.LONGITUD = static_cast<std::uint32_t>(std::max(f.longitud, anchoTexto(d.CABECERA) + 2));
    // Any alignment other than "I" or "D" is centred.
    d.ALINEACION = c.alineacion == "I" ? kIzquierda : c.alineacion == "D" ? kDerecha : kCentrado;
    if (!c.suma) {
      d.EDICION = kEdicionMascara;  // the window gives it the field's own length
    }
    defs.push_back(d);
  }
  return defs;
}

std::optional<std::string> celdaCorregida(const COLUMNAINFORME& c, const std::string& texto) {
  if (c.tipo != "N" && c.tipo != "S") return texto;
  const std::optional<double> n = leeNumero(texto);
  if (!n) return std::nullopt;
  return textoCelda(c, Value(*n));
}
