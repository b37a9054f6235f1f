#pragma once
// The table files' I/O helpers over os::File: exact reads (a short one is
// damage), the creation of a scratch file, the error of a file that could
// not be made, and the damage error. Shared by the DBF, FPT and CDX code;
// no state.

#include <cstdint>
#include <string>

#include "platform/os/File.h"

class Error;

namespace dbf {

// Reads exactly n bytes at offset; a short read is corruption (the caller
// checked the size first, so it means the file changed or lied).
void readAt(os::File& f, void* buf, std::size_t n, std::uint64_t offset);
inline void writeAt(os::File& f, const void* buf, std::size_t n, std::uint64_t offset) { f.writeAt(buf, n, offset); }

// The lock a table file is opened with: an exclusive writer excludes every
// other opener, readers exclude only writers.
inline os::OpenOptions openOptions(bool writable) {
  os::OpenOptions o;
  o.write = writable;
  o.lock = writable ? os::LockMode::Write : os::LockMode::Read;
  return o;
}

// A scratch file: made new at `path` under a write lock; never a file that
// is there (error, OSCODE 80).
os::File createNewLocked(const std::string& path, const std::string& funcSym);
// A file that had to be made or written and could not be opened is told as
// a failed creation (EG_CREATE "No se puede crear el fichero"); other
// errors stay as they are.
void asCreateError(Error& e);

// Error of a damaged or foreign file: GENCODE EG_CORRUPTION.
[[noreturn]] void corrupt(const std::string& file, const std::string& what, std::uint64_t offset,
                          const std::string& funcSym = "OPEN");

}  // namespace dbf
