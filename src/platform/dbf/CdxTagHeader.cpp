// A tag's header pages (layout in CdxFormat.h): read and checked when the
// tag opens, written when it is made and whenever its root has moved.
#include "platform/dbf/CdxTag.h"

#include <cstring>

#include "platform/runtime/Error.h"

namespace cdx {

CdxTag::CdxTag(Pager& pager, std::uint32_t headerOffset, std::string name, KeyType keyType, bool directory)
    : pager_(pager), directory_(directory), header_(headerOffset) {
  if (headerOffset % kPageSize != 0 || static_cast<std::uint64_t>(headerOffset) + 2 * kPageSize > pager.fileSize())
    pager.damaged(headerOffset, "tag header outside the file");
  unsigned char h[2 * kPageSize];
  pager.readRaw(headerOffset, h, sizeof h);
  info_.name = std::move(name);
  info_.keyType = keyType;
  filler_ = fillerFor(keyType);
  root_ = getLe32(h + kHdrRoot);
  counter_ = getBe32(h + kHdrCounter);
  info_.keyLength = getLe16(h + kHdrKeyLen);
  if (info_.keyLength < 1 || info_.keyLength > kMaxKeyLength)
    pager.damaged(headerOffset, "key length " + std::to_string(info_.keyLength) + " out of range");
  const int options = h[kHdrOptions];
  info_.unique = (options & kOptUnique) != 0;
  info_.descending = getLe16(h + kHdrDescending) != 0;
  if (directory) pager.setFreeHead(getLe32(h + kHdrFree));
  readExpressions(h, options);
  pager.checkPage(root_, "root pointer");
}

void CdxTag::readExpressions(const unsigned char* h, int options) {
  const char* pool = reinterpret_cast<const char*>(h + kHdrExprPool);
  auto textAt = [&](std::size_t at, const char* what) {
    if (at >= kExprPoolSize) pager_.damaged(header_, std::string(what) + " expression outside the pool");
    const std::size_t n = strnlen(pool + at, kExprPoolSize - at);
    if (at + n == kExprPoolSize) pager_.damaged(header_, std::string(what) + " expression not terminated");
    return std::string(pool + at, n);
  };
  const std::size_t keyPos = getLe16(h + kHdrKeyPos);
  info_.keyExpr = textAt(keyPos, "key");
  if (!(options & kOptFor)) return;
  // The for expression stands where 504 points; our older files held there
  // the total of both lengths instead (504 = 510 + 506), and some writers
  // leave 504 zero: then it follows the key expression's NUL.
  const std::size_t forPos = getLe16(h + kHdrForPos);
  const std::size_t afterKey = keyPos + info_.keyExpr.size() + 1;
  const bool oldTotal = forPos == static_cast<std::size_t>(getLe16(h + kHdrKeyExprLen)) + getLe16(h + kHdrForLen);
  info_.forExpr = textAt(forPos == keyPos || oldTotal ? afterKey : forPos, "for");
}

CdxTag::CdxTag(Pager& pager, TagInfo info, bool directory)
    : pager_(pager), info_(std::move(info)), directory_(directory) {
  pager.requireWritable();
  if (info_.keyLength < 1 || info_.keyLength > kMaxKeyLength)
    throw Error(EG_ARG, "CDX", "Key length " + std::to_string(info_.keyLength) + " out of range 1..240",
                pager.fileName());
  if (info_.keyExpr.size() + info_.forExpr.size() + 2 > kExprPoolSize)
    throw Error(EG_ARG, "CDX", "Index expressions too long", pager.fileName());
  filler_ = directory ? ' ' : fillerFor(info_.keyType);
  header_ = directory ? 0 : pager.newHeaderPages();
  Node& r = pager.newNode(info_.keyLength, filler_, true);
  r.root = true;
  root_ = r.page;
  headerDirty_ = true;
  writeHeader();
}

void CdxTag::setKeyType(KeyType t) {
  if (directory_ || t == info_.keyType) return;
  pager_.flush();
  pager_.dropCache();
  info_.keyType = t;
  filler_ = fillerFor(t);
  ++version_;
}

void CdxTag::writeHeader() {
  if (!headerDirty_ && !directory_) return;
  if (pager_.readOnly()) return;
  unsigned char h[2 * kPageSize] = {};
  putLe32(h + kHdrRoot, root_);
  putLe32(h + kHdrFree, directory_ ? pager_.freeHead() : kNone);
  putBe32(h + kHdrCounter, ++counter_);
  putLe16(h + kHdrKeyLen, static_cast<std::uint32_t>(info_.keyLength));
  std::uint8_t opt = kOptCompact | kOptCompound;
  if (directory_) opt |= kOptStructure;
  if (info_.unique) opt |= kOptUnique;
  if (!info_.forExpr.empty()) opt |= kOptFor;
  h[kHdrOptions] = opt;
  h[kHdrSignature] = 1;
  putLe16(h + kHdrDescending, info_.descending ? 1 : 0);
  // Both lengths count the NUL; the for expression starts right after the key's.
  const std::size_t kl = info_.keyExpr.size() + 1, fl = info_.forExpr.size() + 1;
  putLe16(h + kHdrForPos, static_cast<std::uint32_t>(kl));
  putLe16(h + kHdrForLen, static_cast<std::uint32_t>(fl));
  putLe16(h + kHdrKeyPos, 0);
  putLe16(h + kHdrKeyExprLen, static_cast<std::uint32_t>(kl));
  std::memcpy(h + kHdrExprPool, info_.keyExpr.data(), info_.keyExpr.size());
  std::memcpy(h + kHdrExprPool + kl, info_.forExpr.data(), info_.forExpr.size());
  pager_.writeRaw(header_, h, sizeof h);
  headerDirty_ = false;
}

}  // namespace cdx
