#include "platform/dbf/CdxPager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/runtime/Error.h"

namespace dbf {

namespace {
// The pager whose operation runs: the last to start one. Operations do not
// nest across files, so every other pager's nodes are free to go.
const Pager* gActive = nullptr;
}  // namespace

Pager::Pager(os::File& file, bool readOnly, std::uint64_t fileSize)
    : file_(&file), readOnly_(readOnly), fileSize_(fileSize), diskSize_(fileSize) {
  dbf::cacheBudget::enroll(this);
}

Pager::~Pager() {
  dbf::cacheBudget::withdraw(this);
  if (gActive == this) gActive = nullptr;
  for (auto& [page, n] : cache_) dbf::cacheBudget::charge(-static_cast<std::ptrdiff_t>(n->charged));
  forgetMark();
}

void Pager::account(Node& n) {
  // A pager touched while another's operation was the running one starts
  // its own here (an operation need not begin with trim()).
  if (gActive != this) {
    opStart_ = dbf::cacheBudget::now() + 1;
    gActive = this;
  }
  n.lastUse = dbf::cacheBudget::tick();
  recent_[recentAt_++ % kRecent] = &n;
  measure(n);
}

void Pager::remeasureRecent() {
  // Slots are read afresh: a charge may release a node (and clear its slot).
  for (std::size_t i = 0; i < kRecent; ++i)
    if (Node* n = recent_[i]) measure(*n);
}

void Pager::measure(Node& n) {
  // The node's buffers and its place in the map.
  const std::size_t size = sizeof(Node) + 64 + n.keys.capacity() +
                           (n.recnos.capacity() + n.children.capacity()) * sizeof(std::uint32_t);
  if (size == n.charged) return;
  const auto delta = static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(n.charged);
  n.charged = size;
  dbf::cacheBudget::charge(delta);
}

void Pager::forget(std::uint32_t page) {
  auto it = cache_.find(page);
  if (it == cache_.end()) return;
  secure(*it->second);
  const std::size_t bytes = it->second->charged;
  for (Node*& r : recent_)
    if (r == it->second.get()) r = nullptr;
  cache_.erase(it);
  dbf::cacheBudget::charge(-static_cast<std::ptrdiff_t>(bytes));
}

void Pager::dropCache() {
  for (auto& [page, n] : cache_) dbf::cacheBudget::charge(-static_cast<std::ptrdiff_t>(n->charged));
  cache_.clear();
  recent_.fill(nullptr);
  forgetMark();
}

void Pager::mark() {
  forgetMark();
  marking_ = true;
  ++markGen_;
  markState_ = {fileSize_, diskSize_, freeHead_, modified_};
}

void Pager::keepAtMark(Node& n) {
  n.markGen = markGen_;
  if (!n.dirty) return;  // the file holds it (and the journal its bytes at the mark)
  auto copy = std::make_unique<Node>(n);
  copy->listed = false;
  copy->charged = sizeof(Node) + 64 + copy->keys.capacity() +
                  (copy->recnos.capacity() + copy->children.capacity()) * sizeof(std::uint32_t);
  // Counted, never released: no sweep from here, where callers hold nodes.
  dbf::cacheBudget::add(static_cast<std::ptrdiff_t>(copy->charged));
  atMark_.emplace(n.page, std::move(copy));
}

void Pager::backToMark() {
  window_.clear();
  lastMiss_ = 0;
  std::vector<std::uint32_t> touched;
  for (auto& [page, n] : cache_)
    if (n->markGen == markGen_) touched.push_back(page);
  for (const std::uint32_t page : touched) forget(page);
  for (auto& [page, copy] : atMark_) {
    forget(page);
    Node& ref = *copy;
    ref.lastUse = dbf::cacheBudget::tick();
    cache_[page] = std::move(copy);
    list(ref);
  }
  atMark_.clear();
  reserve_.clear();
  fileSize_ = markState_.fileSize;
  diskSize_ = markState_.diskSize;
  freeHead_ = markState_.freeHead;
  modified_ = markState_.modified;
  // Everything in the cache is as at the mark again: secured anew from here.
  ++markGen_;
}

void Pager::forgetMark() {
  for (auto& [page, n] : atMark_) dbf::cacheBudget::charge(-static_cast<std::ptrdiff_t>(n->charged));
  atMark_.clear();
  marking_ = false;
}

void Pager::releasable(std::vector<Entry>& out) const {
  const std::uint64_t mine = gActive == this ? opStart_ : UINT64_MAX;
  for (const auto& [page, n] : cache_)
    if (n->lastUse < mine) out.push_back({n->lastUse, n->charged});
}

void Pager::releaseBefore(std::uint64_t stamp) {
  const std::uint64_t limit = gActive == this ? std::min(stamp, opStart_) : stamp;
  std::vector<Node*> dirty;
  std::vector<std::uint32_t> gone;
  for (auto& [page, n] : cache_) {
    if (n->lastUse >= limit) continue;
    gone.push_back(page);
    if (n->dirty) dirty.push_back(n.get());
  }
  // Changed pages are written before they leave.
  if (!readOnly_) writeNodes(dirty);
  for (const std::uint32_t page : gone) forget(page);
}

void Pager::damaged(std::uint32_t page, const std::string& why) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%X", page);
  throw Error(EG_CORRUPTION, "CDX", "Índice dañado: página " + std::string(buf) + ": " + why, fileName());
}

