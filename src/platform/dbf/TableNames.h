#pragma once
// The names that belong to the tables, for a program that writes a file a
// user names (a PDF, an export, a picture): a table's rollback journal and
// the names the data layer gives its own scratch files are no output's,
// and an output onto one file of a table takes all of that table's files
// first, as a replacement of the table does (TableFiles.h), so that it is
// refused while another program has the table open. Stateless.

#include <string>
#include <vector>

namespace os {
class TakenTargets;
}
class Error;

namespace dbf {

// Why no output may be written at `path` (found without regard to letter
// case), as the end of a sentence ("No se puede grabar el fichero X: es el
// diario de cambios de una tabla"): a table's rollback journal (".vrj"),
// a unit's scratch journal, a group's master record (".vrg"), or a name
// inside or of a work folder of the data layer's. Empty otherwise.
std::string reservedOutputCause(const std::string& path);

// The files of the table that `path` names one of (its .dbf, .fpt or .cdx,
// the table's .dbf being there): those that are there, resolved. Empty
// when `path` names no file of a table.
std::vector<std::string> filesOfTableAt(const std::string& path);

// Takes into `taken` every file of the table that `path` names one of.
// Throws Error as TakenTargets::take does, FILENAME the file that refused.
void takeTableAt(const std::string& path, os::TakenTargets& taken, const std::string& funcSym);

// The cause of a refused take of `path` (the end of a sentence), naming the
// table's other file when another program holds that one.
std::string takeRefusalCause(const Error& e, const std::string& path);

// Why the table at `dbfPath` (as DbfTable::pathOf gives it) cannot be
// replaced: its file or index has another name on the disk (a hard link),
// which its journal could not follow. Empty otherwise.
std::string hardLinkedTableCause(const std::string& dbfPath);

}  // namespace dbf
