// The user's explicit decision on a hot journal that recovery would not
// take alone (JournalRecovery.h): copies of every file first, then what
// the journal still proves undone, or nothing; the journal goes last, so
// a decision cut short can be taken again.
#include <memory>
#include <vector>

#include "platform/dbf/Journal.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/dbf/JournalNames.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/dbf/JournalRollback.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"

namespace dbf {

using namespace journal;

namespace {

// `from` copied whole to a new file `to`, synced: never through what
// stands at that name.
void copyTo(os::File& from, const std::string& to) {
  os::OpenOptions o = exclusiveWrite();
  o.create = true;
  o.exclusive = true;
  os::File out(to, o, "COPY");
  std::string buf(1u << 20, '\0');
  for (std::uint64_t at = 0;;) {
    const std::size_t got = from.readAt(buf.data(), buf.size(), at);
    if (got == 0) break;
    out.writeAt(buf.data(), got, at);
    at += got;
  }
  out.sync();
}

// Beside the journal, a kept file's too: its work folder is the program's
// and goes with it.
std::string copyName(const std::string& folder, const std::string& path, int n) {
  return os::join(folder, os::fileName(path)) + "." + std::to_string(n) + ".copia";
}

// One number for the copies of all the files, none of them taken yet.
int freeCopyNumber(const std::string& folder, const std::vector<os::File*>& files) {
  for (int n = 1;; ++n) {
    bool free = true;
    for (os::File* f : files)
      if (whatIsAt(copyName(folder, f->path(), n)) != NameHolds::Nothing) free = false;
    if (free) return n;
  }
}

// The member's file must still hold what the journal proves unwritten.
void requireSameFile(const ParsedJournal& j, std::size_t i, os::File& f, const std::string& folder) {
  const std::string why = memberChange(j, i, &f, folder, false);
  if (why.empty()) return;
  const std::string table = j.members[0].present ? j.members[0].name : j.members[i].name;
  Error e(EG_CORRUPTION, "OPEN",
          "El fichero " + j.members[i].name + " ya no es el que guardó el diario de cambios (" + why +
              "): no se ha deshecho nada ni se ha escrito ningún fichero. " + discardAdvice(table),
          f.path());
  e.SUBCODE = kJournalChanged;
  throw e;
}

}  // namespace

JournalResolution resolveJournal(const std::string& tablePath, JournalDecision decision) {
  JournalResolution out;
  const std::string journalPath = Journal::pathFor(tablePath);
  const NameHolds at = whatIsAt(journalPath);
  if (at == NameHolds::Nothing) return out;
  // No journal to decide on, nor anything of the program's to copy or
  // remove: refused in the open's words.
  if (at != NameHolds::File) checkJournalOfTable(tablePath, true);
  const std::string folder = os::parentDir(journalPath);
  // The table's lock first: a live writer holds it (OSCODE 32).
  os::File guard;
  const std::string table = tablePathOf(journalPath);
  if (lockTable(table, guard) == TableLock::Busy)
    throw Error(EG_SHARED, "OPEN", "El fichero lo está usando otro proceso", table, OS_SHARING);
  os::File jf;
  try {
    jf = os::File(journalPath, exclusiveWrite(), "OPEN");
  } catch (const Error& e) {
    if (e.OSCODE == OS_NOTFOUND) return out;  // its unit ended while we waited
    throw;
  }
  if (!os::stillNamed(journalPath, jf))
    throw Error(EG_SHARED, "OPEN", "El fichero lo está usando otro proceso", journalPath, OS_SHARING);
  out.found = true;
  ParsedJournal j = parseJournal(jf, true);
  // What it names that is no file of the table's is neither copied, nor
  // undone, nor removed: it stays as it is, and the journal is damaged.
  const std::vector<ForeignName> foreign = foreignNames(j, folder);
  for (const ForeignName& f : foreign) j.members[f.member].present = false;
  out.damaged = !j.headerOk || (j.damaged && !j.tornTail) || !foreign.empty();
  out.tornTail = j.headerOk && j.damaged && j.tornTail;
  out.damagedAt = j.damagedAt;
  out.blocks = j.blocks.size();
  out.skippedBytes = j.skippedBytes;
  if (!j.groupId.empty()) out.groupCommitted = locateMaster(j, folder).empty();

  // Every file of the table under an exclusive lock before anything is
  // copied, so the copies and the decision see the same bytes.
  std::vector<std::unique_ptr<os::File>> owned(j.members.size()), keeps(j.members.size());
  std::vector<os::File*> files(j.members.size(), nullptr);
  std::vector<os::File*> toCopy{&jf};
  for (std::size_t i = 0; i < j.members.size(); ++i) {
    const ParsedMember& m = j.members[i];
    if (!m.present) continue;
    const std::string path = os::join(folder, m.name);
    if (guard.isOpen() && m.name == os::fileName(guard.path())) {
      files[i] = &guard;
      toCopy.push_back(files[i]);
    } else if (whatIsAt(path) == NameHolds::File) {
      owned[i] = std::make_unique<os::File>(path, exclusiveWrite(), "OPEN");
      files[i] = owned[i].get();
      toCopy.push_back(files[i]);
    }
    const std::string keep = m.kept ? os::join(folder, m.keepName) : std::string();
    if (!keep.empty() && whatIsAt(keep) == NameHolds::File) {
      os::OpenOptions o;
      o.noFollow = true;
      keeps[i] = std::make_unique<os::File>(keep, o, "OPEN");
      const os::FileStamp k = keeps[i]->stamp();
      if (files[i] && files[i]->stamp().inode == k.inode && files[i]->stamp().device == k.device) keeps[i].reset();
      else toCopy.push_back(keeps[i].get());
    }
  }
  // A header that names nothing: the table's usual files are copied.
  std::vector<std::unique_ptr<os::File>> guessed;
  if (!j.headerOk)
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
      const std::string path = os::resolve(os::changeExtension(journalPath, ext));
      if (guard.isOpen() && path == guard.path()) {
        toCopy.push_back(&guard);
        continue;
      }
      if (whatIsAt(path) != NameHolds::File) continue;
      guessed.push_back(std::make_unique<os::File>(path, exclusiveWrite(), "OPEN"));
      toCopy.push_back(guessed.back().get());
    }
  if (out.damaged) {
    out.onOpen = JournalResolution::OnOpen::Refuse;
  } else if (out.groupCommitted) {
    out.onOpen = JournalResolution::OnOpen::Discard;
  } else {
    const bool trustSizes = j.bootId == bootId() && !j.tornTail;
    for (std::size_t i = 0; i < j.members.size() && out.changed.empty(); ++i)
      out.changed = memberChange(j, i, files[i], folder, trustSizes);
    if (!out.changed.empty()) out.onOpen = JournalResolution::OnOpen::Refuse;
  }
  if (decision == JournalDecision::Inspect) return out;

