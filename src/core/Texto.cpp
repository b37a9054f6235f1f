/*
 * Text routines that work on their arguments alone and keep no state between calls, except
 * MIRAMEMO, which holds its memo and the cut points it finds on construction. Both directions of
 * RTFTXT read the kLetras table, so escaping and undoing agree on the letters. The others build a
 * new string or Array and leave their input as it was.
 */
#include "core/Texto.h"

#include <array>

#include "platform/runtime/Text.h"

std::string NUMEROC4(std::int32_t n) {
  std::string code;
  while (n > 0) {
    // d runs from 1 to 37: 1 is the blank, 2 to 11 give "0" to "9", 12 to 37 give "A" to "Z". For
    // 75, d is 2 ("0") and n becomes 73 / 37 = 1, which gives "0" again: two blanks, then "00".
    const std::int32_t d = n % 37 + 1;
    char symbol = ' ';
    if (d >= 2 && d <= 11)
      symbol = static_cast<char>(46 + d);
    else if (d >= 12)
      symbol = static_cast<char>(53 + d);
    code.insert(code.begin(), symbol);
    // Subtracting d rather than d - 1 makes 37, 1406... wrap to blanks; the
    // stored journal keys depend on it.
    n = (n - d) / 37;
  }
  return code.size() < 4 ? PadL(code, 4) : code;
}

std::string PRIMERAMAYUSCULA(std::string_view text) {
  return Upper(Left(text, 1)) + Lower(SubStr(text, 2));
}

Array ADIVPALABRAS(std::string_view text, std::string_view separator) {
  Array result;
  // An empty separator would be found at position 0 without end, so it is refused here. With ","
  // the text "a,,b" gives "a", "" and "b".
  if (Value(std::string(text)).isEmpty() || separator.empty()) return result;
  std::string_view resto = text;
  for (auto p = resto.find(separator); p != std::string_view::npos; p = resto.find(separator)) {
    result.add(std::string(resto.substr(0, p)));
    resto.remove_prefix(p + separator.size());
  }
  result.add(std::string(resto));
  return result;
}

// One pass only about halves a run of blanks, so it repeats until no pair is left: five become
// three, then two, then one.
std::string CPEINA(std::string_view text) {
  std::string s = AllTrim(text);
  while (s.find("  ") != std::string::npos) s = StrTran(s, "  ", " ");
  return s;
}

MIRAMEMO::MIRAMEMO(std::string memo, std::string_view separator) : memo_(std::move(memo)) {
  const std::string sep = AllTrim(separator).empty() ? std::string("\r\n") : std::string(separator);
  std::size_t start = 0;
  for (auto p = memo_.find(sep, start); p != std::string::npos; p = memo_.find(sep, start)) {
    // Adjacent separators give a line of length 0: "a", CR LF, CR LF, "b" is stored as (0, 1), (3,
    // 0) and (5, 1).
    lineas_.emplace_back(start, p - start);
    start = p + sep.size();
  }
  if (start < memo_.size()) lineas_.emplace_back(start, memo_.size() - start);
  ELEMENTOS = lineas_.size();
}

std::string MIRAMEMO::ELEMENTO(std::size_t n) const {
  if (n < 1 || n > lineas_.size()) return {};
  return memo_.substr(lineas_[n - 1].first, lineas_[n - 1].second);
}

namespace {
struct LetraRtf {
  const char* letra;
  const char* codigo;
};
// Order matters: the undoing stops once no escape is left.
constexpr std::array<LetraRtf, 21> kLetras{{
    {"ñ", "f1"}, {"Ñ", "d1"}, {"á", "e1"}, {"Á", "c1"}, {"é", "e9"}, {"É", "c9"}, {"í", "ed"},
    {"Í", "cd"}, {"ó", "f3"}, {"Ó", "d3"}, {"ú", "fa"}, {"Ú", "da"}, {"ü", "fc"}, {"Ü", "dc"},
    {"º", "ba"}, {"ª", "aa"}, {"·", "b7"}, {"¿", "bf"}, {"¡", "a1"}, {"Ç", "c7"}, {"ç", "e7"},
}};
}  // namespace

std::string RTFTXT::TXTENRTF(std::string_view text) const {
  // The backslash goes first; later, it would double the backslashes that the brace and letter
  // escapes put in.
  std::string s = StrTran(text, "\\", "\\\\");
  s = StrTran(s, "}", "\\}");
  s = StrTran(s, "{", "\\{");
  for (const auto& l : kLetras) s = StrTran(s, l.letra, std::string("\\'") + l.codigo);
  return s;
}

std::string RTFTXT::RTFENTXT(std::string_view text) const {
  std::string s(text);
  for (const auto& l : kLetras) {
    if (s.find("\\'") == std::string::npos) break;
    s = StrTran(s, std::string("\\'") + l.codigo, l.letra);
  }
  s = StrTran(s, "\\\\", "\\");
  s = StrTran(s, "\\}", "}");
  return StrTran(s, "\\{", "{");
}

std::string ROTULOCR(int year) {
  // Kept out of plain sight on purpose: the caption is assembled from
  // scattered characters rather than stored as one literal.
  static const char* const kMayusculas = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const char* const kMinusculas = "abcdefghijklmnopqrstuvwxyz";
  static const char* const kOtros = " ,.-:";
  static const char* const kDigitos = "0123456789";
  static const char* const tablas[] = {kMayusculas, kMinusculas, kOtros};
  // {table, 0-based position}: "Trasvase, hecho con calma. Feliz 20" (35 characters).
  static constexpr int kPiezas[35][2] = {
      {0, 19}, {1, 17}, {1, 0}, {1, 18}, {1, 21}, {1, 0}, {1, 18}, {1, 4}, {2, 1}, {2, 0},
      {1, 7}, {1, 4}, {1, 2}, {1, 7}, {1, 14}, {2, 0}, {1, 2}, {1, 14}, {1, 13}, {2, 0},
      {1, 2}, {1, 0}, {1, 11}, {1, 12}, {1, 0}, {2, 2}, {2, 0}, {0, 5}, {1, 4}, {1, 11},
      {1, 8}, {1, 25}, {2, 0}, {3, 2}, {3, 0}};
  std::string s;
  // Selector 3 means kDigitos, which is not in tablas, so it is tested before indexing.
  for (const auto& p : kPiezas) s += p[0] == 3 ? kDigitos[p[1]] : tablas[p[0]][p[1]];
  // The remainder of a negative year is negative; adding 100 keeps yy within 0..99, so -1 gives 99
  // and 2005 gives "05".
  const int yy = (year % 100 + 100) % 100;
  s += kDigitos[yy / 10];
  s += kDigitos[yy % 10];
  return s;
}