void Pager::requireWritable() const {
  if (readOnly_) throw Error(EG_READONLY, "CDX", "El índice está abierto en modo de solo lectura", fileName());
}

void Pager::checkPage(std::uint32_t page, const char* what) const {
  if (page == kNone || page % kPageSize != 0 || page < kHeaderPages * kPageSize ||
      static_cast<std::uint64_t>(page) + kPageSize > fileSize_)
    damaged(page, std::string(what) + " fuera del fichero");
}

void Pager::readRaw(std::uint64_t offset, unsigned char* buf, std::size_t n) const {
  if (file_->readAt(buf, n, offset) < n)
    throw Error(EG_CORRUPTION, "CDX", "Índice dañado: el fichero acaba dentro de una página", fileName());
}

void Pager::readPage(std::uint32_t page, unsigned char* out) {
  if (page < windowStart_ || page + kPageSize > windowStart_ + window_.size()) {
    const bool sequential = page == lastMiss_ + kPageSize;
    lastMiss_ = page;
    const std::uint64_t want = sequential ? kWindowPages * kPageSize : kPageSize;
    const std::uint64_t end = std::min<std::uint64_t>(diskSize_, page + want);
    if (end < static_cast<std::uint64_t>(page) + kPageSize) {
      window_.clear();
      readRaw(page, out, kPageSize);  // reports the short read
      return;
    }
    window_.resize(static_cast<std::size_t>(end - page));
    windowStart_ = page;
    readRaw(page, window_.data(), window_.size());
  }
  std::memcpy(out, window_.data() + (page - windowStart_), kPageSize);
}

void Pager::writeRaw(std::uint64_t offset, const unsigned char* buf, std::size_t n) {
  requireWritable();
  if (offset < windowStart_ + window_.size() && offset + n > windowStart_) window_.clear();
  file_->writeAt(buf, n, offset);
  fileSize_ = std::max<std::uint64_t>(fileSize_, offset + n);
  diskSize_ = std::max<std::uint64_t>(diskSize_, offset + n);
  modified_ = true;
}

Node& Pager::node(std::uint32_t page, int keyLen, unsigned char filler) {
  auto it = cache_.find(page);
  if (it != cache_.end()) {
    Node& n = *it->second;
    if (n.keyLen != keyLen || n.filler != filler) damaged(page, "página compartida por dos órdenes");
    account(n);  // the last operation may have grown it
    secure(n);
    list(n);
    return n;
  }
  checkPage(page, "puntero de nodo");
  unsigned char buf[kPageSize];
  readPage(page, buf);
  auto n = std::make_unique<Node>();
  n->page = page;
  n->keyLen = keyLen;
  n->filler = filler;
  decodeNode(buf, *n, fileName());
  n->markGen = markGen_;  // as in the file
  Node& ref = *n;
  cache_.emplace(page, std::move(n));
  account(ref);
  list(ref);
  return ref;
}

