#pragma once
// `dbftool check FOLDER` on a company folder: every table of the catalogue
// found there against its tags and its catalogue structure, then the
// journal (ledger/ComprobacionDiario.h). Reads only. Kept apart from
// dbftool_core, which knows nothing of the system's tables: main() installs
// it with setFolderCheck.

#include <iosfwd>
#include <string>

namespace dbftool {

// 0 clean, 1 findings, 2 unfinished: a table that another program holds is
// named and passed over, and the others are checked; Error when a table
// cannot be read for another reason.
int checkEmpresa(const std::string& folder, std::ostream& out);

}  // namespace dbftool