  // Decided before anything is written: a refused undo leaves no copies.
  const bool undo = decision == JournalDecision::UndoProven && j.headerOk && !out.groupCommitted;
  if (undo)
    for (std::size_t i = 0; i < j.members.size(); ++i)
      if (files[i] && j.members[i].present && !(j.members[i].flags & kMemberCreated))
        requireSameFile(j, i, *files[i], folder);

  const int n = freeCopyNumber(folder, toCopy);
  for (os::File* f : toCopy) {
    copyTo(*f, copyName(folder, f->path(), n));
    out.copies.push_back(copyName(folder, f->path(), n));
  }
  syncFolder(folder);

  if (undo) {
    keeps.clear();
    undoUnit(j, folder, files, true);
  } else if (j.headerOk) {
    // The table stays as it is: a file kept for a rollback is no longer
    // needed (its copy is made).
    keeps.clear();
    for (const ParsedMember& m : j.members)
      if (m.present && m.kept && whatIsAt(os::join(folder, m.keepName)) == NameHolds::File)
        os::removeFile(os::join(folder, m.keepName));
  }
  if (!os::removeFile(journalPath))
    throw Error(EG_WRITE, "OPEN", "No se puede borrar el diario de cambios", journalPath, os::lastOsError());
  jf.close();
  syncFolder(folder);
  // What the unit kept is copied and put back or dropped: its folder goes
  // while the table is still ours.
  os::ScratchFolder::sweep(folder, Journal::keepFolderPrefix(journalPath));
  owned.clear();
  guard.close();
  if (!j.masterPath.empty()) {
    const std::string master = locateMaster(j, folder);
    if (!master.empty()) sweepGroup(master, j.masterPath, journalPath);
    else dropTornMaster(j, folder);
  }
  return out;
}

}  // namespace dbf
