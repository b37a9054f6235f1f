#include "platform/dbf/TableFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/dbf/DbfFile.h"
#include "platform/dbf/Journal.h"
#include "platform/dbf/JournalNames.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/os/FailureCause.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

namespace dbf {

namespace {

// A new file at `path` holding `bytes`, synced.
void writeNew(const std::string& path, const std::string& bytes, const std::string& funcSym) {
  os::OpenOptions o;
  o.write = o.create = o.exclusive = true;
  os::File f(path, o, funcSym);
  f.writeAt(bytes.data(), bytes.size(), 0);
  if (settings().syncCommits) f.sync();
}

// `from` copied whole to the new file `to`, synced: read in pieces, under
// the lock `from` is already held with.
void copyBytes(os::File& from, const std::string& to, const std::string& funcSym) {
  os::OpenOptions o;
  o.write = o.create = o.exclusive = true;
  os::File out(to, o, funcSym);
  // Sized by the file: most tables copied are a model's few kilobytes.
  std::string buf(static_cast<std::size_t>(std::min<std::uint64_t>(from.size() + 1, std::uint64_t{1} << 20)), '\0');
  for (std::uint64_t at = 0;;) {
    const std::size_t n = from.readAt(buf.data(), buf.size(), at);
    if (n == 0) break;
    out.writeAt(buf.data(), n, at);
    at += n;
  }
  if (settings().syncCommits) out.sync();
}

// Whether a path already found (resolved) names anything: looked up again
// without regard to case, a missing one would cost a read of its folder.
bool present(const std::string& resolved) {
  struct stat st {};
  return os::lstatOf(resolved, st) == 0;
}

}  // namespace

// A part's name as a new one is spelled: in the table's letter case, as
// other programs name it.
std::string TableFiles::spelled(const std::string& dbfPath, int part) {
  if (part == kTable) return dbfPath;
  if (part == kIndex) return os::changeExtension(dbfPath, ".cdx");
  const std::string ext = os::extension(dbfPath);
  const bool upper = ext.size() > 1 && std::all_of(ext.begin() + 1, ext.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return os::changeExtension(dbfPath, upper ? ".FPT" : ".fpt");
}

std::string TableFiles::memoPath(const std::string& dbfPath) { return os::resolve(spelled(dbfPath, kMemo)); }

std::string TableFiles::indexPath(const std::string& dbfPath) { return os::resolve(spelled(dbfPath, kIndex)); }

TableFiles::TableFiles(const std::string& dbfPath, Writes writes, std::string funcSym)
    : funcSym_(std::move(funcSym)), writes_(writes) {
  paths_[kTable] = dbfPath;
  paths_[kMemo] = memoPath(paths_[kTable]);
  paths_[kIndex] = indexPath(paths_[kTable]);
  // A refusal closes what was taken before it (the members go with the throw).
  for (int part = kTable; part < kParts; ++part) take(part);
  // What stands at the journal's name and keeps the table from being made
  // refuses it now, before a run of several outputs writes any.
  checkJournalOfTable(paths_[kTable], files_[kTable].isOpen());
}

TableFiles::~TableFiles() { undoReplace(); }

bool TableFiles::written(int part) const {
  return part == kTable || (part == kMemo && writes_.memo) || (part == kIndex && writes_.index);
}

void TableFiles::take(int part) {
  const std::string& path = paths_[part];
  // A FIFO, a socket or a device of that name is no file of the table's,
  // and opening it could wait: where the part is written the change is
  // refused, as for a folder, and otherwise it is left alone.
  if (journal::whatIsAt(path) == journal::NameHolds::Other) {
    if (written(part))
      throw Error(EG_CREATE, funcSym_,
                  "El fichero " + os::fileName(path) + " de la tabla " + os::fileName(paths_[kTable]) + " " +
                      os::failureCause(OS_NOTREGULAR, path) + ", y el programa no quita de ahí lo que no es suyo",
                  path, OS_NOTREGULAR);
    return;
  }
  // Taken already by this run, with the other files it writes.
  if (os::HeldTarget ahead; os::TakenTargets::adopt(path, ahead)) {
    files_[part] = ahead.releaseWritable();
    if (files_[part].isOpen()) return;
  }
  try {
    files_[part] = os::File(path, openOptions(true), funcSym_);
    return;
  } catch (Error& e) {
    if (e.OSCODE == OS_SHARING) throw;
    if (e.OSCODE == OS_NOTFOUND) return;  // made by the change when it is written
    if (written(part)) {
      // As when the file could not be made.
      asCreateError(e);
      throw;
    }
  }
  // Not ours to write: a read lock keeps writers out as well, and what we
  // cannot open at all (a folder of that name) is no file of the table.
  if (os::isDirectory(path)) return;
  try {
    files_[part] = os::File(path, openOptions(false), funcSym_);
  } catch (const Error& e) {
    if (e.OSCODE == OS_SHARING) throw;
  }
}

os::ScratchFolder TableFiles::workFolder() const {
  const std::string folder = os::parentDir(paths_[kTable]);
  os::ScratchFolder::sweep(folder, os::kWorkFolderPrefix);
  try {
    return os::ScratchFolder(folder, os::kWorkFolderPrefix, funcSym_);
  } catch (Error& e) {
    // The user knows the table, not the work folder.
    if (e.GENCODE == EG_CREATE) e = Error(EG_CREATE, funcSym_, "No se puede crear el fichero", paths_[kTable], e.OSCODE);
    throw;
  }
}

// A unit a dead writer left is the old table's: rolled back under our
// locks, never applied to the new one. What a dead job left for the table
// (a unit's scratch journal, the files a unit killed after its commit kept)
// goes then too, as at a writer's open: otherwise only a write would ever
// clear it.
void TableFiles::recoverOld() {
  const std::string journal = Journal::pathFor(paths_[kTable]);
  if (!present(journal)) {
    Journal::sweepScratch(paths_[kTable]);
    return;
  }
  recoverJournal(paths_[kTable], files_[kTable].isOpen() ? &files_[kTable] : nullptr,
                 {&files_[kMemo], &files_[kIndex]});
  // Of a table that is gone, its writer too when its lock is free: the new
  // table takes the name, so it has nothing left to undo.
  if (present(journal) && !files_[kTable].isOpen()) dropJournalOfGoneTable(journal);
  if (present(journal)) {
    // Its writer is alive: it holds the journal.
    Error e(EG_SHARED, funcSym_, "El fichero lo está usando otro proceso", journal, OS_SHARING);
    e.CANRETRY = true;
    throw e;
  }
  Journal::sweepScratch(paths_[kTable]);
}

// A new table in a work folder of this process's own: no one else looks
// there, and a kill leaves the folder whole to a sweep, so its files are
// put in place as they are, without a unit.
bool TableFiles::unseen() const {
  for (const os::File& f : files_)
    if (f.isOpen()) return false;
  return os::ScratchFolder::insideOwn(paths_[kTable], os::kWorkFolderPrefix) && !present(paths_[kTable]);
}

void TableFiles::replaceWith(const std::string& built) {
  if (unseen()) {
    for (int part = kTable; part < kParts; ++part) {
      const std::string from = spelled(built, part);
      if (written(part) && present(from) && !os::renameNew(from, paths_[part]))
        throw Error(EG_CREATE, funcSym_, "No se puede crear el fichero", paths_[part], os::lastOsError());
    }
    return;
  }
  prepareReplace(built);
  try {
    placeReplace();
    commitReplace();
  } catch (...) {
    undoReplace();
    throw;
  }
}

void TableFiles::prepareReplace(const std::string& built) {
  recoverOld();
  // A rollback puts back a file that a unit killed on a file system without
  // hard links had moved aside: the old table's, taken as the others were.
  for (int part = kTable; part < kParts; ++part)
    if (!files_[part].isOpen()) take(part);
  for (int part = kTable; part < kParts; ++part) {
    builtPaths_[part] = part == kTable ? built : spelled(built, part);
    fresh_[part] = os::File();
    if (!written(part) || !present(builtPaths_[part])) continue;
    fresh_[part] = os::File(builtPaths_[part], openOptions(true), funcSym_);
    if (settings().syncCommits) fresh_[part].sync();
  }
  // A new part takes a name that nothing holds: what is there and could
  // not be taken (a link to nowhere) is not ours to replace, nor to remove
  // when the unit is rolled back.
  for (int part = kTable; part < kParts; ++part) {
    struct stat st {};
    if (fresh_[part].isOpen() && !files_[part].isOpen() && os::lstatOf(paths_[part], st) == 0)
      throw Error(EG_CREATE, funcSym_, "No se puede crear el fichero", paths_[part], os::osCodeFromErrno(EEXIST));
  }
  // The table is the journal's first member: recovery finds it by it.
  unit_ = std::make_unique<Journal>(paths_[kTable]);
  try {
    for (int part = kTable; part < kParts; ++part) {
      old_[part] = files_[part].isOpen();
      if (old_[part] && (fresh_[part].isOpen() || part == kIndex)) unit_->attach(files_[part]);
      // A file added to the table is as much the table's owner's as its
      // .dbf, who may be another account than this one.
      if (!old_[part] && fresh_[part].isOpen() && files_[kTable].isOpen())
        os::keepOwnerAndMode(files_[kTable], fresh_[part]);
      if (owner_.set && fresh_[part].isOpen()) os::giveNewOwner(fresh_[part].descriptor(), owner_);
    }
    // The unit on disk, and every old file that a hard link can keep kept,
    // before any name changes.
    bool writes = false;
    for (int part = kTable; part < kParts; ++part) writes = writes || fresh_[part].isOpen();
    if (writes) unit_->beginUnit();
    for (int part = kTable; part < kParts; ++part)
      if (old_[part] && fresh_[part].isOpen()) unit_->keepAhead(files_[part], funcSym_.c_str());
  } catch (...) {
    undoReplace();
    throw;
  }
}

void TableFiles::placeReplace() {
  for (int part = kTable; part < kParts; ++part) {
    if (old_[part] || !fresh_[part].isOpen()) continue;
    // Named in the journal, as made in the unit, before it has the name.
    files_[part] = std::move(fresh_[part]);
    files_[part].renamed(paths_[part]);
    unit_->attach(files_[part], true);
    unit_->placing(files_[part]);
    if (!os::renameNew(builtPaths_[part], paths_[part]))
      throw Error(EG_CREATE, funcSym_, "No se puede crear el fichero", paths_[part], os::lastOsError());
  }
  for (int part = kTable; part < kParts; ++part) {
    if (!old_[part]) continue;
    if (fresh_[part].isOpen()) {
      unit_->replace(files_[part], std::move(fresh_[part]));
      // The unit gave it the old file's: a rollback puts that file back.
      if (owner_.set) os::giveNewOwner(files_[part].descriptor(), owner_);
    } else if (part == kIndex && os::stillNamed(paths_[part], files_[part]))
      unit_->drop(files_[part], funcSym_.c_str());  // the new table has none: it would not fit
  }
}

void TableFiles::commitReplace() {
  try {
    unit_->commit();
  } catch (...) {
    // Past the journal's removal the unit is over: no rollback is left.
    committed_ = !unit_->active();
    if (committed_) detachAll();
    throw;
  }
  committed_ = true;
  detachAll();
}

bool TableFiles::undoReplace() noexcept {
  if (!unit_) return true;
  const std::string journal = unit_->path();
  // Rolled back with the files still attached, so the old ones put back
  // are ours again; what fails here the journal tries once more as it
  // goes, and then leaves to the next open.
  bool back = true;
  try {
    unit_->rollback();
  } catch (...) {
    back = false;
  }
  detachAll();
  if (back) return true;
  // Its journal goes only once every file is back: gone, the old table
  // stands (though the sync of its folder may have failed); anything but
  // proof of that leaves it to the next open.
  struct stat st {};
  return os::lstatOf(journal, st) == ENOENT;
}

void TableFiles::detachAll() noexcept {
  if (!unit_) return;
  for (os::File& f : files_)
    if (f.isOpen()) unit_->detach(f);
  unit_.reset();
}

void TableFiles::build(const std::string& builtDbf, const Contents& contents, const std::string& funcSym) {
  writeNew(builtDbf, contents.table, funcSym);
  if (contents.memo) writeNew(spelled(builtDbf, kMemo), *contents.memo, funcSym);
  if (contents.index) writeNew(spelled(builtDbf, kIndex), *contents.index, funcSym);
}

void TableFiles::replace(const Contents& contents) {
  const Contents parts{contents.table, written(kMemo) ? contents.memo : std::nullopt,
                       written(kIndex) ? contents.index : std::nullopt};
  if (unseen()) {
    build(paths_[kTable], parts, funcSym_);
    return;
  }
  os::ScratchFolder work = workFolder();
  const std::string built = work.path() + os::fileName(paths_[kTable]);
  build(built, parts, funcSym_);
  replaceWith(built);
}

// The source's parts that are there, read under a shared lock: nobody
// writes them meanwhile. A copy's source is a table of the program's own
// (a model, one it built): a link at one of its names, which another
// account may have put in the product's folder, is refused, never read.
struct TableFiles::Source {
  os::File part[kParts];
  Source(const std::string& from, const std::string& funcSym) {
    const std::string table = os::resolve(from);
    const std::string paths[kParts] = {table, memoPath(table), indexPath(table)};
    os::OpenOptions o = openOptions(false);
    o.noFollow = true;
    for (int i = kTable; i < kParts; ++i)
      if (i == kTable || present(paths[i])) part[i] = os::File(paths[i], o, funcSym);
  }
};

void TableFiles::copyFrom(Source& source) {
  os::ScratchFolder work = workFolder();
  const std::string built = work.path() + os::fileName(paths_[kTable]);
  for (int part = kTable; part < kParts; ++part)
    if (source.part[part].isOpen()) copyBytes(source.part[part], spelled(built, part), funcSym_);
  replaceWith(built);
}

void TableFiles::copyFrom(const std::string& from) {
  Source source(from, funcSym_);
  copyFrom(source);
}

void TableFiles::copyTable(const std::string& from, const std::string& to, const std::string& funcSym,
                           const os::NewOwner& owner) {
  Source source(from, funcSym);
  TableFiles taken(os::resolve(to), Writes{source.part[kMemo].isOpen(), source.part[kIndex].isOpen()}, funcSym);
  taken.owner_ = owner;
  taken.copyFrom(source);
}

}  // namespace dbf
