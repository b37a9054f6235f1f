/*
 * Turns a row's control lines from text into records and back, one CR LF after each.
 */
#include "printing/ColumnaInforme.h"

#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

std::vector<LINEADCON> LEEDCON(const std::string& texto) {
  std::vector<LINEADCON> lineas;
  std::size_t desde = 0;
  while (desde <= texto.size()) {
    std::size_t fin = texto.find("\r\n", desde);
    if (fin == std::string::npos) fin = texto.size();
    // "MT0072" gives code "MT", column 7 and text "2".
    const std::string pieza = texto.substr(desde, fin - desde);
    if (!AllTrim(pieza).empty())
      lineas.push_back({SubStr(pieza, 1, 2), static_cast<int>(Val(SubStr(pieza, 3, 3))), SubStr(pieza, 6)});
    // After the last piece this lands beyond the size, which ends the loop.
    desde = fin + 2;
  }
  return lineas;
}

std::string GRABADCON(const std::vector<LINEADCON>& lineas) {
  std::string texto;
  for (const LINEADCON& l : lineas) texto += l.codigo + StrZero(l.columna, 3) + l.texto + "\r\n";
  return texto;
}
