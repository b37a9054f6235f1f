/*
 * Keeps the command line as one text in gLineaComandos and splits it afresh on each request, so
 * LEECOMANDO follows whatever line was set last. The line must therefore be set before the first
 * read. The rest are array helpers that count from 1 and use 0 for "not found", and the two
 * routines that reset and test GRESULTADO.
 */
#include "core/Comandos.h"

#include "core/Globals.h"
#include "platform/runtime/Text.h"

void ponLineaComandos(const std::string& linea) { gLineaComandos = linea; }

void ponArgumentos(int argc, const char* const* argv) {
  std::string linea;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    if (i > 0) linea += ' ';
    // Without the quotes ALINEACOMANDOS would cut the argument at its blank.
    if (arg.find(' ') != std::string::npos)
      linea += '"' + arg + '"';
    else
      linea += arg;
  }
  gLineaComandos = linea;
}

std::vector<std::string> ALINEACOMANDOS() {
  std::vector<std::string> args;
  std::string resto = AllTrim(gLineaComandos);
  while (!resto.empty()) {
    // Quotes count only at the start of an argument: a"b c" is still cut at its blank.
    if (resto.front() == '"') {
      const auto cierre = resto.find('"', 1);
      if (cierre == std::string::npos) {
        // With no closing quote, the rest of the line is one argument.
        args.push_back(resto);
        break;
      }
      args.push_back(resto.substr(0, cierre + 1));
      resto = LTrim(resto.substr(cierre + 1));
      continue;
    }
    const auto blanco = resto.find(' ');
    if (blanco == std::string::npos) {
      args.push_back(resto);
      break;
    }
    // Only the one blank goes: a second blank starts an empty argument.
    args.push_back(resto.substr(0, blanco));
    resto = resto.substr(blanco + 1);
  }
  return args;
}

std::string LEECOMANDO(std::uint16_t n) {
  const auto args = ALINEACOMANDOS();
  // The sum is made in size_t, so n = 65535 does not wrap to 0.
  if (static_cast<std::size_t>(n) + 1 > args.size()) return {};
  return args[n];
}

std::size_t ABUSCA(const Array& a, const Value& value) {
  const auto& items = a.items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == value) return i + 1;
  return 0;
}

std::size_t ABUSCA2(const Array& rows, const Value& value, std::size_t column) {
  const auto& items = rows.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].isArray()) continue;
    const Array& row = items[i].asArray();
    if (column >= 1 && column <= row.size() && row.at(column) == value) return i + 1;
  }
  return 0;
}

void AKILL(const Array& a, std::size_t n) { a.erase(n); }

void GR_LIMPIA() { GRESULTADO = Array{Value(0)}; }

bool GR_CONDATOS() {
  if (GRESULTADO.empty()) return false;
  const Value& first = GRESULTADO.at(1);
  // {0} means no result, but {0, 5} counts as one.
  return !(first.isNumber() && first.asNumber() == 0.0) || GRESULTADO.size() > 1;
}
