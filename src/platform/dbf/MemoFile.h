#pragma once
// An open FPT memo file (layout in FptFormat.h): reads a memo's bytes by its
// first block, writes a memo reusing the old blocks when the new value fits
// and appending otherwise. Owns the file and its lock; moved with its table. The
// sizes and the next free block change only once a write succeeded, so a
// failed write can be retried.
// Every block number and length read is checked against the file size, so a
// damaged file gives Error and never a read out of bounds.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/File.h"

namespace dbf {

class MemoFile {
 public:
  MemoFile() = default;
  // Opens and checks the header, writable under a write lock or read-only
  // under a read lock. Throws Error (missing file 2, sharing 32, corruption).
  MemoFile(const std::string& path, bool writable);
  // The bytes of an empty memo file (its header only).
  static std::string emptyFile(std::uint32_t blockSize = 64);

  bool isOpen() const { return file_.isOpen(); }
  const std::string& path() const { return file_.path(); }
  // Every byte of the memos goes through it (a journal layers itself here).
  os::File& file() { return file_; }
  std::uint32_t blockSize() const { return blockSize_; }

  // The memo's stored bytes; block 0 is no memo ("").
  std::string read(std::uint32_t block) const;
  // Stores bytes and returns the block that now holds them: oldBlock when the
  // value fits in the blocks it occupies, else a newly appended block.
  std::uint32_t write(std::uint32_t oldBlock, std::string_view bytes);
  // Leaves only the header.
  void zap();
  void commit();
  // Reads the size and the next free block again (after a rollback).
  void reload();
  void close() { file_.close(); }

 private:
  std::uint32_t firstDataBlock() const { return (512 + blockSize_ - 1) / blockSize_; }
  std::uint32_t blocksFor(std::uint64_t dataLength) const {
    return static_cast<std::uint32_t>((dataLength + 8 + blockSize_ - 1) / blockSize_);
  }
  void writeBlock(std::uint32_t block, std::string_view bytes);
  void writeHeader();
  void writeHeader(std::uint32_t nextFree);

  mutable os::File file_;  // reading a memo changes nothing the caller sees
  std::uint32_t blockSize_ = 64;
  std::uint32_t nextFree_ = 8;
  std::uint64_t size_ = 0;
  bool readOnly_ = false;
};

}  // namespace dbf
