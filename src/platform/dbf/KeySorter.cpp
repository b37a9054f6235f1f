#include "platform/dbf/KeySorter.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/dbf/CacheBudget.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace dbf {

namespace {

constexpr std::size_t kRunBuffer = 32 * 1024;
constexpr std::size_t kSegmentBytes = 64 * 1024;

std::uint64_t headAt(const unsigned char* e, std::size_t offset, std::size_t len) {
  std::uint64_t h = 0;
  for (std::size_t b = 0; b < 8; ++b) h = h << 8 | (offset + b < len ? e[offset + b] : 0);
  return h;
}

// Sorts items whose entries agree on their first `offset` bytes by the next
// 8, then each run of equal heads by the 8 after: integer comparisons only.
// Entries end with their record number, so no two are equal.
template <class Item, class EntryAt>
void sortEntriesFrom(const EntryAt& entryAt, std::size_t len, Item* first, Item* last, std::size_t offset) {
  for (Item* it = first; it != last; ++it) it->head = headAt(entryAt(it->index), offset, len);
  std::sort(first, last, [](const Item& a, const Item& b) { return a.head < b.head; });
  if (offset + 8 >= len) return;
  for (Item* run = first; run != last;) {
    Item* end = run + 1;
    while (end != last && end->head == run->head) ++end;
    if (end - run > 1) sortEntriesFrom(entryAt, len, run, end, offset + 8);
    run = end;
  }
}

// A new scratch file in the system's temporary folder that no one sees: it
// has no name from the start, so its space goes back when it is closed,
// however the process ends (tests kill it just made: atCreateGap). Where
// the file system makes no unnamed file it is made by name in a work folder
// of its own (`work`), which the next sort's sweep removes when a kill
// leaves it; the file is not unlinked while open, which FUSE would keep
// under a hidden name.
os::File openScratch(os::ScratchFolder& work) {
  static unsigned counter = 0;
  std::error_code ec;
  std::string dir = std::filesystem::temp_directory_path(ec).string();
  if (ec || dir.empty()) dir = "/tmp";
  const std::string path =
      os::join(dir, "vrk-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".orden");
  os::OpenOptions o;
  o.write = true;
  o.lock = os::LockMode::Write;
  os::File f = os::unnamedFile(path, o, "REINDEX");
  if (f.isOpen()) {
    os::atCreateGap(path);
    return f;
  }
  os::ScratchFolder::sweep(dir, kSortFolderPrefix);
  work = os::ScratchFolder(dir, kSortFolderPrefix, "REINDEX");
  o.create = true;
  o.exclusive = true;
  return os::File(work.path() + os::fileName(path), o, "REINDEX");
}

}  // namespace

KeySorter::KeySorter(int keyLength, std::size_t memoryBytes)
    : keyLength_(keyLength),
      entry_(static_cast<std::size_t>(keyLength) + 4),
      maxEntries_(std::max<std::size_t>(64, memoryBytes / (entry_ + sizeof(Item)))),
      perSeg_(std::max<std::size_t>(1, kSegmentBytes / entry_)) {}

KeySorter::~KeySorter() {
  cacheBudget::charge(-static_cast<std::ptrdiff_t>(charged_));
}

void KeySorter::charge(std::size_t bytes) {
  if (bytes > charged_) cacheBudget::charge(static_cast<std::ptrdiff_t>(bytes - charged_));
  else cacheBudget::charge(-static_cast<std::ptrdiff_t>(charged_ - bytes));
  charged_ = bytes;
}

void KeySorter::add(std::string_view key, std::uint32_t recno) {
  if (count_ == segs_.size() * perSeg_) {
    segs_.push_back(std::make_unique<unsigned char[]>(perSeg_ * entry_));
    charge(segs_.size() * perSeg_ * (entry_ + sizeof(Item)));  // the sort's index included
  }
  unsigned char* e = entryAt(count_++);
  std::memcpy(e, key.data(), static_cast<std::size_t>(keyLength_));
  unsigned char* r = e + keyLength_;
  r[0] = static_cast<unsigned char>(recno >> 24);
  r[1] = static_cast<unsigned char>(recno >> 16);
  r[2] = static_cast<unsigned char>(recno >> 8);
  r[3] = static_cast<unsigned char>(recno);
  if (count_ >= maxEntries_) spill();
}

void KeySorter::sortChunk() {
  const std::size_t n = count_;
  order_.resize(n);
  bool sorted = true;
  for (std::size_t i = 0; i < n; ++i) {
    order_[i].index = static_cast<std::uint32_t>(i);
    if (sorted && i > 0) sorted = std::memcmp(entryAt(i - 1), entryAt(i), entry_) < 0;
  }
  // Keys that come in record order (an order by record number) need no sort.
  if (!sorted)
    sortEntriesFrom([this](std::uint32_t i) { return entryAt(i); }, entry_, order_.data(), order_.data() + n, 0);
}

void KeySorter::spill() {
  if (count_ == 0) return;
  sortChunk();
  if (!file_.isOpen()) file_ = openScratch(work_);
  std::vector<unsigned char> out;
  out.reserve(kRunBuffer);
  Run run;
  run.offset = fileEnd_;
  run.left = order_.size();
  std::uint64_t at = fileEnd_;
  for (const Item& it : order_) {
    const unsigned char* e = entryAt(it.index);
    out.insert(out.end(), e, e + entry_);
    if (out.size() + entry_ > kRunBuffer) {
      file_.writeAt(out.data(), out.size(), at);
      at += out.size();
      out.clear();
    }
  }
  if (!out.empty()) file_.writeAt(out.data(), out.size(), at);
  fileEnd_ += run.left * entry_;
  runs_.push_back(std::move(run));
  count_ = 0;
  order_.clear();
}

bool KeySorter::refill(Run& r) {
  if (r.left == 0) return false;
  const std::size_t n = std::min<std::uint64_t>(r.left, std::max<std::size_t>(1, kRunBuffer / entry_));
  r.buf.resize(n * entry_);
  if (file_.readAt(r.buf.data(), r.buf.size(), r.offset) != r.buf.size())
    throw Error(EG_READ, "REINDEX", "El fichero temporal de la ordenación acaba antes de tiempo", file_.path());
  r.offset += r.buf.size();
  r.left -= n;
  r.at = 0;
  r.end = n;
  return true;
}

void KeySorter::spillAll() {
  spill();
  segs_.clear();
  std::vector<Item>().swap(order_);
  charge(0);
}

void KeySorter::startMerge() {
  merging_ = true;
  if (runs_.empty()) {  // everything fitted: the chunk in its order
    sortChunk();
    return;
  }
  spillAll();
  charge(runs_.size() * (kRunBuffer + entry_));
  for (Run& r : runs_)
    if (refill(r)) heap_.push_back(&r);
  std::make_heap(heap_.begin(), heap_.end(), [this](const Run* a, const Run* b) {
    return std::memcmp(current(a), current(b), entry_) > 0;
  });
}

bool KeySorter::next(const unsigned char*& key, std::uint32_t& recno) {
  if (!merging_) startMerge();
  const unsigned char* e = nullptr;
  if (runs_.empty()) {
    if (chunkAt_ == order_.size()) return false;
    e = entryAt(order_[chunkAt_++].index);
  } else {
    const auto later = [this](const Run* a, const Run* b) { return std::memcmp(current(a), current(b), entry_) > 0; };
    // The run handed out last moves on only now: its entry was the caller's until this call.
    if (Run* r = handedOut_) {
      std::pop_heap(heap_.begin(), heap_.end(), later);
      heap_.pop_back();
      if (++r->at < r->end || refill(*r)) {
        heap_.push_back(r);
        std::push_heap(heap_.begin(), heap_.end(), later);
      }
      handedOut_ = nullptr;
    }
    if (heap_.empty()) return false;
    handedOut_ = heap_.front();
    e = current(handedOut_);
  }
  key = e;
  const unsigned char* r = e + keyLength_;
  recno = static_cast<std::uint32_t>(r[0]) << 24 | static_cast<std::uint32_t>(r[1]) << 16 |
          static_cast<std::uint32_t>(r[2]) << 8 | r[3];
  return true;
}

}  // namespace dbf
