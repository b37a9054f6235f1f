#include "platform/dbf/TableNames.h"

#include <sys/stat.h>

#include "platform/dbf/DbfTable.h"
#include "platform/dbf/Journal.h"
#include "platform/dbf/JournalNames.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/dbf/KeySorter.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace dbf {

namespace {

// A work folder's name: PREFIX "." and what its maker adds.
bool inWorkFolder(const std::string& resolved) {
  const std::string work = std::string(os::kWorkFolderPrefix) + ".", sort = std::string(kSortFolderPrefix) + ".";
  std::size_t start = 0;
  while (start < resolved.size()) {
    std::size_t end = resolved.find('/', start);
    if (end == std::string::npos) end = resolved.size();
    const std::string_view name(resolved.data() + start, end - start);
    if (name.starts_with(work) || name.starts_with(sort)) return true;
    start = end + 1;
  }
  return false;
}

// The names of the file `st` that the table's own units keep in their work
// folders (Journal::keepFolderPrefix): a unit a kill cut short, or one
// killed once it had ended, leaves the old file's second name there until
// the table's next open or replacement rolls it back or sweeps it.
nlink_t keptLinks(const std::string& dbfPath, const struct stat& st) {
  const std::string journal = Journal::pathFor(dbfPath);
  const std::string folder = os::parentDir(journal), prefix = Journal::keepFolderPrefix(journal) + ".";
  nlink_t kept = 0;
  for (const std::string& name : os::entryNames(folder.empty() ? std::string(".") : folder)) {
    if (!name.starts_with(prefix)) continue;
    const std::string keep = os::join(folder, name);
    for (const std::string& inside : os::entryNames(keep)) {
      struct stat k {};
      if (os::lstatOf(os::join(keep, inside), k) == 0 && k.st_dev == st.st_dev && k.st_ino == st.st_ino) ++kept;
    }
  }
  return kept;
}

bool isFile(const std::string& path) {
  struct stat st {};
  return os::statOf(path, st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string reservedOutputCause(const std::string& path) {
  const std::string resolved = os::resolve(path);
  const std::string name = os::fileName(resolved);
  if (os::wildcardMatch("*.vrj", name)) return "es el diario de cambios de una tabla";
  if (os::wildcardMatch("*.vrj.*.tmp", name) || os::wildcardMatch("*.vrg", name) || inWorkFolder(resolved))
    return "el programa reserva ese nombre para sus ficheros de trabajo";
  return {};
}

std::vector<std::string> filesOfTableAt(const std::string& path) {
  const std::string resolved = os::resolve(path);
  const std::string ext = Upper(os::extension(resolved));
  if (ext != ".DBF" && ext != ".FPT" && ext != ".CDX") return {};
  const std::string table = DbfTable::pathOf(os::changeExtension(resolved, ".dbf"));
  if (!isFile(table)) return {};
  std::vector<std::string> files{table};
  for (const std::string& part : {TableFiles::memoPath(table), TableFiles::indexPath(table)})
    if (isFile(part)) files.push_back(part);
  return files;
}

std::string tableFileCause(const std::string& path) {
  const std::vector<std::string> files = filesOfTableAt(path);
  return files.empty() ? std::string() : "es un fichero de la tabla " + os::fileName(files.front());
}

bool journalNameTaken(const std::string& dbfPath) {
  return journal::whatIsAt(Journal::pathFor(dbfPath)) != journal::NameHolds::Nothing;
}

std::string unusableJournalCause(const std::string& dbfPath) {
  if (!journalNameTaken(dbfPath)) return {};
  const bool tableThere = journal::whatIsAt(dbfPath) == journal::NameHolds::File;
  try {
    // What no open could ever take (anything but a file, the user's file),
    // told without opening what could block; of a new table, that alone.
    checkJournalOfTable(dbfPath, tableThere);
    if (!tableThere) return {};
    // Read under the table's lock, as recovery reads it, and left alone.
    if (resolveJournal(dbfPath, JournalDecision::Inspect).onOpen != JournalResolution::OnOpen::Refuse) return {};
    // Recovery refuses such a file before it touches any, in the words an
    // open of the table uses. A journal whose header was never finished,
    // which Inspect counts among them, it removes instead, as the
    // replacement would first.
    recoverJournal(dbfPath);
  } catch (const Error& e) {
    if (e.SUBCODE == kJournalDamaged || e.SUBCODE == kJournalChanged) return e.DESCRIPTION;
  }
  return {};
}

std::string hardLinkedTableCause(const std::string& dbfPath) {
  // The parts a replacement puts under its journal: the table and its index.
  for (const std::string& part : {dbfPath, TableFiles::indexPath(dbfPath)}) {
    struct stat st {};
    if (os::statOf(part, st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1 + keptLinks(dbfPath, st))
      return os::fileName(part) + " tiene más de un nombre en el disco (enlaces duros), y una tabla así no se "
                                  "sustituye: ponga una copia del fichero en lugar de cada enlace";
  }
  return {};
}

}  // namespace dbf
