#pragma once
// The page store of one open .cdx file: reads, checks and caches decoded
// nodes, hands out pages (free list first, then the file's end) and writes
// dirty nodes back at flush(). Owned by CdxFile; single-threaded.
// Invariants: every cached node was decoded with its tree's key length;
// freed pages are never in the cache. The cache's memory counts against the
// process-wide budget (CacheBudget.h): trim() marks the start of each
// operation, and only nodes last used before it may be released, so node
// references stay valid for the rest of that operation. setCapacity() adds
// a cap in nodes for this file alone (none by default).
// A node is clean only once its page was written: after a failed write
// it stays dirty (and cached) and the next flush writes it again.
// A mark (a savepoint) costs no write: a node dirty at the mark is copied
// the first time after it that it is handed out, written or dropped;
// backToMark() drops every node touched since and puts the copies back, so
// with the file's bytes as they were at the mark the cache is that of the
// mark again.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dbf/CacheBudget.h"
#include "platform/dbf/CdxNode.h"
#include "platform/os/File.h"

namespace dbf {

class Pager final : public dbf::CacheClient {
 public:
  // Every byte goes through `file` (owned by the CdxFile, which outlives this).
  Pager(os::File& file, bool readOnly, std::uint64_t fileSize);
  ~Pager() override;
  Pager(const Pager&) = delete;
  Pager& operator=(const Pager&) = delete;

  const std::string& fileName() const { return file_->path(); }
  bool readOnly() const { return readOnly_; }
  std::uint64_t fileSize() const { return fileSize_; }
  std::uint64_t pageCount() const { return fileSize_ / kPageSize; }

  // The decoded node at `page`; throws Error(EG_CORRUPTION) when the page is
  // outside the file, misaligned, damaged or decoded with another key length.
  Node& node(std::uint32_t page, int keyLen, unsigned char filler);
  // Node header only (attributes, count, siblings), without decoding keys.
  struct Header {
    bool leaf;
    int count;
    std::uint32_t left, right;
  };
  Header header(std::uint32_t page, int keyLen);
  // A new empty node on a free or new page, marked dirty.
  Node& newNode(int keyLen, unsigned char filler, bool leaf);
  void freePage(std::uint32_t page);
  // Pages of a tree being replaced, handed to the new one's nodes (in file
  // order) before the free list: each is written once, with its new node,
  // instead of first with a free-list link. Those the new tree does not
  // take go to the free list in freeReserve(), which every replacement
  // calls, on failure too.
  void reserve(std::vector<std::uint32_t> pages);
  void freeReserve();
  // Two new pages at the end of the file for a tag header (never reused
  // pages: tags keep the order of their headers).
  std::uint32_t newHeaderPages();

  void readRaw(std::uint64_t offset, unsigned char* buf, std::size_t n) const;
  void writeRaw(std::uint64_t offset, const unsigned char* buf, std::size_t n);

  std::uint32_t freeHead() const { return freeHead_; }
  void setFreeHead(std::uint32_t head) { freeHead_ = head; }

  void checkPage(std::uint32_t page, const char* what) const;
  void requireWritable() const;
  void flush();  // writes every dirty node
  bool modified() const { return modified_; }
  void clearModified() { modified_ = false; }
  void trim();   // starts an operation; keeps the cache within its capacity
  void dropCache();
  void setCapacity(std::size_t n) { capacity_ = n; }
  std::size_t cachedNodes() const { return cache_.size(); }

  // See above. REQUIRES for backToMark(): the file's bytes put back to those
  // of the mark first. The mark stays until the next one; dropCache() and
  // forgetMark() end it.
  void mark();
  void backToMark();
  void forgetMark();
  bool marked() const { return marking_; }

  // dbf::CacheClient
  void releasable(std::vector<Entry>& out) const override;
  void releaseBefore(std::uint64_t stamp) override;

  [[noreturn]] void damaged(std::uint32_t page, const std::string& why) const;

 private:
  std::uint32_t allocPage();
  void writeNodes(std::vector<Node*>& nodes);  // encodes and writes, adjacent pages together
  // One page's bytes through a read-ahead window, so that walking pages
  // that lie in file order (a rebuilt tag) costs one read per window.
  void readPage(std::uint32_t page, unsigned char* out);
  // Stamps the node and counts its present size against the budget.
  void account(Node& n);
  void measure(Node& n);
  // The nodes touched last may have grown since they were measured (a
  // build fills its leaves after taking them, an insert grows its leaf):
  // measured again. An older node is measured when next touched.
  void remeasureRecent();
  void forget(std::uint32_t page);  // out of the cache, uncharged
  // Before a node may change, leave or be written after the mark: its
  // bytes at the mark are kept when the file does not hold them.
  void secure(Node& n) {
    if (marking_ && n.markGen != markGen_) keepAtMark(n);
  }
  void keepAtMark(Node& n);
  // Only a node handed out since the last flush can have changed: flush()
  // looks at those alone, not at the whole cache.
  void list(Node& n);

  os::File* file_;
  bool readOnly_;
  std::uint64_t fileSize_;
  std::uint32_t freeHead_ = kNone;
  std::vector<std::uint32_t> reserve_;  // highest first: taken from the back
  bool modified_ = false;
  std::size_t capacity_ = static_cast<std::size_t>(-1);
  std::uint64_t opStart_ = 0;  // nodes used since (this stamp on) belong to the running operation
  // The nodes touched last, which may grow after they were measured.
  static constexpr std::size_t kRecent = 8;
  std::array<Node*, kRecent> recent_{};
  std::size_t recentAt_ = 0;
  std::unordered_map<std::uint32_t, std::unique_ptr<Node>> cache_;
  static constexpr std::size_t kWindowPages = 64;
  std::vector<unsigned char> window_;
  std::uint64_t windowStart_ = 0;  // window_ holds [windowStart_, + window_.size())
  std::uint64_t lastMiss_ = 0;     // read-ahead only once misses run in file order
  std::uint64_t diskSize_ = 0;     // bytes really written (fileSize_ counts pages not yet written)
  std::vector<std::uint32_t> touched_;  // pages of the nodes listed (a page may repeat)
  bool listAll_ = false;                // the list grew too long: flush() looks at every node
  bool marking_ = false;
  std::uint64_t markGen_ = 0;
  std::unordered_map<std::uint32_t, std::unique_ptr<Node>> atMark_;  // dirty at the mark, as they were
  struct MarkState {
    std::uint64_t fileSize = 0, diskSize = 0;
    std::uint32_t freeHead = kNone;
    bool modified = false;
  } markState_;
};

}  // namespace dbf
