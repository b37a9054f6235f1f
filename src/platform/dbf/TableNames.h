#pragma once
// The names that belong to the tables, for a program that writes a file a
// user names (a PDF, an export, a picture): a table's rollback journal and
// the names the data layer gives its own scratch files are no output's,
// and no file of a table is an output's that is not that table's whole
// replacement (TableFiles.h): written over one of its files, a PDF or a
// text leaves a table that no xBase program opens. Stateless.

#include <string>
#include <vector>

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

// Why an output that is not the table's replacement (a PDF, a text, a
// picture; a DBF export named onto a table's memo file or index) may not be
// written at `path`, as the end of a sentence: "es un fichero de la tabla
// Cuentas.dbf" where `path` names one of the files of a table as
// filesOfTableAt finds them. Empty otherwise.
std::string tableFileCause(const std::string& path);

// Whether anything stands at the name of the journal of the table at
// `dbfPath` (as DbfTable::pathOf gives it), a link to nowhere included:
// a new table made there is the table's replacement, which judges it
// (unusableJournalCause, then the take of the table).
bool journalNameTaken(const std::string& dbfPath);

// Why the table at `dbfPath` (as DbfTable::pathOf gives it) cannot be
// replaced, or made where none is, now: what stands at its journal's name
// is one that opening the table refuses (anything but a file, the user's
// file, a damaged journal, a journal whose table was changed since), said
// in the words an open of the table uses. Nothing is changed, and nothing
// is opened that could block. Empty otherwise, and when another process
// has the table or its journal (the take of the table then says so).
std::string unusableJournalCause(const std::string& dbfPath);

// Why the table at `dbfPath` (as DbfTable::pathOf gives it) cannot be
// replaced: its file or index has another name on the disk (a hard link),
// which its journal could not follow. Empty otherwise.
std::string hardLinkedTableCause(const std::string& dbfPath);

}  // namespace dbf
