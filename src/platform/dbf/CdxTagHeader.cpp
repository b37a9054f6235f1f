// A tag's header pages (layout in CdxFormat.h): read and checked when the
// tag opens, written when it is made and whenever its root has moved.
#include "platform/dbf/CdxTag.h"

#include <cstring>
#include <optional>

#include "platform/runtime/Error.h"

namespace dbf {

// Converts a tag's two header pages to a TagInfo and back. readTagHeader returns the reason for a
// refusal instead of throwing, so the opening constructor can report it with the header's offset;
// info may then be half filled. The creating constructor checks its TagInfo against the same key
// length limits, gets a root node and ends in writeHeader, which builds both pages afresh from the
// members, so root_ and info_ must be set before it runs.
std::optional<std::string> readTagHeader(const unsigned char* h, TagInfo& info) {
  info.keyLength = getLe16(h + kHdrKeyLen);
  if (info.keyLength < 1 || info.keyLength > kMaxKeyLength)
    return "longitud de clave " + std::to_string(info.keyLength) + " fuera de rango";
  const int options = h[kHdrOptions];
  info.unique = (options & kOptUnique) != 0;
  info.descending = getLe16(h + kHdrDescending) != 0;
  const char* pool = reinterpret_cast<const char*>(h + kHdrExprPool);
  std::optional<std::string> why;
  auto textAt = [&](std::size_t at, const char* what) {
    if (at >= kExprPoolSize) {
      why = std::string("expresión ") + what + " fuera de la zona de expresiones";
      return std::string();
    }
    const std::size_t n = strnlen(pool + at, kExprPoolSize - at);
    // strnlen stops at the pool's end, so reaching it means that no NUL was found.
    if (at + n == kExprPoolSize) why = std::string("expresión ") + what + " sin terminar";
    return std::string(pool + at, n);
  };
  const std::size_t keyPos = getLe16(h + kHdrKeyPos);
  info.keyExpr = textAt(keyPos, "de clave");
  info.forExpr.clear();
  if (why || !(options & kOptFor)) return why;
  // The for expression stands where 504 points; our older files held there
  // the total of both lengths instead (504 = 510 + 506), and some writers
  // leave 504 zero: then it follows the key expression's NUL.
  const std::size_t forPos = getLe16(h + kHdrForPos);
  const std::size_t afterKey = keyPos + info.keyExpr.size() + 1;
  // With key "NOMBRE" at 0 and condition "A>1", the lengths are 7 and 4: an old header holds 11 at
  // 504, which equals the total, so the text is read at afterKey = 7. writeHeader stores 7 there,
  // which is not 11 and is followed as it stands.
  const bool oldTotal = forPos == static_cast<std::size_t>(getLe16(h + kHdrKeyExprLen)) + getLe16(h + kHdrForLen);
  info.forExpr = textAt(forPos == keyPos || oldTotal ? afterKey : forPos, "de condición");
  return why;
}

CdxTag::CdxTag(Pager& pager, std::uint32_t headerOffset, std::string name, KeyType keyType, bool directory)
    : pager_(pager), directory_(directory), header_(headerOffset) {
  // Added in 64 bits, so an offset near the 32-bit limit cannot wrap round and pass.
  if (headerOffset % kPageSize != 0 || static_cast<std::uint64_t>(headerOffset) + 2 * kPageSize > pager.fileSize())
    pager.damaged(headerOffset, "cabecera de orden fuera del fichero");
  unsigned char h[2 * kPageSize];
  pager.readRaw(headerOffset, h, sizeof h);
  info_.name = std::move(name);
  info_.keyType = keyType;
  filler_ = fillerFor(keyType);
  root_ = getLe32(h + kHdrRoot);
  counter_ = getBe32(h + kHdrCounter);
  if (const auto why = readTagHeader(h, info_)) pager.damaged(headerOffset, *why);
  // Only the directory's header carries the free list's head; writeHeader puts kNone in the
  // others.
  if (directory) pager.setFreeHead(getLe32(h + kHdrFree));
  pager.checkPage(root_, "puntero a la raíz");
}

CdxTag::CdxTag(Pager& pager, TagInfo info, bool directory)
    : pager_(pager), info_(std::move(info)), directory_(directory) {
  pager.requireWritable();
  if (info_.keyLength < 1 || info_.keyLength > kMaxKeyLength)
    throw Error(EG_ARG, "CDX", "Longitud de clave " + std::to_string(info_.keyLength) + " fuera de 1..240",
                pager.fileName());
  // The 2 is for both NULs: an empty condition still takes one.
  if (info_.keyExpr.size() + info_.forExpr.size() + 2 > kExprPoolSize)
    throw Error(EG_ARG, "CDX", "Expresiones del índice demasiado largas", pager.fileName());
  filler_ = directory ? ' ' : fillerFor(info_.keyType);
  header_ = directory ? 0 : pager.newHeaderPages();
  Node& r = pager.newNode(info_.keyLength, filler_, true);
  r.root = true;
  root_ = r.page;
  // Without this, writeHeader would return at once for any tag but the directory.
  headerDirty_ = true;
  writeHeader();
}

void CdxTag::setKeyType(KeyType t) {
  if (directory_ || t == info_.keyType) return;
  // Changed pages must reach the file before the cache is dropped, or they would be lost; later
  // reads then use the new filler.
  pager_.flush();
  pager_.dropCache();
  info_.keyType = t;
  filler_ = fillerFor(t);
  ++version_;
}

void CdxTag::writeHeader() {
  // The directory is written even when not dirty, since the pager's free head may have changed
  // without its root moving.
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
  // The terminating NULs are not copied: they come from the zeroed buffer.
  std::memcpy(h + kHdrExprPool, info_.keyExpr.data(), info_.keyExpr.size());
  std::memcpy(h + kHdrExprPool + kl, info_.forExpr.data(), info_.forExpr.size());
  pager_.writeRaw(header_, h, sizeof h);
  // Cleared last, so a write that throws leaves the header still due.
  headerDirty_ = false;
}

}  // namespace dbf
