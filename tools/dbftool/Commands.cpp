/*
 * Runs one dbftool command on a table, or on a folder for check, and turns the outcome into an
 * exit code. runDbfTool checks the arguments and hands over to one cmd function, which opens what
 * it needs, writes its result to out and returns 0 or 1. Failures travel as exceptions to the
 * handlers at the end of runDbfTool, which write to err and give 2. The only state kept between
 * calls is the folder check, which must be installed with setFolderCheck before a folder can be
 * checked.
 */
#include "Commands.h"

#include <cctype>
#include <fstream>
#include <ostream>
#include <sstream>

#include "Json.h"
#include "OrderTools.h"
#include "TableText.h"
#include "platform/dbf/CdxCursor.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/os/FailureCause.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace dbftool {

namespace {

// kFaults means that the command ran and found something wrong; kError covers wrong usage and any
// exception caught in runDbfTool.
constexpr int kOk = 0, kFaults = 1, kError = 2;
constexpr std::size_t kFaultLines = 1000;  // more would drown the summary

const char* const kUsage =
    "usage: dbftool COMMAND FILE ...\n"
    "  struct FILE [--tsv]              fields of the table (JSON, as create reads it)\n"
    "  records FILE [--json|--tsv]      every record with its deleted flag and memos\n"
    "  keys FILE TAG                    a tag's keys with record numbers, in index order\n"
    "  tags FILE                        tags in file order (JSON, as reindex --orders reads it)\n"
    "  create FILE STRUCT.json          a new table from a structure (and orders)\n"
    "  load FILE DATA.json|DATA.tsv     append records, keeping the orders\n"
    "  reindex FILE [--orders ORDERS.json]  rebuild the orders (without a list: those the index still holds)\n"
    "  check FILE                       every tag against its records and its sibling links (exit 1 on faults)\n"
    "  check FOLDER                     a company: every table against its tags and its catalogue structure,\n"
    "                                   then the journal (exit 1 on findings)\n"
    "  journal FILE                     the table's hot rollback journal, if any (exit 1 when it is damaged)\n"
    "  journal FILE --undo|--discard    decide on it: roll back what it still proves and keep the rest as\n"
    "                                   it is, or keep the table as it is, the unfinished changes in it;\n"
    "                                   copies of every file first\n";

// Built on first use and empty until setFolderCheck fills it, so callers must test it before
// calling it.
FolderCheck& folderCheck() {
  static FolderCheck check;
  return check;
}

// Compares in lower case, so "DIARIO.CDX" counts too. The cast to unsigned char is needed because
// tolower is undefined for negative values, which a plain char above 127 may give.
bool isCdxName(const std::string& path) {
  std::string ext = os::extension(path);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".cdx";
}

// A wrong command line, thrown to runDbfTool, which prints the text, if any, and then the usage.
// An empty text gives the usage alone.
struct UsageError {
  std::string text;
};

// Reads in binary so that the bytes arrive unchanged. The file is opened under its resolved path,
// but the error names the path the user gave.
std::string readFile(const std::string& path) {
  const std::string real = os::resolve(path);
  std::ifstream in(real, std::ios::binary);
  if (!in) throw Error(EG_OPEN, "dbftool", "cannot read the file", path, 2);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The server's index; Error when the table has none.
dbf::CdxFile& requireIndex(const DBSERVER& server) {
  // The reference returned belongs to the server and must not outlive it.
  if (!server.indexFile()) throw Error(EG_OPEN, "dbftool", "the table has no index file", server.indexPath(), 2);
  return *server.indexFile();
}

int cmdStruct(const std::string& file, bool tsv, std::ostream& out) {
  DbfTable t(file, TableOptions{ShareMode::Shared, true});
  if (!tsv) {
    out << structureJson(t).dump() << '\n';
    return kOk;
  }
  // Fields are numbered from 1, so the loop includes FCOUNT itself.
  for (int i = 1; i <= t.FCOUNT(); ++i) {
    const FieldDef& f = t.fieldDef(i);
    out << f.name << '\t' << f.type << '\t' << f.length << '\t' << f.decimals << '\n';
  }
  return kOk;
}

int cmdRecords(const std::string& file, bool tsv, std::ostream& out) {
  DbfTable t(file, TableOptions{ShareMode::Shared, true});
  if (tsv) writeRecordsTsv(t, out);
  else writeRecordsJson(t, out);
  return kOk;
}

// Walks the tag with a cursor rather than the records, which is what gives index order. An unknown
// tag is an error with exit 2, whereas a tag without keys prints nothing and gives 0.
int cmdKeys(const std::string& file, const std::string& tagName, std::ostream& out) {
  const DBSERVER server(file, DBSERVER::Share::Shared, true);
  dbf::CdxFile& cdx = requireIndex(server);
  dbf::CdxTag* tag = cdx.findTag(tagName);
  if (!tag) throw Error(EG_ARG, "dbftool", "no tag " + tagName + " in the index", cdx.fileName());
  dbf::CdxCursor c(*tag);
  std::string line;
  for (bool on = c.goTop(); on; on = c.next()) {
    line = std::to_string(c.recno());
    line += '\t';
    line += tsvEscape(readableKey(c.key(), tag->info().keyType, server.table().codePage()));
    line += '\n';
    out << line;
  }
  return kOk;
}

// Builds the list by hand to put one order on each line. A table without an index prints "[]", a
// valid empty list.
int cmdTags(const std::string& file, std::ostream& out) {
  const DBSERVER server(file, DBSERVER::Share::Shared, true);
  std::string s = "[";
  if (server.indexFile()) {
    const Json list = ordersJson(*server.indexFile());
    for (std::size_t i = 0; i < list.items().size(); ++i) {
      s += i ? ",\n" : "\n";
      list.items()[i].dumpTo(s);
    }
    s += '\n';
  }
  s += "]\n";
  out << s;
  return kOk;
}

// The structure file may be a bare list of fields or an object with "fields" and, optionally,
// "orders". fields points into doc, so doc must live until readStructure is done.
int cmdCreate(const std::string& file, const std::string& structFile, std::ostream& out) {
  const Json doc = Json::parse(readFile(structFile));
  const Json* fields = &doc;
  std::vector<OrderDef> orders;
  if (doc.kind() == Json::Kind::Object) {
    fields = doc.find("fields");
    if (!fields) throw Error(EG_DATATYPE, "dbftool", "structure: \"fields\" expected", structFile);
    if (const Json* o = doc.find("orders")) orders = readOrders(*o);
  }
  const auto defs = readStructure(*fields);
  // With its orders in one step: a refusal leaves the old table and index as they were.
  if (orders.empty()) DBSERVER::DBCREATE(file, defs);
  else DBSERVER::DBCREATE(file, defs, orders, [&](const DbfTable& t) { validateOrders(t, orders); });
  out << "created " << file << ": " << defs.size() << " fields, " << orders.size() << " orders\n";
  return kOk;
}

// Goes through the data twice, first to check and then to append, with the table held exclusively
// from before the check until the end, so no other program can change it in between.
int cmdLoad(const std::string& file, const std::string& dataFile, std::ostream& out) {
  const std::string text = readFile(dataFile);
  std::size_t p = 0;
  while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
  // The first character that is not a space decides the format, whatever the file's extension: "["
  // is JSON, anything else TSV. An empty file is taken as TSV.
  const bool json = p < text.size() && text[p] == '[';
  auto eachRow = [&](const RowVisitor& visit) {
    if (json) forEachJsonRow(text, visit);
    else forEachTsvRow(text, visit);
  };
  DBSERVER server(file, DBSERVER::Share::Exclusive);
  // Every row is checked before the first is written: bad data changes nothing.
  std::size_t rows = 0;
  eachRow([&](const DataRow& row, std::size_t n) {
    prepareRow(server.table(), row, n);
    // Keeps the number of the last row visited for the final message; with no rows it stays 0.
    rows = n;
  });
  // All rows or none: a failure on the way (a full disk) takes back what
  // was appended, so a rerun does not duplicate rows.
  try {
    // Each row is prepared again instead of being kept from the first pass, so the prepared rows
    // never pile up in memory.
    eachRow([&](const DataRow& row, std::size_t n) { appendRow(server, prepareRow(server.table(), row, n)); });
    // A COMMIT that returns false is made an exception, so that it takes the same way back as a
    // failed append.
    if (!server.COMMIT()) throw Error(EG_WRITE, "dbftool", "the records could not be written", file);
  } catch (...) {
    try {
      server.rollbackUnit();
    } catch (const Error&) {
      // The journal left beside the table rolls it back at the next open.
    }
    // Rethrows the failure that stopped the load, not one from the rollback, so the user sees the
    // first cause.
    throw;
  }
  server.CLOSE();
  out << rows << " records appended to " << file << '\n';
  return kOk;
}

// With a list, the orders come from the file and an index need not exist; without one, they are
// salvaged from the present index, which therefore must.
int cmdReindex(const std::string& file, const std::string& ordersFile, std::ostream& out) {
  std::vector<OrderDef> orders;
  if (!ordersFile.empty()) {
    orders = readOrders(Json::parse(readFile(ordersFile)));
  } else {
    std::string cdx;
    {
      // The inner block closes the table before its index is salvaged and rebuilt.
      const DbfTable t(file, TableOptions{ShareMode::Shared, true});  // the table must read
      cdx = os::resolve(os::changeExtension(t.FILESPEC(), ".cdx"));
    }
    if (!os::exists(cdx)) throw Error(EG_OPEN, "dbftool", "the table has no index file", cdx, 2);
    orders = salvageOrders(cdx, file);
  }
  rebuildOrders(file, orders);
  // Opened again after the rebuild to read the record count for the message.
  const DbfTable t(file, TableOptions{ShareMode::Shared, true});
  out << "rebuilt " << orders.size() << " orders of " << file << " (" << t.RECCOUNT() << " records)\n";
  return kOk;
}

int cmdCheck(const std::string& file, std::ostream& out) {
  // Opened first: a journal left by a crash is rolled back before the
  // files are measured.
  DBSERVER server(file, DBSERVER::Share::Shared, true);
  // A wrong record count is reported at once but does not stop the check: the tags are still
  // compared, and the exit code is 1 even when they agree.
  const std::string countFault = recordCountFault(server.FILESPEC());
  if (!countFault.empty()) out << countFault << '\n';
  if (!server.indexFile()) {
    // The low bit of the header flags marks a table that has an index file. With it set and no
    // index found, the check cannot be made and ends in exit 2; with it clear, having no index is
    // normal.
    if (server.table().headerFlags() & 0x01)
      throw Error(EG_OPEN, "dbftool", "the table's index file is missing", server.indexPath(), 2);
    if (!countFault.empty()) return kFaults;
    out << "no index: nothing to check\n";
    return kOk;
  }
  const auto faults = checkOrders(server);
  // With 1250 faults this prints the first 1000 and then "... and 250 more".
  for (std::size_t i = 0; i < faults.size() && i < kFaultLines; ++i) out << faults[i].text() << '\n';
  if (faults.size() > kFaultLines) out << "... and " << faults.size() - kFaultLines << " more\n";
  if (faults.empty() && countFault.empty()) {
    out << "clean: " << server.indexFile()->tagCount() << " tags, " << server.RECCOUNT() << " records\n";
    return kOk;
  }
  if (!faults.empty())
    out << faults.size() << " faults; rebuild the orders with: dbftool reindex " << file << '\n';
  return kFaults;
}

// Without a flag it only inspects and reports. Any text but the two flags also counts as
// inspection, so runDbfTool must refuse unknown ones first.
int cmdJournal(const std::string& file, const std::string& flag, std::ostream& out) {
  const dbf::JournalDecision decision = flag == "--undo"      ? dbf::JournalDecision::UndoProven
                                        : flag == "--discard" ? dbf::JournalDecision::Discard
                                                              : dbf::JournalDecision::Inspect;
  const dbf::JournalResolution r = dbf::resolveJournal(file, decision);
  if (!r.found) {
    out << "no journal: nothing to decide\n";
    return kOk;
  }
  std::string state = "hot journal with " + std::to_string(r.blocks) + " old blocks";
  if (r.damaged)
    state += ", damaged at byte " + std::to_string(r.damagedAt) + " where the table may depend on it (" +
             std::to_string(r.skippedBytes) + " bytes prove nothing)";
  else if (r.tornTail)
    state += ", torn at byte " + std::to_string(r.damagedAt) + " past its last sync point";
  if (r.groupCommitted) state += "; its group committed, so there is nothing to undo";
  out << state << '\n';
  // The exit code tells what the next open will do: 0 when it settles the journal by itself, 1
  // when it will be refused and the user has to decide.
  if (decision == dbf::JournalDecision::Inspect) {
    using OnOpen = dbf::JournalResolution::OnOpen;
    if (r.onOpen == OnOpen::RollBack) {
      out << "opening the table rolls it back to its last commit\n";
      return kOk;
    }
    if (r.onOpen == OnOpen::Discard) {
      out << "opening the table removes the journal and leaves the table as it is\n";
      return kOk;
    }
    // changed is shown as what differs since the crash. In that case only --discard is offered,
    // not --undo.
    if (!r.changed.empty()) {
      out << "opening the table is refused: changed since the crash (" << r.changed << ")\n"
          << "put back a copy of the folder made right after the crash, or decide with: dbftool journal " << file
          << " --discard\n"
          << "(--discard keeps the unfinished changes in the table; rebuild its orders after it with: dbftool reindex "
          << file << ")\n";
      return kFaults;
    }
    out << "opening the table is refused\ndecide with: dbftool journal " << file << " --undo (or --discard)\n";
    return kFaults;
  }
  for (const std::string& c : r.copies) out << "copy: " << c << '\n';
  // Tested before the decision: when the group committed, both --undo and --discard end here with
  // the same message.
  if (r.groupCommitted) {
    out << "removed the journal: the table stays as its group committed it\n";
  } else if (decision == dbf::JournalDecision::UndoProven) {
    out << "rolled back " << r.blocks << " old blocks; what the journal no longer proves stays as it was\n";
  } else {
    out << "removed the journal: the table keeps the unfinished changes\n"
        << "rebuild its orders with: dbftool reindex " << file << "\n";
    // Returns early because this case has its own advice, to rebuild the orders outright, in place
    // of the check suggested below.
    return kOk;
  }
  out << "check the table with: dbftool check " << file << " (and rebuild its orders with dbftool reindex "
      << file << " when it finds faults)\n";
  return kOk;
}

}  // namespace

// Replaces any check installed before; an empty one makes folders refused again.
void setFolderCheck(FolderCheck check) { folderCheck() = std::move(check); }

// args starts at the command, without the program's name. Each command returns its own code from
// inside the try; whatever is caught falls through to kError at the end.
int runDbfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    // Every command needs a file, so this one test makes args[0], args[1] and the start of rest
    // valid for all the code below, the handlers included.
    if (args.size() < 2) throw UsageError{""};
    const std::string& cmd = args[0];
    const std::string& file = args[1];
    std::vector<std::string> rest(args.begin() + 2, args.end());
    auto noMore = [&](std::size_t allowed) {
      if (rest.size() > allowed) throw UsageError{"too many arguments for " + cmd};
    };
    // True only when the flag is the single extra argument, so "struct FILE --tsv --json" is
    // refused.
    auto flag = [&](const std::string& a) { return rest.size() == 1 && rest[0] == a; };
    if (cmd == "struct") {
      if (!rest.empty() && !flag("--tsv") && !flag("--json")) throw UsageError{"struct takes --tsv or --json"};
      return cmdStruct(file, flag("--tsv"), out);
    }
    if (cmd == "records") {
      if (!rest.empty() && !flag("--tsv") && !flag("--json")) throw UsageError{"records takes --tsv or --json"};
      return cmdRecords(file, flag("--tsv"), out);
    }
    if (cmd == "keys") {
      if (rest.size() != 1) throw UsageError{"keys needs FILE and TAG"};
      return cmdKeys(file, rest[0], out);
    }
    if (cmd == "tags") {
      noMore(0);
      return cmdTags(file, out);
    }
    if (cmd == "create") {
      if (rest.size() != 1) throw UsageError{"create needs FILE and STRUCT.json"};
      return cmdCreate(file, rest[0], out);
    }
    if (cmd == "load") {
      if (rest.size() != 1) throw UsageError{"load needs FILE and a data file"};
      return cmdLoad(file, rest[0], out);
    }
    if (cmd == "reindex") {
      // "--orders" without its file is refused here, so rest[1] exists whenever rest is not empty.
      if (!rest.empty() && !(rest.size() == 2 && rest[0] == "--orders")) throw UsageError{"reindex takes --orders ORDERS.json"};
      return cmdReindex(file, rest.empty() ? std::string() : rest[1], out);
    }
    if (cmd == "journal") {
      if (!rest.empty() && !flag("--undo") && !flag("--discard")) throw UsageError{"journal takes --undo or --discard"};
      return cmdJournal(file, rest.empty() ? std::string() : rest[0], out);
    }
    if (cmd == "check") {
      noMore(0);
      // The kind of path chooses the check: a folder goes to the installed one, whose exit code is
      // passed on as it is, and anything else to cmdCheck.
      if (os::isDirectory(file)) {
        if (!folderCheck()) throw UsageError{"this build checks no folders"};
        return folderCheck()(file, out);
      }
      return cmdCheck(file, out);
    }
    throw UsageError{"unknown command " + cmd};
  } catch (const UsageError& u) {
    if (!u.text.empty()) err << "dbftool: " << u.text << '\n';
    err << kUsage;
  } catch (const Error& e) {
    // With no system code the program's own text is enough, and it goes out on one line.
    if (e.OSCODE == 0) {
      err << "dbftool: " << e.fullText() << '\n';
    } else {
      // A failure of the system: the file or folder the user knows and the
      // cause in words, then the codes, for whoever reads the detail.
      Error detail = e;
      detail.FILENAME = os::visiblePath(os::shownPath(e.FILENAME));
      err << "dbftool: " << os::failureSentence(e) << "\ndbftool: (" << detail.fullText() << ")\n";
    }
    // Added after the error itself when the damaged file is an index. The advice includes
    // --orders, so the rebuild takes its orders from a list and not from the damaged index.
    if (e.GENCODE == EG_CORRUPTION && !e.FILENAME.empty() && isCdxName(e.FILENAME))
      err << "dbftool: the index is damaged; rebuild it with: dbftool reindex " << args[1]
          << " --orders ORDERS.json\n";
  } catch (const std::exception& e) {
    err << "dbftool: " << e.what() << '\n';
  }
  return kError;
}

}  // namespace dbftool
