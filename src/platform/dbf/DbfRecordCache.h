#pragma once
// The read cache of a DBF table's written records, owned by one DbfTable
// (single-threaded): a read-ahead window for reading in order and, for jumps,
// 2 KB blocks of whole records. Its memory counts against the process-wide
// cache budget (CacheBudget.h), shared with every other open table: the
// least recently used block or window of any table goes first.
// Invariants: window and blocks hold the file's current bytes (the table
// passes every written record through update() and calls clear() when the
// file is replaced or cut); a block read when the table was shorter is read
// again when a later record is asked for. Reads copy out, so anything may be
// released between two calls.

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dbf/CacheBudget.h"
#include "platform/os/File.h"

namespace dbf {

class RecordCache final : public CacheClient {
 public:
  RecordCache();
  ~RecordCache() override;
  RecordCache(const RecordCache&) = delete;
  RecordCache& operator=(const RecordCache&) = delete;

  // Forgets everything and sets the record length (bytes, > 0).
  void reset(int recordLength);
  // Forgets the contents.
  void clear();
  // Copies record recno (1..diskCount) into out. A miss next to the last
  // record read reads a window ahead in that direction from f, whose records
  // start at dataStart; any other miss reads the record's block.
  void read(os::File& f, std::uint64_t dataStart, long diskCount, long recno, char* out) {
    if (recno >= winFirst_ && recno < winFirst_ + winCount_) {  // a scan's common case, kept inline
      std::memcpy(out, window_.data() + static_cast<std::size_t>(recno - winFirst_) * recLen_, recLen_);
      lastRead_ = recno;
      winUse_ = cacheBudget::tick();
      return;
    }
    readOutsideWindow(f, dataStart, diskCount, recno, out);
  }
  // Record recno was written with data: the cached copy, if any, follows.
  void update(long recno, const char* data);
  // Bytes held now (blocks and window).
  std::size_t bytesHeld() const { return held_; }

  // CacheClient
  void releasable(std::vector<Entry>& out) const override;
  void releaseBefore(std::uint64_t stamp) override;

 private:
  struct Block {
    long count = 0;  // records held
    std::uint64_t lastUse = 0;
    std::vector<char> bytes;
  };
  void readOutsideWindow(os::File& f, std::uint64_t dataStart, long diskCount, long recno, char* out);
  void fillWindow(os::File& f, std::uint64_t dataStart, long diskCount, long recno, bool backward);
  void dropWindow();
  void dropBlocks();
  std::size_t blockCharge() const;

  std::size_t recLen_ = 0;
  long perBlock_ = 1;          // records in a block
  std::unordered_map<long, Block> blocks_;
  std::size_t held_ = 0;       // bytes charged to the budget
  long lastRead_ = 0;          // the last record read, 0 when none
  std::string window_;         // records winFirst_..winFirst_+winCount_-1
  long winFirst_ = 0, winCount_ = 0;
  std::uint64_t winUse_ = 0;
};

}  // namespace dbf