Pager::Header Pager::header(std::uint32_t page, int keyLen) {
  auto it = cache_.find(page);
  if (it != cache_.end()) {
    const Node& n = *it->second;
    return {n.leaf, n.count(), n.left, n.right};
  }
  checkPage(page, "puntero de nodo");
  unsigned char buf[kPageSize];
  readPage(page, buf);
  const int attr = getLe16(buf);
  const int count = getLe16(buf + 2);
  if (attr > 3) damaged(page, "tipo de nodo desconocido " + std::to_string(attr));
  const bool leaf = (attr & kAttrLeaf) != 0;
  if (leaf ? count > kLeafArea : count > interiorCapacity(keyLen))
    damaged(page, "el número de claves " + std::to_string(count) + " no cabe");
  return {leaf, count, getLe32(buf + 4), getLe32(buf + 8)};
}

std::uint32_t Pager::allocPage() {
  requireWritable();
  if (!reserve_.empty()) {
    const std::uint32_t page = reserve_.back();
    reserve_.pop_back();
    return page;
  }
  if (freeHead_ != kNone && freeHead_ != 0) {
    const std::uint32_t page = freeHead_;
    checkPage(page, "lista libre");
    if (cache_.count(page)) damaged(page, "la lista libre apunta a una página en uso");
    unsigned char buf[4];
    readRaw(page, buf, 4);
    freeHead_ = getLe32(buf);
    return page;
  }
  // The new page is written when its node is (it stays dirty in the cache
  // until then), so the file only grows in the size accounting here.
  const std::uint64_t page = (fileSize_ + kPageSize - 1) / kPageSize * kPageSize;
  if (page + kPageSize > 0xFFFFFE00u) throw Error(EG_WRITE, "CDX", "El fichero de índice está lleno", fileName());
  fileSize_ = page + kPageSize;
  return static_cast<std::uint32_t>(page);
}

std::uint32_t Pager::newHeaderPages() {
  requireWritable();
  const std::uint64_t page = (fileSize_ + kPageSize - 1) / kPageSize * kPageSize;
  if (page + 2 * kPageSize > 0xFFFFFE00u) throw Error(EG_WRITE, "CDX", "El fichero de índice está lleno", fileName());
  unsigned char zero[2 * kPageSize] = {};
  writeRaw(page, zero, sizeof zero);
  return static_cast<std::uint32_t>(page);
}

Node& Pager::newNode(int keyLen, unsigned char filler, bool leaf) {
  const std::uint32_t page = allocPage();
  auto n = std::make_unique<Node>();
  n->page = page;
  n->keyLen = keyLen;
  n->filler = filler;
  n->leaf = leaf;
  n->dirty = true;
  n->markGen = markGen_;  // made after the mark: nothing to keep
  Node& ref = *n;
  auto [it, added] = cache_.try_emplace(page);
  if (!added) {  // never expected: allocPage hands out pages not in the cache
    dbf::cacheBudget::charge(-static_cast<std::ptrdiff_t>(it->second->charged));
    for (Node*& r : recent_)
      if (r == it->second.get()) r = nullptr;
  }
  it->second = std::move(n);
  account(ref);
  list(ref);
  return ref;
}

void Pager::freePage(std::uint32_t page) {
  requireWritable();
  unsigned char buf[kPageSize] = {};
  putLe32(buf, freeHead_);
  writeRaw(page, buf, kPageSize);
  forget(page);  // only once written: a failed free leaves the page as it was
  freeHead_ = page;
}

void Pager::reserve(std::vector<std::uint32_t> pages) {
  requireWritable();
  for (const std::uint32_t page : pages) forget(page);
  reserve_.insert(reserve_.end(), pages.begin(), pages.end());
  std::sort(reserve_.begin(), reserve_.end(), std::greater<>());
}

