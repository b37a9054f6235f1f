#pragma once
// A FileSystem for tests that works on real files through the operating
// system's and injects planned faults: the Nth write, truncate or sync from
// now fails with an errno (ENOSPC disk full, EIO), the Nth write stops
// short, or the Nth change is a power cut. For the power cut it keeps, per
// path, every write and truncate since that path's last sync together with
// the bytes they replaced; at the cut each file goes back to its last synced
// state except for a random (seeded, reproducible) prefix of its unsynced
// changes, and every file opened before the cut is dead: its operations fail
// with EIO and its locks are gone, as with a killed process, until reopened.
// It also sees the folders: a file created, removed, renamed or linked is a
// change of its folder that only a syncFolder of that folder makes durable.
// A power cut undoes every such change not yet durable, newest first (a file
// created since vanishes, a removed one comes back, a rename goes back), and
// after the cut the dead process changes no folder: its creations, removals,
// renames and links fail with EIO (opening an existing file still works).
// Tracked data follows the file, not its name.
// Install it with UseFileSystem for the span of a test. Backends keep the
// state alive, so they may outlive the FaultyFileSystem. Include from tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/File.h"

namespace os {

class FaultyFileSystem final : public FileSystem {
 public:
  enum class Op { Write, Truncate, Sync };

  explicit FaultyFileSystem(std::uint64_t seed = 1);
  ~FaultyFileSystem() override;

  std::unique_ptr<FileBackend> open(const std::string& path, const OpenOptions& options, int& err) override;
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int link(const std::string& existing, const std::string& newPath) override;
  int syncFolder(const std::string& folder) override;
  // The bytes go as a write of the new file: counted, faulted and undone
  // by a power cut as any write is.
  std::unique_ptr<FileBackend> create(const std::string& path, std::string_view bytes, const OpenOptions& options,
                                      int& err) override;
  // The operating system's unnamed file, its writes, truncates and syncs
  // counted and faulted under `path`; it changes no folder.
  std::unique_ptr<FileBackend> openUnnamed(const std::string& path, const OpenOptions& options, int& err) override;

  // Planned faults. `nth` counts from now, 1 being the next operation of
  // that kind on a path ending with `pathEnding` (empty: any path; the
  // comparison ignores letter case). A fault fires once.
  void fail(Op op, int nth, int err, std::string_view pathEnding = {});
  // The nth write moves only half its bytes (at least one byte less than
  // asked) and reports that. When `thenFull`, the next write to that file,
  // the caller's retry of the rest, moves nothing: the disk is full.
  void shortWrite(int nth, bool thenFull, std::string_view pathEnding = {});
  // The nth change (write, truncate or sync of a file; creation, removal,
  // rename, link or sync of a folder; on any path) from now does not
  // happen: the power goes there. Reads are not counted: they change nothing.
  void crashAt(int nth);
  void crashNow();
  bool crashed() const;
  // From now on a power cut lets none of the unsynced changes survive
  // (the harshest case, and a deterministic one).
  void dropAllUnsynced(bool on = true);
  // Drops the planned faults that have not fired, and a full disk awaiting
  // a short write's retry (a crash already done stays).
  void clearFaults();

  // Operations that reached the files (sums over the paths ending with
  // `pathEnding`; empty: every path), a failed one included.
  int writes(std::string_view pathEnding = {}) const;
  int truncates(std::string_view pathEnding = {}) const;
  int syncs(std::string_view pathEnding = {}) const;
  // Creations, removals, renames (counted on the new name) and links (on
  // the new name), and folder syncs (on the folder's path as given).
  int folderChanges(std::string_view pathEnding = {}) const;
  // Every change a power cut can fall on: the sum of the four above.
  int changes() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Installs a file system for its lifetime and then puts back the previous one.
class UseFileSystem {
 public:
  explicit UseFileSystem(FileSystem& fs) : previous_(setFileSystem(&fs)) {}
  ~UseFileSystem() { setFileSystem(previous_); }
  UseFileSystem(const UseFileSystem&) = delete;
  UseFileSystem& operator=(const UseFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

}  // namespace os
