#pragma once
// A small file of the program's own (settings, a note of work under way)
// replaced whole: a reader finds its old bytes or its new ones, never a mix
// and never half of either, and a process killed at any point leaves no
// scratch file that no run removes. The new bytes are written in a work
// folder beside the file (ScratchFolder.h), synced, renamed over the file,
// both folders synced, and the work folder goes, its marker last. What a
// killed writer left goes with the next replacement in that folder, or
// with any sweep of it.

#include <string>
#include <string_view>

namespace os {

// Puts `bytes` in the file `path` (found without regard to letter case;
// made, as spelled, when missing). Throws Error (FUNCSYM funcSym, or the
// file operation's; FILENAME `path` as given) with the OSCODE of the
// failure: the file is then as it was, and nothing is left beside it.
// A failure of the rename itself is EG_WRITE "Error al escribir el fichero".
void replaceWhole(const std::string& path, std::string_view bytes, const std::string& funcSym);

}  // namespace os