void Pager::freeReserve() {
  if (reserve_.empty()) return;
  requireWritable();
  // Chained in file order, adjacent pages written together; the head moves
  // only once all are written.
  const std::vector<std::uint32_t> pages(reserve_.rbegin(), reserve_.rend());
  std::vector<unsigned char> run;
  for (std::size_t i = 0; i < pages.size();) {
    std::size_t j = i;
    run.clear();
    do {
      run.resize(run.size() + kPageSize, 0);
      putLe32(run.data() + run.size() - kPageSize, j + 1 < pages.size() ? pages[j + 1] : freeHead_);
      ++j;
    } while (j < pages.size() && pages[j] == pages[j - 1] + kPageSize && run.size() < (1u << 20));
    writeRaw(pages[i], run.data(), run.size());
    i = j;
  }
  freeHead_ = pages.front();
  reserve_.clear();
}

void Pager::list(Node& n) {
  if (readOnly_ || n.listed) return;
  n.listed = true;
  if (listAll_) return;
  if (touched_.size() > 2 * cache_.size() + 1024) {
    listAll_ = true;
    touched_.clear();
    return;
  }
  touched_.push_back(n.page);
}

void Pager::flush() {
  if (readOnly_) return;
  std::vector<Node*> dirty, listed;
  if (listAll_) {
    for (auto& [page, n] : cache_) listed.push_back(n.get());
  } else {
    std::sort(touched_.begin(), touched_.end());
    touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
    for (const std::uint32_t page : touched_)
      if (auto it = cache_.find(page); it != cache_.end()) listed.push_back(it->second.get());
  }
  for (Node* n : listed)
    if (n->dirty) dirty.push_back(n);
  writeNodes(dirty);
  // A flush in the middle of an operation (a journal's spill) keeps the
  // nodes that operation holds: it may still change them.
  const std::uint64_t inUse = gActive == this ? opStart_ : UINT64_MAX;
  touched_.clear();
  listAll_ = false;
  for (Node* n : listed) {
    n->listed = n->lastUse >= inUse;
    if (n->listed) touched_.push_back(n->page);
  }
}

void Pager::writeNodes(std::vector<Node*>& nodes) {
  for (Node* n : nodes) secure(*n);
  std::sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) { return a->page < b->page; });
  // Runs of adjacent pages go out in one write, through one buffer sized
  // once for the longest run it can hold.
  std::vector<unsigned char> run;
  run.reserve(std::min<std::size_t>(nodes.size() * kPageSize, 1u << 20));
  for (std::size_t i = 0; i < nodes.size();) {
    std::size_t j = i;
    run.clear();
    do {
      run.resize(run.size() + kPageSize);
      encodeNode(*nodes[j], run.data() + run.size() - kPageSize);
      ++j;
    } while (j < nodes.size() && nodes[j]->page == nodes[j - 1]->page + kPageSize && run.size() < (1u << 20));
    writeRaw(nodes[i]->page, run.data(), run.size());
    // Clean only now: a COMMIT retried after a failed write writes them again.
    for (std::size_t k = i; k < j; ++k) nodes[k]->dirty = false;
    i = j;
  }
}

void Pager::trim() {
  // Nodes from here on are this operation's; the newest one (a build's
  // current leaf) is still in use, so it is kept too.
  remeasureRecent();
  opStart_ = dbf::cacheBudget::now();
  gActive = this;
  if (cache_.size() <= capacity_) return;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> ages;
  ages.reserve(cache_.size());
  for (auto& [page, n] : cache_) ages.emplace_back(n->lastUse, page);
  std::sort(ages.begin(), ages.end());
  // The least recently used quarter goes; its changed pages are written first.
  const std::size_t drop = cache_.size() - capacity_ * 3 / 4;
  std::vector<Node*> dirty;
  for (std::size_t i = 0; i < drop; ++i) {
    Node* n = cache_.at(ages[i].second).get();
    if (n->dirty) dirty.push_back(n);
  }
  if (!readOnly_) writeNodes(dirty);
  for (std::size_t i = 0; i < drop; ++i) forget(ages[i].second);
}

}  // namespace dbf
