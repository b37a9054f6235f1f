#include "platform/dbf/DbfRecordCache.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/DbfFile.h"

namespace dbf {

namespace {
// Small blocks: a jump that misses costs no more than one short read.
constexpr std::size_t kBlockBytes = 2 * 1024;
constexpr std::size_t kCacheBytes = 32 * 1024 * 1024;
constexpr std::size_t kWindowBytes = 128 * 1024;
}  // namespace

void RecordCache::reset(int recordLength) {
  recLen_ = static_cast<std::size_t>(recordLength);
  perBlock_ = static_cast<long>(std::max<std::size_t>(1, kBlockBytes / recLen_));
  maxSlots_ = std::max<std::size_t>(1, kCacheBytes / (static_cast<std::size_t>(perBlock_) * recLen_));
  places_ = maxSlots_;
  slots_.clear();
  slots_.shrink_to_fit();
  window_.clear();
  window_.shrink_to_fit();
  clear();
}

void RecordCache::clear() {
  for (auto& s : slots_) {
    s.block = -1;
    s.count = 0;
  }
  lastRead_ = 0;
  winCount_ = 0;
}

RecordCache::Slot* RecordCache::find(long block) {
  const auto at = static_cast<std::size_t>(block) % places_;
  if (at >= slots_.size() || slots_[at].block != block) return nullptr;
  return &slots_[at];
}

RecordCache::Slot& RecordCache::placeOf(long block, long diskCount) {
  const bool pays = static_cast<std::uint64_t>(diskCount) * recLen_ <= 4 * kCacheBytes;
  const std::size_t places = pays ? maxSlots_ : 1;
  if (places != places_) {
    // Blocks are found by their place: start again rather than move them.
    slots_.clear();
    slots_.shrink_to_fit();
    clear();
    places_ = places;
  }
  const auto at = static_cast<std::size_t>(block) % places_;
  if (at >= slots_.size()) slots_.resize(at + 1);
  return slots_[at];
}

void RecordCache::fillWindow(os::File& f, std::uint64_t dataStart, long diskCount, long recno,
                             bool backward) {
  const long span = static_cast<long>(std::max<std::size_t>(1, kWindowBytes / recLen_));
  const long first = backward ? std::max(1L, recno - span + 1) : recno;
  const long last = std::min(diskCount, first + span - 1);
  window_.resize(static_cast<std::size_t>(last - first + 1) * recLen_);
  winCount_ = 0;  // stays empty if the read fails
  readAt(f, window_.data(), window_.size(), dataStart + static_cast<std::uint64_t>(first - 1) * recLen_);
  winFirst_ = first;
  winCount_ = last - first + 1;
}

void RecordCache::readOutsideWindow(os::File& f, std::uint64_t dataStart, long diskCount, long recno,
                                    char* out) {
  const bool forward = lastRead_ > 0 && recno == lastRead_ + 1;
  const bool backward = lastRead_ > 0 && recno == lastRead_ - 1;
  lastRead_ = 0;  // until this read succeeds
  const long block = (recno - 1) / perBlock_;
  const long within = recno - 1 - block * perBlock_;
  Slot& s = placeOf(block, diskCount);
  // A block read when the table was shorter is read again.
  if (s.block == block && within < s.count) {
    std::memcpy(out, s.bytes.data() + static_cast<std::size_t>(within) * recLen_, recLen_);
  } else if (forward || backward) {
    // Reading in order: a window ahead, which leaves the blocks to the jumps.
    fillWindow(f, dataStart, diskCount, recno, backward);
    std::memcpy(out, window_.data() + static_cast<std::size_t>(recno - winFirst_) * recLen_, recLen_);
  } else {
    const long first = block * perBlock_ + 1;
    const long count = std::min(diskCount, first + perBlock_ - 1) - first + 1;
    s.block = -1;  // free unless the read succeeds
    s.bytes.resize(static_cast<std::size_t>(perBlock_) * recLen_);
    readAt(f, s.bytes.data(), static_cast<std::size_t>(count) * recLen_,
           dataStart + static_cast<std::uint64_t>(first - 1) * recLen_);
    s.block = block;
    s.count = count;
    std::memcpy(out, s.bytes.data() + static_cast<std::size_t>(within) * recLen_, recLen_);
  }
  lastRead_ = recno;
}

void RecordCache::update(long recno, const char* data) {
  if (recno >= winFirst_ && recno < winFirst_ + winCount_)
    std::memcpy(window_.data() + static_cast<std::size_t>(recno - winFirst_) * recLen_, data, recLen_);
  const long block = (recno - 1) / perBlock_;
  const long within = recno - 1 - block * perBlock_;
  if (Slot* s = find(block); s && within < s->count)
    std::memcpy(s->bytes.data() + static_cast<std::size_t>(within) * recLen_, data, recLen_);
}

}  // namespace dbf
