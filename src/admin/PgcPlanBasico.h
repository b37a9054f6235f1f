#pragma once
// A small chart of accounts for the lookup: the nine groups of the general
// chart and a few subgroups and accounts, in short wording of our own,
// enough to try the dialog. Written as "bin/pgc" by tools/producto.
//
// Structure (ours; the lookup reads only the first three by name):
//   CUENTA C 12   the code of a group, subgroup or account
//   NOMBRE C 80   its name
//   TEXTO  M 10   its explanation (FPT memo)

#include <string>

// Writes the chart as `fichero` (".dbf" and ".fpt"), replacing one there:
// it is built aside and moved in, memo first, so a killed writer leaves the
// old chart, the new one, or no table at all, never a part of one.
void escribePlanPgcBasico(const std::string& fichero);
