/*
 * Keeps copies of table records in memory in two forms: small numbered blocks for jumps, and one
 * contiguous window for reading in order. readOutsideWindow chooses between them by comparing the
 * wanted record with the last one read. The bytes of both are counted in held_ and reported to
 * cacheBudget, and releasable and releaseBefore list and drop entries by their last-use stamp.
 * reset sets the record length and block size that the rest computes with, so it has to come
 * before any read.
 */
#include "platform/dbf/DbfRecordCache.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/DbfFile.h"
#include "platform/runtime/Settings.h"

namespace dbf {

namespace {
// Small blocks: a jump that misses costs no more than one short read.
constexpr std::size_t kBlockBytes = 2 * 1024;
constexpr std::size_t kWindowBytes = 128 * 1024;
constexpr std::size_t kEntryOverhead = 64;  // a block's place in the map
}  // namespace

RecordCache::RecordCache() { cacheBudget::enroll(this); }

RecordCache::~RecordCache() {
  cacheBudget::withdraw(this);
  cacheBudget::charge(-static_cast<std::ptrdiff_t>(held_));
}

// A flat price per block: a short block at the table's end costs the same, since its buffer is
// allocated at full size.
std::size_t RecordCache::blockCharge() const {
  return static_cast<std::size_t>(perBlock_) * recLen_ + sizeof(Block) + kEntryOverhead;
}

// The blocks must go before recLen_ and perBlock_ change, because dropBlocks prices them with the
// old values. recordLength divides here, so it must be above zero: 100 bytes gives 2048 / 100 = 20
// records a block, and anything over 2048 gives one.
void RecordCache::reset(int recordLength) {
  dropBlocks();
  dropWindow();
  recLen_ = static_cast<std::size_t>(recordLength);
  perBlock_ = static_cast<long>(std::max<std::size_t>(1, kBlockBytes / recLen_));
  lastRead_ = 0;
}

void RecordCache::clear() {
  dropBlocks();
  dropWindow();
  lastRead_ = 0;
}

void RecordCache::dropBlocks() {
  const std::size_t bytes = blocks_.size() * blockCharge();
  blocks_.clear();
  held_ -= std::min(held_, bytes);
  cacheBudget::charge(-static_cast<std::ptrdiff_t>(bytes));
}

void RecordCache::dropWindow() {
  const std::size_t bytes = window_.capacity();
  // Swapping with an empty string gives up the buffer, where clear() could keep its capacity.
  std::string().swap(window_);
  winCount_ = 0;
  held_ -= std::min(held_, bytes);
  cacheBudget::charge(-static_cast<std::ptrdiff_t>(bytes));
}

void RecordCache::releasable(std::vector<Entry>& out) const {
  for (const auto& [block, b] : blocks_) out.push_back({b.lastUse, blockCharge()});
  if (!window_.empty()) out.push_back({winUse_, window_.capacity()});
}

// Entries used exactly at stamp stay; the window goes whole or not at all.
void RecordCache::releaseBefore(std::uint64_t stamp) {
  const std::size_t charge = blockCharge();
  std::size_t bytes = 0;
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (it->second.lastUse < stamp) {
      it = blocks_.erase(it);
      bytes += charge;
    } else {
      ++it;
    }
  }
  held_ -= std::min(held_, bytes);
  cacheBudget::charge(-static_cast<std::ptrdiff_t>(bytes));
  if (!window_.empty() && winUse_ < stamp) dropWindow();
}

// Expects recno within 1..diskCount. With 100-byte records and the full 128 KiB, span is 1310:
// forward from 5000 loads 5000 to 6309, cut at diskCount, and backward loads 3691 to 5000.
void RecordCache::fillWindow(os::File& f, std::uint64_t dataStart, long diskCount, long recno,
                             bool backward) {
  // Within a quarter of the budget: a window the budget cannot keep is let
  // go as soon as it is read, and a scan would then read one per record.
  const std::size_t bytes = std::min(kWindowBytes, settings().cacheBudget / 4);
  const long span = static_cast<long>(std::max<std::size_t>(1, bytes / recLen_));
  const long first = backward ? std::max(1L, recno - span + 1) : recno;
  const long last = std::min(diskCount, first + span - 1);
  const std::size_t before = window_.capacity();
  winCount_ = 0;  // stays empty if the read fails
  window_.resize(static_cast<std::size_t>(last - first + 1) * recLen_);
  const std::size_t after = window_.capacity();
  // Only growth of the buffer is counted, as a refill reuses what is already paid for. On success
  // the caller charges it to the budget; on failure the caller never gets that far, so it is
  // charged here.
  const std::size_t grown = after - std::min(after, before);
  held_ += grown;
  try {
    readAt(f, window_.data(), window_.size(), dataStart + static_cast<std::uint64_t>(first - 1) * recLen_);
  } catch (...) {
    cacheBudget::charge(static_cast<std::ptrdiff_t>(grown));
    throw;
  }
  winFirst_ = first;
  winCount_ = last - first + 1;
  winUse_ = cacheBudget::tick();
}

