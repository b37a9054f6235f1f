#pragma once
// "impre.dat", the saved print positions and fonts in the shared folder
// (GDIRCOMUN), the starting point of every print job of every company: the
// "Ajustes" page loads it at each job's setup and writes it on "Guardar
// como configuración por defecto"; the last save wins.
//
// Layout (do not change: other copies of the program read it). Text in
// Windows-1252, two lines joined by CR LF, none after the second; items
// joined by "·" (byte 0xB7):
//   line 1  five position items, in APOSICIONES order, 8 characters each:
//             1     horizontal "I", "C" or "D"
//             2     vertical "P" or "F"
//             3-5   row, right-aligned with blanks in front
//             6-8   margin, the same way
//   line 2  four font items, in AFONTSACT order, one of two forms:
//             stock  1-2  stock number right-aligned ( 0 to 15)
//                    3-5  "S" or "N": bold, italic, underline
//             named  1    "C"
//                    2-4  points right-aligned
//                    5-7  "S" or "N": bold, italic, underline
//                    8-   face name, to the end of the item
// The defaults, 69 bytes:
//   CP  2  0·CP  5  0·IP  3  0·DP  3  0·CP  7  0\r\n 5NNN· 7SNN· 3NNN· 3SNN
//
// Rows, margins and points are kept within 0 to 999 both ways, so that each
// fits its three characters; a stock number outside 0 to 15 (it names no
// stock font) is written and read as that slot's default font; a "·" or a
// CR LF inside a face name is written as a blank. Reading treats the file as
// foreign: an item that is missing, or that cannot be read whole as written
// above (a code not listed, a number field that is not blanks and digits,
// a style letter that is not "S" or "N", a named font without a face),
// takes its slot's default, so a damaged file prints as a missing one
// would; nothing after a position's eighth character or a stock font's
// fifth is looked at. A value read keeps its meaning.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Error.h"
#include "printing/AjustesImpresion.h"

inline constexpr std::string_view kSeparadorImpreDat = "\u00B7";  // 0xB7 in the file
inline constexpr int kMaxValorImpreDat = 999;
// A file larger than this is no settings file: it reads as the defaults.
inline constexpr std::size_t kMaxBytesImpreDat = 1024 * 1024;

struct ConfiguracionImpresion {
  PosicionesImpresion posiciones = APOSICIONESDEFECTO();
  FuentesImpresion fuentes = AFONTSDEFECTO();
  bool operator==(const ConfiguracionImpresion&) const = default;
};

// GDIRCOMUN + "impre.dat": the existing file whatever its letter case, else
// the name as spelled here.
std::string rutaImpreDat();

// Position n (1-based) of a line's items; the caller checks that there are
// n items. An item that cannot be read gives default position n.
POSICIONIMPRESION LEEPOSICION(const std::vector<std::string>& items, std::size_t n);
// Font n (1-based) of a line's items, as LEEPOSICION: an item beginning with
// "C" is a named font, any other a stock font.
FUENTEIMPRESION LEETIPOLETRA(const std::vector<std::string>& items, std::size_t n);

// The file's bytes for a configuration.
std::string textoImpreDat(const ConfiguracionImpresion& configuracion);
// The configuration a file's bytes hold, with every fallback: no text, or a
// blank one, gives the defaults; missing items take their slot's default
// (too few on line 1; no line 2, or too few on it).
ConfiguracionImpresion leeTextoImpreDat(std::string_view bytes);

// Reads the file; the defaults when it is missing, unreadable or too large.
ConfiguracionImpresion LEEIMPREDAT(const std::string& ruta);
// GUARDAR: replaces the file whole (os::replaceWhole), so the old file stays
// whole until the new one is. On failure nothing is left beside it, the old
// file is as it was, and the error (naming this file) is returned for the
// caller to show; nothing when saved.
std::optional<Error> GRABAIMPREDAT(const std::string& ruta, const ConfiguracionImpresion& configuracion);

// The "Ajustes" page's side of a job's settings: its setup loads the saved
// positions and fonts into them, "Guardar como configuración por defecto"
// saves theirs (GRABAIMPREDAT's result).
void cargaImpreDat(AjustesImpresion& ajustes, const std::string& ruta);
std::optional<Error> GUARDAR(const AjustesImpresion& ajustes, const std::string& ruta);
