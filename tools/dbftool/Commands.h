#pragma once
// The table tool's commands, apart from main() so tests can run them:
// struct, records, keys, tags, create, load, reindex, check. Output goes to
// `out` (UTF-8), messages to `err`. Exit codes: 0 done (for check: clean),
// 1 check found faults, 2 error (bad arguments, a missing or damaged file).

#include <iosfwd>
#include <string>
#include <vector>

namespace dbftool {

// args without the program name.
int runDbfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace dbftool