void RecordCache::readOutsideWindow(os::File& f, std::uint64_t dataStart, long diskCount, long recno,
                                    char* out) {
  // Zero means there is no earlier read to compare with, so record 1 after a reset counts as a
  // jump.
  const bool forward = lastRead_ > 0 && recno == lastRead_ + 1;
  const bool backward = lastRead_ > 0 && recno == lastRead_ - 1;
  lastRead_ = 0;  // until this read succeeds
  // With 20 records a block, record 45 is in block 2 at index 4, and that block starts at record
  // 41.
  const long block = (recno - 1) / perBlock_;
  const long within = recno - 1 - block * perBlock_;
  std::size_t grown = 0;
  if (auto it = blocks_.find(block); it != blocks_.end() && within < it->second.count) {
    // A block read when the table was shorter is read again (below).
    std::memcpy(out, it->second.bytes.data() + static_cast<std::size_t>(within) * recLen_, recLen_);
    it->second.lastUse = cacheBudget::tick();
  } else if (forward || backward) {
    // Reading in order: a window ahead, which leaves the blocks to the jumps.
    const std::size_t before = held_;
    fillWindow(f, dataStart, diskCount, recno, backward);
    grown = held_ - before;
    std::memcpy(out, window_.data() + static_cast<std::size_t>(recno - winFirst_) * recLen_, recLen_);
  } else {
    const long first = block * perBlock_ + 1;
    const long count = std::min(diskCount, first + perBlock_ - 1) - first + 1;
    // A block found too short is refilled in its own buffer, already charged, so grown stays 0.
    auto [it, added] = blocks_.try_emplace(block);
    Block& b = it->second;
    if (added) {
      b.bytes.resize(static_cast<std::size_t>(perBlock_) * recLen_);
      held_ += blockCharge();
      grown = blockCharge();
    }
    b.count = 0;  // holds nothing unless the read succeeds
    try {
      readAt(f, b.bytes.data(), static_cast<std::size_t>(count) * recLen_,
             dataStart + static_cast<std::uint64_t>(first - 1) * recLen_);
    } catch (...) {
      blocks_.erase(it);
      held_ -= std::min(held_, blockCharge());
      // A new block has not been charged yet, so only one that was there before is given back to
      // the budget.
      if (!added) cacheBudget::charge(-static_cast<std::ptrdiff_t>(blockCharge()));
      throw;
    }
    b.count = count;
    b.lastUse = cacheBudget::tick();
    std::memcpy(out, b.bytes.data() + static_cast<std::size_t>(within) * recLen_, recLen_);
  }
  lastRead_ = recno;
  // Charged once the record is out: what the budget lets go may be this.
  if (grown) cacheBudget::charge(static_cast<std::ptrdiff_t>(grown));
}

// Refreshes the copies already held and adds none. A record may be in both the window and a block,
// so both are checked; one past a block's count is skipped and will be read from the file.
void RecordCache::update(long recno, const char* data) {
  if (recno >= winFirst_ && recno < winFirst_ + winCount_)
    std::memcpy(window_.data() + static_cast<std::size_t>(recno - winFirst_) * recLen_, data, recLen_);
  const long block = (recno - 1) / perBlock_;
  const long within = recno - 1 - block * perBlock_;
  if (auto it = blocks_.find(block); it != blocks_.end() && within < it->second.count)
    std::memcpy(it->second.bytes.data() + static_cast<std::size_t>(within) * recLen_, data, recLen_);
}

}  // namespace dbf
