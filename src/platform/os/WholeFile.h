#pragma once
// A small file replaced whole from bytes in memory (settings, a note of
// work under way, a picture): a reader finds its old bytes or its new ones,
// never a mix and never half of either, and a process killed at any point
// leaves no scratch file that no run removes. It goes the one way of
// Replacement.h: the file taken first (refused where another open holds
// it in any mode), the bytes written and synced in a work folder beside
// it, renamed over it, both folders synced.

#include <string>
#include <string_view>

namespace os {

// Puts `bytes` in the file `path` (found without regard to letter case;
// made, as spelled, when missing). Throws Error (FUNCSYM funcSym, or the
// file operation's; FILENAME `path` as given) with the OSCODE of the
// failure, EG_SHARED with OSCODE 32 where another open holds the file:
// the file is then as it was, and nothing is left beside it.
// A failure of the rename itself is EG_WRITE "Error al escribir el fichero".
void replaceWhole(const std::string& path, std::string_view bytes, const std::string& funcSym);

}  // namespace os
