#pragma once
// What stands at a name the data layer reaches by itself rather than one
// the user gave: a table's journal, a member or kept file its journal
// names, a group's master, a unit's scratch journal. Whoever may write the
// folder (another account's, a folder a group shares) can put anything
// there: a link, a folder, a FIFO (whose open would wait for a writer), a
// socket, a device. Each is told here without opening it and without
// following a link, so a look never blocks nor leads elsewhere; the open
// that follows still refuses a link at the name (os::OpenOptions::noFollow).
// Stateless.

#include <string>

namespace dbf::journal {

enum class NameHolds { Nothing, File, Folder, Link, Other };
NameHolds whatIsAt(const std::string& path);

// What stands at `path` (neither nothing nor a file), as the end of a
// sentence about that name: "es una carpeta, no un fichero", "es una FIFO,
// no un fichero", "es un enlace simbólico"...
std::string notAFileWords(const std::string& path);

}  // namespace dbf::journal
