#pragma once
// "Calcu.dat", the calculator's state file in the shared folder (GDIRCOMUN),
// one for every company and every calculator: the last one to save wins.
//
// Layout (do not change: other copies of the program read it). Text in
// Windows-1252, lines joined by CR LF, none after the last line:
//   line 1      decimals as an integer text: -1 floating, else 0 to 12
//   line 2      memory: "-", digits, GSIGNODECIMAL and up to 12 decimals,
//               trailing zeros dropped, no thousands signs ("0", "12,5")
//   lines 3-7   formulas F2 to F6, each possibly empty
//   line 8 on   tape rows, oldest first: OPERACION "·" IMPORTE "·" TOTAL, the
//               fields without leading or trailing blanks; "·" is byte 0xB7
// Example, 5 + 3 = from a fresh state:
//   -1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n+·5·5\r\n=·3·8\r\n·8·
//
// Reading treats the file as foreign: fewer than seven lines means "no
// state"; a tape line with fewer separators has blank fields, pieces after
// the third are ignored, and a file larger than kMaxBytes is not read.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FilaTape {
  std::string operacion, importe, total;
  bool operator==(const FilaTape&) const = default;
};

struct EstadoCalculadora {
  int decimales = -1;
  double memoria = 0;
  std::array<std::string, 5> formulas;  // F2 to F6
  std::vector<FilaTape> filas;
};

inline constexpr std::size_t kMaxBytesCalcuDat = 16 * 1024 * 1024;
// A tape line's separator, the middle dot (0xB7 in the file).
inline constexpr std::string_view kSeparadorTape = "\u00B7";

// GDIRCOMUN + "Calcu.dat": the existing file whatever its letter case, else
// the name as spelled here.
std::string rutaCalcuDat();

// The file's bytes for a state.
std::string textoCalcuDat(const EstadoCalculadora& estado);
// The state a file's bytes hold; nothing when they hold fewer than seven
// lines. The decimals are taken as written (any integer; the caller decides
// what it accepts).
std::optional<EstadoCalculadora> leeTextoCalcuDat(std::string_view bytes);

// Reads the file; nothing when it is missing, unreadable, too large or short.
std::optional<EstadoCalculadora> LEECALCUDAT(const std::string& ruta);
// Replaces the file whole (os::replaceWhole), so the old file stays whole
// until the new one is; on failure nothing is left beside it and false is
// returned.
bool GRABACALCUDAT(const std::string& ruta, const EstadoCalculadora& estado);
