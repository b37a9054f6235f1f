#pragma once
// The table tool's commands, apart from main() so tests can run them:
// struct, records, keys, tags, create, load, reindex, check (a table, or a
// company folder), journal (a hot rollback journal, and the decision on a
// damaged one). Output goes to
// `out` (UTF-8), messages to `err`. Exit codes: 0 done (for check: clean),
// 1 check found faults, 2 error (bad arguments, a missing or damaged file).

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dbftool {

// What `check` does with a folder (a company's): installed by main(), so
// that this library stays apart from the system's tables. Without one, a
// folder is an error.
using FolderCheck = std::function<int(const std::string& folder, std::ostream& out)>;
void setFolderCheck(FolderCheck check);

// args without the program name.
int runDbfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace dbftool
