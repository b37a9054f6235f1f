#include "platform/dbf/MemoFile.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/DbfFile.h"
#include "platform/dbf/FptFormat.h"
#include "platform/runtime/Error.h"

namespace dbf {

MemoFile::MemoFile(const std::string& path, bool writable)
    : file_(path, openOptions(writable), "OPEN"), readOnly_(!writable) {
  reload();
}

void MemoFile::reload() {
  const std::string& path = file_.path();
  size_ = file_.size();
  if (size_ < kFptHeaderSize) corrupt(path, "cabecera del fichero de memos incompleta", size_);
  FptHeader h{};
  readAt(file_, &h, sizeof h, 0);
  blockSize_ = getBe16(h.blockSize);
  if (blockSize_ == 0) corrupt(path, "tamaño de bloque de memos 0", 6);
  // New memos go right after the last byte in the file, whatever the header
  // says: a count too small would hand out blocks that hold data, and one too
  // large (damage) would grow a huge sparse file. Other writers do not always
  // pad the last block, so the two often differ by a block or so.
  const std::uint64_t used = (size_ + blockSize_ - 1) / blockSize_;
  if (used > UINT32_MAX) corrupt(path, "fichero de memos demasiado grande", size_);
  nextFree_ = std::max(static_cast<std::uint32_t>(used), firstDataBlock());
}

std::string MemoFile::emptyFile(std::uint32_t blockSize) {
  FptHeader h{};
  putBe32(h.nextFreeBlock, (512 + blockSize - 1) / blockSize);
  putBe16(h.blockSize, static_cast<std::uint16_t>(blockSize));
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

std::string MemoFile::read(std::uint32_t block) const {
  if (block == 0) return {};
  const std::uint64_t offset = std::uint64_t(block) * blockSize_;
  if (block < firstDataBlock() || offset + 8 > size_)
    corrupt(path(), "bloque de memo " + std::to_string(block) + " fuera del fichero", offset, "FIELDGET");
  FptBlockHeader bh{};
  readAt(file_, &bh, sizeof bh, offset);
  const std::uint32_t length = getBe32(bh.length);
  if (length > size_ - offset - 8)
    corrupt(path(), "longitud de memo " + std::to_string(length) + " mayor que el fichero", offset + 4,
            "FIELDGET");
  std::string out(length, '\0');
  if (length > 0) readAt(file_, out.data(), length, offset + 8);
  return out;
}

void MemoFile::writeBlock(std::uint32_t block, std::string_view bytes) {
  const std::uint64_t offset = std::uint64_t(block) * blockSize_;
  const std::uint64_t total = std::uint64_t(blocksFor(bytes.size())) * blockSize_;
  std::string buf(total, '\0');
  FptBlockHeader bh{};
  putBe32(bh.type, kFptTypeText);
  putBe32(bh.length, static_cast<std::uint32_t>(bytes.size()));
  std::memcpy(buf.data(), &bh, sizeof bh);
  std::memcpy(buf.data() + 8, bytes.data(), bytes.size());
  writeAt(file_, buf.data(), buf.size(), offset);
  size_ = std::max(size_, offset + total);
}

void MemoFile::writeHeader() { writeHeader(nextFree_); }

void MemoFile::writeHeader(std::uint32_t nextFree) {
  std::uint8_t b[4];
  putBe32(b, nextFree);
  writeAt(file_, b, 4, 0);
}

std::uint32_t MemoFile::write(std::uint32_t oldBlock, std::string_view bytes) {
  if (readOnly_) throw Error(EG_READONLY, "FIELDPUT", "El fichero de memos es de solo lectura", path());
  if (bytes.size() > 0x7FFFFFF0u) throw Error(EG_DATAWIDTH, "FIELDPUT", "Memo demasiado largo", path());
  const std::uint32_t need = blocksFor(bytes.size());
  if (oldBlock >= firstDataBlock()) {
    const std::uint64_t offset = std::uint64_t(oldBlock) * blockSize_;
    if (offset + 8 <= size_) {
      FptBlockHeader bh{};
      readAt(file_, &bh, sizeof bh, offset);
      const std::uint64_t oldLen = getBe32(bh.length);
      // Reuse only an intact old block that ends inside the file.
      if (oldLen <= size_ - offset - 8 && need <= blocksFor(oldLen)) {
        writeBlock(oldBlock, bytes);
        return oldBlock;
      }
    }
  }
  if (std::uint64_t(nextFree_) + need > UINT32_MAX)
    throw Error(EG_WRITE, "FIELDPUT", "El fichero de memos está lleno", path());
  const std::uint32_t block = nextFree_;
  // Data first, then the header that hands the blocks out. A failure of
  // the header leaves the blocks handed out: a retry takes new ones.
  writeBlock(block, bytes);
  nextFree_ += need;
  writeHeader();
  return block;
}

void MemoFile::zap() {
  writeHeader(firstDataBlock());
  file_.truncate(kFptHeaderSize);
  nextFree_ = firstDataBlock();
  size_ = kFptHeaderSize;
}

void MemoFile::commit() {
  if (file_.isOpen() && !readOnly_) file_.sync();
}

}  // namespace dbf
