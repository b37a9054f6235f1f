#pragma once
// The read cache of a DBF table's written records, owned by one DbfTable
// (single-threaded): a read-ahead window for reading in order and, for jumps,
// 2 KB blocks of whole records, each in its one place (block modulo places)
// of at most 32 MB. A table too big for that to pay keeps one hot place.
// Invariants: window and blocks hold the file's current bytes (the table
// passes every written record through update() and calls clear() when the
// file is replaced or cut); a block read when the table was shorter is read
// again when a later record is asked for.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/File.h"

namespace dbf {

class RecordCache {
 public:
  // Forgets everything and sets the record length (bytes, > 0).
  void reset(int recordLength);
  // Forgets the contents but keeps the memory taken.
  void clear();
  // Copies record recno (1..diskCount) into out. A miss next to the last
  // record read reads a window ahead in that direction from f, whose records
  // start at dataStart; any other miss reads the record's block.
  void read(os::File& f, std::uint64_t dataStart, long diskCount, long recno, char* out) {
    if (recno >= winFirst_ && recno < winFirst_ + winCount_) {  // a scan's common case, kept inline
      std::memcpy(out, window_.data() + static_cast<std::size_t>(recno - winFirst_) * recLen_, recLen_);
      lastRead_ = recno;
      return;
    }
    readOutsideWindow(f, dataStart, diskCount, recno, out);
  }
  // Record recno was written with data: the cached copy, if any, follows.
  void update(long recno, const char* data);

 private:
  struct Slot {
    long block = -1;  // -1: free
    long count = 0;   // records held
    std::vector<char> bytes;
  };
  Slot* find(long block);  // its place when cached, else nullptr
  Slot& placeOf(long block, long diskCount);
  void readOutsideWindow(os::File& f, std::uint64_t dataStart, long diskCount, long recno, char* out);
  void fillWindow(os::File& f, std::uint64_t dataStart, long diskCount, long recno, bool backward);

  std::size_t recLen_ = 0;
  long perBlock_ = 1;          // records in a block
  std::size_t maxSlots_ = 0;
  std::size_t places_ = 1;     // maxSlots_, or 1 for a table too big
  std::vector<Slot> slots_;    // grown as far as the blocks used need
  long lastRead_ = 0;          // the last record read, 0 when none
  std::string window_;         // records winFirst_..winFirst_+winCount_-1
  long winFirst_ = 0, winCount_ = 0;
};

}  // namespace dbf
