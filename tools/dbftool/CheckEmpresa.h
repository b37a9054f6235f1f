#pragma once
// `dbftool check FOLDER` on a company folder: every table of the catalogue
// found there (the report-format tables included) against its tags, its
// catalogue structure and its catalogue orders (each order the index lacks
// is named), then the journal (ledger/ComprobacionDiario.h). Reads only. Kept apart from
// dbftool_core, which knows nothing of the system's tables: main() installs
// it with setFolderCheck.

#include <iosfwd>
#include <string>

namespace dbftool {

// 0 clean, 1 findings, 2 unfinished: a table that another program holds is
// named and passed over, and the others are checked. A table that cannot be
// opened for another reason (a damaged header) is a finding that names it.
// Error when a table that opened cannot be read.
int checkEmpresa(const std::string& folder, std::ostream& out);

}  // namespace dbftool
