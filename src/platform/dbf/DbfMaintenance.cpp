// The whole-table operations of DbfTable that rewrite it: PACK (through a
// scratch file renamed over the table) and ZAP.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dbf/DbfFile.h"
#include "platform/dbf/DbfFormat.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/Journal.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

using namespace dbf;

namespace {
constexpr std::size_t kCopyBytes = 256 * 1024;
}  // namespace

// What a process killed in a rebuild or a unit left beside the table, and
// only what proves itself its: work folders (os::ScratchFolder) whose owner
// is gone, the packed table or a rebuilt index in them, and this table's
// scratch journals (Journal::sweepScratch). A user's file of a like name is
// never taken for one. Each of these proves its owner dead by a lock of its
// own, so a reader of the table may sweep as well as its writer.
void DbfTable::sweepScratch() {
  // Every open comes here, and the sweeps look name by name without regard
  // to case: one plain look first, since a folder rarely holds any of these
  // (a work folder, a unit's keep folder, a scratch journal).
  const std::string folder = os::parentDir(path_);
  const auto leftover = [](std::string_view name) {
    return name.starts_with(os::kWorkFolderPrefix) || name.ends_with(".tmp");
  };
  const std::vector<std::string> names = os::entryNames(folder.empty() ? "." : folder);
  if (std::none_of(names.begin(), names.end(), leftover)) return;
  Journal::sweepScratch(path_);
  os::ScratchFolder::sweep(folder, os::kWorkFolderPrefix);
}

// The packed table is written whole to a scratch file in a work folder
// beside the table (same file system), made durable, and renamed over the
// table: a failure at any point leaves the old table as it was. The scratch
// file is locked from its creation, so the table is never unlocked in
// between.
bool DbfTable::PACK() {
  requireWritable("PACK");
  flush();
  flushTail();
  os::ScratchFolder work(os::parentDir(path_), os::kWorkFolderPrefix, "PACK");
  const std::string scratch = work.path() + os::fileName(path_) + ".tmp";
  os::File out = createNewLocked(scratch, "PACK");
  long kept = 0;
  try {
    std::string header(static_cast<std::size_t>(headerLen_), '\0');
    readAt(file_, header.data(), header.size(), 0);
    writeAt(out, header.data(), header.size(), 0);
    const auto rl = static_cast<std::size_t>(recLen_);
    std::string buf;
    std::string rec(rl, ' ');
    std::uint64_t at = static_cast<std::uint64_t>(headerLen_);
    for (long r = 1; r <= count_; ++r) {
      readRecord(r, rec.data());
      if (rec[0] == kDeletedFlag) continue;
      buf += rec;
      ++kept;
      if (buf.size() >= kCopyBytes) {
        writeAt(out, buf.data(), buf.size(), at);
        at += buf.size();
        buf.clear();
      }
    }
    buf.push_back(kEndOfFile);
    writeAt(out, buf.data(), buf.size(), at);
    std::uint8_t countBytes[4];
    putLe32(countBytes, static_cast<std::uint32_t>(kept));
    writeAt(out, countBytes, 4, 4);
    out.sync();
    // The journal keeps the old table until commit; without one (never:
    // PACK needs a writable table) the rename alone.
    if (journal_) {
      journal_->replace(file_, std::move(out));
    } else {
      os::keepOwnerAndMode(file_, out);
      if (!os::renamePath(scratch, path_)) {
        Error e(EG_WRITE, "PACK", "No se puede sustituir la tabla", path_, os::lastOsError());
        throw e;
      }
    }
  } catch (...) {
    out.close();
    throw;  // the work folder goes with it
  }
  // The rename left the work folder too.
  if (settings().syncCommits) os::syncFolder(work.path());
  if (!journal_) {
    // `out` is the table now, with the lock it was created under.
    out.renamed(path_);
    file_ = std::move(out);
  }
  count_ = diskCount_ = kept;
  countStale_ = false;
  cache_.clear();
  dateTouched_ = false;
  touchHeaderDate();
  notifyRewrite(RecordObserver::Rewrite::Pack);
  DbfTable::GOTOP();
  return true;
}

bool DbfTable::ZAP() {
  requireWritable("ZAP");
  dirty_ = false;
  tail_.clear();
  count_ = diskCount_ = 0;
  countStale_ = true;
  cache_.clear();
  writeHeaderCount();  // count 0 first: a crash now leaves an empty, readable table
  countStale_ = false;
  const char eofMark = kEndOfFile;
  writeAt(file_, &eofMark, 1, static_cast<std::uint64_t>(headerLen_));
  file_.truncate(static_cast<std::uint64_t>(headerLen_) + 1);
  if (memo_.isOpen()) memo_.zap();
  notifyRewrite(RecordObserver::Rewrite::Zap);
  positionOnPhantom();
  return true;
}
