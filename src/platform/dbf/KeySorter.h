#pragma once
// The keys of one order being built, sorted within a memory bound: entries
// (key, record number) gather in a chunk; a full chunk is sorted and written
// as a run to a scratch file (opened through os::File and unlinked at once,
// so nothing is left behind whatever happens); the runs (and the last
// chunk) are then merged as the build pulls them, in (key, record number)
// order. The chunk counts against the process-wide cache budget, so caches
// make room for it.
// Single-threaded; one sorter feeds one build.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dbf/CdxTag.h"
#include "platform/os/File.h"
#include "platform/os/ScratchFolder.h"

namespace dbf {

// The prefix of the sorts' work folders in the temporary folder.
inline constexpr const char* kSortFolderPrefix = "trasvase-orden";

class KeySorter final : public dbf::SortedKeys {
 public:
  // memoryBytes: what the chunk and its sort index may take together.
  KeySorter(int keyLength, std::size_t memoryBytes);
  ~KeySorter() override;
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  // REQUIRES: key.size() == keyLength(); not after the first next().
  void add(std::string_view key, std::uint32_t recno);
  std::size_t runs() const { return runs_.size(); }
  // Writes what the chunk holds as a run and gives its memory back: for a
  // sorter that waits while others work.
  void spillAll();

  // dbf::SortedKeys
  int keyLength() const override { return keyLength_; }
  bool next(const unsigned char*& key, std::uint32_t& recno) override;

 private:
  struct Run {
    std::uint64_t offset = 0, left = 0;  // next entry's file offset; entries left
    std::vector<unsigned char> buf;
    std::size_t at = 0, end = 0;         // entries [at, end) of buf
  };
  unsigned char* entryAt(std::size_t i) const { return segs_[i / perSeg_].get() + (i % perSeg_) * entry_; }
  void sortChunk();
  void spill();
  void startMerge();
  bool refill(Run& r);
  const unsigned char* current(const Run* r) const { return r->buf.data() + r->at * entry_; }
  void charge(std::size_t bytes);

  int keyLength_;
  std::size_t entry_;     // keyLength + 4: the record number big-endian after the key
  std::size_t maxEntries_;
  // The chunk in pieces of some 64 KB: heap memory that the caches gave
  // back serves them, where one large block would be fresh pages.
  std::size_t perSeg_;
  std::vector<std::unique_ptr<unsigned char[]>> segs_;
  std::size_t count_ = 0;  // entries in the chunk
  struct Item {
    std::uint64_t head;  // 8 entry bytes from the sort's offset, big-endian
    std::uint32_t index;
  };
  std::vector<Item> order_;  // the chunk's entries in sort order
  std::size_t charged_ = 0;
  // Where no unnamed file can be made, the runs' file is in a work folder
  // of its own in the temporary folder, which goes with the sorter (after
  // the file: declared first).
  os::ScratchFolder work_;
  os::File file_;  // open once the first run is written
  std::uint64_t fileEnd_ = 0;
  std::vector<Run> runs_;
  bool merging_ = false;
  std::vector<Run*> heap_;   // runs with entries left, least current entry on top
  Run* handedOut_ = nullptr;  // the run whose entry next() returned last
  std::size_t chunkAt_ = 0;  // next of order_ to hand out
};

}  // namespace dbf
