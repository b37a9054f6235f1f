#pragma once
// Exclusive use of a file between processes: an open-file-description
// (F_OFD_SETLK) write lock over the whole file, taken without waiting.
// Another process holding it gives Error with OSCODE 32; a missing file 2;
// no permission 5. The lock lives as long as the ExclusiveFile; moving it
// moves the lock.

#include <string>

namespace os {

class ExclusiveFile {
 public:
  ExclusiveFile() = default;
  // Opens `path` read-write (or read-only) and, when `exclusive`, locks it.
  // Throws Error on failure (FUNCSYM = funcSym).
  ExclusiveFile(const std::string& path, bool readOnly, bool exclusive, const std::string& funcSym = "OPEN");
  ~ExclusiveFile();
  ExclusiveFile(ExclusiveFile&& other) noexcept;
  ExclusiveFile& operator=(ExclusiveFile&& other) noexcept;
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  int fd() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  void close();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace os
