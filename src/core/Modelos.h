#pragma once
// The writer of the product's "Modelos" folder: an empty copy of every
// company table, which the registry copies into a company folder when a
// table is missing. Shared by tools/modelos and the test fixtures, so both
// write the same files.

#include <string>
#include <vector>

// Writes into `carpeta` (made when missing) every slot table of SERVIDORES
// whose class has a catalogue row, empty, under the slot's file name: the
// .dbf marked ANSI, its .fpt when it has memos, its .cdx with the tags of
// AORDENES in order (none for a table without orders). Existing files of
// those names are replaced. Returns the base names written, in slot order.
// Throws Error (a table in use, no room, no ANSI setting).
std::vector<std::string> escribeModelos(const std::string& carpeta);
