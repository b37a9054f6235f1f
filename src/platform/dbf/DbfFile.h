#pragma once
// Whole-buffer positioned reads and writes on a table's files, raising the
// runtime's Error (with the file name and the OS code) on failure, and the
// safe creation of a table file that may already exist and be in use.
// Shared by the DBF and FPT code; no state.

#include <cstdint>
#include <string>

#include "platform/os/Lock.h"

namespace dbf {

// Reads exactly n bytes at offset; a short read is corruption (the caller
// checked the size first, so it means the file changed or lied).
void readAt(const os::ExclusiveFile& f, void* buf, std::size_t n, std::uint64_t offset);
void writeAt(const os::ExclusiveFile& f, const void* buf, std::size_t n, std::uint64_t offset);
std::uint64_t fileSize(const os::ExclusiveFile& f);
void truncateFile(const os::ExclusiveFile& f, std::uint64_t size);
void syncFile(const os::ExclusiveFile& f);

// Opens `path` for writing, emptied, under an exclusive lock held for the
// returned object's life; an existing file is found without regard to case
// and is not touched when another process holds it (sharing error 32).
os::ExclusiveFile createEmptyLocked(const std::string& path, const std::string& funcSym);

// Error of a damaged or foreign file: GENCODE EG_CORRUPTION.
[[noreturn]] void corrupt(const std::string& file, const std::string& what, std::uint64_t offset,
                          const std::string& funcSym = "OPEN");

}  // namespace dbf
