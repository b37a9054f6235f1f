#include "platform/dbf/TableFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/dbf/DbfFile.h"
#include "platform/dbf/Journal.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/os/Path.h"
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
  std::string buf(std::size_t{1} << 20, '\0');
  for (std::uint64_t at = 0;;) {
    const std::size_t n = from.readAt(buf.data(), buf.size(), at);
    if (n == 0) break;
    out.writeAt(buf.data(), n, at);
    at += n;
  }
  if (settings().syncCommits) out.sync();
}

}  // namespace

std::string TableFiles::memoPath(const std::string& dbfPath) {
  // In the table's letter case, as other programs name it.
  const std::string ext = os::extension(dbfPath);
  const bool upper = ext.size() > 1 && std::all_of(ext.begin() + 1, ext.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return os::resolve(os::changeExtension(dbfPath, upper ? ".FPT" : ".fpt"));
}

std::string TableFiles::indexPath(const std::string& dbfPath) {
  return os::resolve(os::changeExtension(dbfPath, ".cdx"));
}

TableFiles::TableFiles(const std::string& dbfPath, Writes writes, std::string funcSym)
    : funcSym_(std::move(funcSym)), writes_(writes) {
  paths_[kTable] = os::resolve(dbfPath);
  paths_[kMemo] = memoPath(paths_[kTable]);
  paths_[kIndex] = indexPath(paths_[kTable]);
  // A refusal closes what was taken before it (the members go with the throw).
  for (int part = kTable; part < kParts; ++part) take(part);
}

TableFiles::~TableFiles() = default;

bool TableFiles::written(int part) const {
  return part == kTable || (part == kMemo && writes_.memo) || (part == kIndex && writes_.index);
}

void TableFiles::take(int part) {
  const std::string& path = paths_[part];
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
// locks, never applied to the new one.
void TableFiles::recoverOld() {
  const std::string journal = Journal::pathFor(paths_[kTable]);
  if (!os::exists(journal)) return;
  recoverJournal(paths_[kTable], files_[kTable].isOpen() ? &files_[kTable] : nullptr,
                 {&files_[kMemo], &files_[kIndex]});
  if (os::exists(journal) && !files_[kTable].isOpen()) {
    // Of a table that is gone, its writer too when its lock is free: the
    // new table takes the name, so it has nothing left to undo.
    try {
      os::File held(journal, openOptions(true), funcSym_);
      if (os::stillNamed(journal, held)) os::removeFile(journal);
    } catch (const Error& e) {
      if (e.OSCODE != OS_SHARING) throw;
    }
  }
  if (os::exists(journal)) {
    // Its writer is alive: it holds the journal.
    Error e(EG_SHARED, funcSym_, "El fichero lo está usando otro proceso", journal, OS_SHARING);
    e.CANRETRY = true;
    throw e;
  }
  if (files_[kTable].isOpen()) Journal::sweepScratch(paths_[kTable]);
}

void TableFiles::replaceWith(const std::string& built) {
  recoverOld();
  const std::string builtPaths[kParts] = {built, memoPath(built), indexPath(built)};
  os::File fresh[kParts];
  for (int part = kTable; part < kParts; ++part) {
    if (!written(part) || !os::exists(builtPaths[part])) continue;
    fresh[part] = os::File(builtPaths[part], openOptions(true), funcSym_);
    if (settings().syncCommits) fresh[part].sync();
  }
  // A new part takes a name that nothing holds: what is there and could
  // not be taken (a link to nowhere) is not ours to replace, nor to remove
  // when the unit is rolled back.
  for (int part = kTable; part < kParts; ++part) {
    struct stat st {};
    if (fresh[part].isOpen() && !files_[part].isOpen() && ::lstat(paths_[part].c_str(), &st) == 0)
      throw Error(EG_CREATE, funcSym_, "No se puede crear el fichero", paths_[part], os::osCodeFromErrno(EEXIST));
  }
  // The table is the journal's first member: recovery finds it by it.
  Journal journal(paths_[kTable]);
  const auto detachAll = [&] {
    for (os::File& f : files_)
      if (f.isOpen()) journal.detach(f);
  };
  try {
    for (int part = kTable; part < kParts; ++part) {
      if (files_[part].isOpen()) {
        if (fresh[part].isOpen() || (part == kIndex && !writes_.index)) journal.attach(files_[part]);
      } else if (fresh[part].isOpen()) {
        // Named in the journal, as made in the unit, before it has the name.
        files_[part] = std::move(fresh[part]);
        files_[part].renamed(paths_[part]);
        journal.attach(files_[part], true);
        if (!os::renameNew(builtPaths[part], paths_[part]))
          throw Error(EG_CREATE, funcSym_, "No se puede crear el fichero", paths_[part], os::lastOsError());
      }
    }
    for (int part = kTable; part < kParts; ++part) {
      if (!files_[part].isOpen()) continue;
      if (fresh[part].isOpen()) journal.replace(files_[part], std::move(fresh[part]));
      else if (part == kIndex && !writes_.index && os::stillNamed(paths_[part], files_[part]))
        journal.drop(files_[part], funcSym_.c_str());  // it would not fit the new table
    }
    journal.commit();
  } catch (...) {
    // Rolled back with the files still attached, so the old ones put back
    // are ours again; what fails here is left to the next open.
    try {
      journal.rollback();
    } catch (...) {
    }
    detachAll();
    throw;
  }
  detachAll();
}

void TableFiles::replace(const Contents& contents) {
  os::ScratchFolder work = workFolder();
  const std::string built = work.path() + os::fileName(paths_[kTable]);
  writeNew(built, contents.table, funcSym_);
  if (written(kMemo) && contents.memo) writeNew(memoPath(built), *contents.memo, funcSym_);
  if (written(kIndex) && contents.index) writeNew(indexPath(built), *contents.index, funcSym_);
  replaceWith(built);
}

void TableFiles::copyTable(const std::string& from, const std::string& to, const std::string& funcSym) {
  const std::string source = os::resolve(from);
  const std::string sources[kParts] = {source, memoPath(source), indexPath(source)};
  // Read under a shared lock: nobody writes the source meanwhile.
  os::File in[kParts];
  for (int part = kTable; part < kParts; ++part) {
    if (part != kTable && !os::exists(sources[part])) continue;
    in[part] = os::File(sources[part], openOptions(false), funcSym);
  }
  TableFiles taken(to, Writes{in[kMemo].isOpen(), in[kIndex].isOpen()}, funcSym);
  os::ScratchFolder work = taken.workFolder();
  const std::string built = work.path() + os::fileName(taken.tablePath());
  const std::string builtPaths[kParts] = {built, memoPath(built), indexPath(built)};
  for (int part = kTable; part < kParts; ++part)
    if (in[part].isOpen()) copyBytes(in[part], builtPaths[part], funcSym);
  taken.replaceWith(built);
}

}  // namespace dbf
