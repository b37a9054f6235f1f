#include "platform/dbf/TableFiles.h"

#include <algorithm>

#include "platform/dbf/DbfFile.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

namespace dbf {

namespace {

std::string bytesOfFile(const std::string& path) {
  os::File f(path, os::OpenOptions{}, "CREATE");
  std::string bytes(static_cast<std::size_t>(f.size()), '\0');
  readAt(f, bytes.data(), bytes.size(), 0);
  return bytes;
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

TableFiles::Contents TableFiles::read(const std::string& dbfPath, Writes parts) {
  Contents c;
  c.table = bytesOfFile(dbfPath);
  if (parts.memo && os::exists(memoPath(dbfPath))) c.memo = bytesOfFile(memoPath(dbfPath));
  if (parts.index && os::exists(indexPath(dbfPath))) c.index = bytesOfFile(indexPath(dbfPath));
  return c;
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
    if (e.OSCODE == OS_NOTFOUND) return;  // made by replace() when it is written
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

// New, under our lock from the start; one that someone else made meanwhile
// is taken as any that was there.
void TableFiles::make(int part) {
  try {
    files_[part] = createNewLocked(paths_[part], funcSym_);
    made_[part] = true;
    folderChanged_ = true;
  } catch (const Error& e) {
    if (e.OSCODE != 80) throw;
    take(part);
    if (!files_[part].isOpen()) throw;
  }
}

void TableFiles::dropJournal() {
  const std::string journal = os::resolve(Journal::pathFor(paths_[kTable]));
  if (!os::exists(journal)) return;
  if (!os::removeFile(journal))
    throw Error(EG_WRITE, funcSym_, "No se puede borrar el diario de cambios", journal, os::lastOsError());
  folderChanged_ = true;
}

void TableFiles::put(int part, const std::optional<std::string>& bytes) {
  if (!written(part)) return;
  os::File& f = files_[part];
  if (bytes) {
    f.truncate(0);
    f.writeAt(bytes->data(), bytes->size(), 0);
    return;
  }
  if (!f.isOpen()) return;
  // The new table has no index: an old one would not fit it.
  if (os::stillNamed(paths_[part], f)) {
    if (!os::removeFile(paths_[part]))
      throw Error(EG_WRITE, funcSym_, "No se puede borrar el índice", paths_[part], os::lastOsError());
    folderChanged_ = true;
  }
  f.close();
}

void TableFiles::replace(const Contents& contents) {
  try {
    if (!files_[kTable].isOpen()) make(kTable);
    if (written(kMemo) && contents.memo && !files_[kMemo].isOpen()) make(kMemo);
    if (written(kIndex) && contents.index && !files_[kIndex].isOpen()) make(kIndex);
    dropJournal();
  } catch (...) {
    for (int part = kTable; part < kParts; ++part) {
      if (!made_[part]) continue;
      if (os::stillNamed(paths_[part], files_[part])) os::removeFile(paths_[part]);
      files_[part].close();
      made_[part] = false;
    }
    throw;
  }
  os::File& table = files_[kTable];
  table.truncate(0);
  put(kMemo, contents.memo);
  put(kIndex, contents.index);
  table.writeAt(contents.table.data(), contents.table.size(), 0);
  if (!settings().syncCommits) return;
  for (int part = kTable; part < kParts; ++part)
    if (written(part) && files_[part].isOpen()) files_[part].sync();
  if (folderChanged_) os::syncFolder(os::parentDir(paths_[kTable]));
}

}  // namespace dbf
