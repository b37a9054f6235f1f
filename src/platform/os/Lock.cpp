/*
 * Opens a file, optionally locks it whole, and turns a failed open or lock into a thrown Error.
 * The descriptor carries both the file and its lock, and -1 means neither is held. Moves leave -1
 * behind and close() resets to it, so one descriptor is closed once.
 */
#include "platform/os/Lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace os {

namespace {
[[noreturn]] void raise(int err, const std::string& path, const std::string& funcSym) {
  const int code = osCodeFromErrno(err);
  std::string text;
  switch (code) {
    case 2: text = "El fichero no existe"; break;
    case 3: text = "La carpeta no existe"; break;
    case 5: text = "No hay permiso para usar el fichero"; break;
    case 32: text = "El fichero lo está usando otro proceso"; break;
    default: text = "No se puede abrir el fichero"; break;
  }
  Error e(code == 32 ? EG_SHARED : EG_OPEN, funcSym, text, path, code);
  e.CANRETRY = code == 32;
  throw e;
}
}  // namespace

ExclusiveFile::ExclusiveFile(const std::string& path, bool readOnly, bool exclusive,
                             const std::string& funcSym)
    : path_(path) {
  fd_ = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd_ < 0) raise(errno, path, funcSym);
  if (exclusive) {
    // F_OFD_SETLK requires l_pid to be 0, which the empty braces give.
    struct flock fl {};
    // A write lock needs a descriptor open for writing, so a read-only open takes a read lock,
    // which other read locks can share.
    fl.l_type = readOnly ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // the whole file, whatever its size
    if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      // Saved before close can overwrite errno; the destructor will not run after this constructor
      // throws, so the descriptor is closed here.
      const int err = errno;
      ::close(fd_);
      fd_ = -1;
      // A conflicting lock may be reported as EACCES or EAGAIN; both become one code.
      raise(err == EACCES ? EAGAIN : err, path, funcSym);
    }
  }
}

ExclusiveFile::~ExclusiveFile() { close(); }

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

void ExclusiveFile::close() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the description releases its lock
    // path_ stays, so path() still answers after closing.
    fd_ = -1;
  }
}

}  // namespace os
