#include "platform/dbf/DbfFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace dbf {

namespace {
[[noreturn]] void ioError(int gen, const os::ExclusiveFile& f, const char* what, int err) {
  Error e(gen, what, std::string(gen == EG_READ ? "Error al leer el fichero" : "Error al escribir el fichero"),
          f.path(), os::osCodeFromErrno(err));
  throw e;
}
}  // namespace

void readAt(const os::ExclusiveFile& f, void* buf, std::size_t n, std::uint64_t offset) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    const ssize_t r = ::pread(f.fd(), p, n, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      ioError(EG_READ, f, "READ", errno);
    }
    if (r == 0) corrupt(f.path(), "el fichero es más corto de lo que indica su cabecera", offset, "READ");
    p += r;
    n -= static_cast<std::size_t>(r);
    offset += static_cast<std::uint64_t>(r);
  }
}

void writeAt(const os::ExclusiveFile& f, const void* buf, std::size_t n, std::uint64_t offset) {
  const auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    const ssize_t r = ::pwrite(f.fd(), p, n, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      ioError(EG_WRITE, f, "WRITE", errno);
    }
    p += r;
    n -= static_cast<std::size_t>(r);
    offset += static_cast<std::uint64_t>(r);
  }
}

std::uint64_t fileSize(const os::ExclusiveFile& f) {
  struct stat st {};
  if (::fstat(f.fd(), &st) != 0) ioError(EG_READ, f, "READ", errno);
  return static_cast<std::uint64_t>(st.st_size);
}

void truncateFile(const os::ExclusiveFile& f, std::uint64_t size) {
  if (::ftruncate(f.fd(), static_cast<off_t>(size)) != 0) ioError(EG_WRITE, f, "WRITE", errno);
}

void syncFile(const os::ExclusiveFile& f) {
  if (::fdatasync(f.fd()) != 0) ioError(EG_WRITE, f, "COMMIT", errno);
}

os::ExclusiveFile createEmptyLocked(const std::string& path, const std::string& funcSym) {
  const std::string real = os::resolve(path);
  if (!os::exists(real)) {
    const int fd = ::open(real.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) {
      Error e(EG_CREATE, funcSym, "No se puede crear el fichero", real, os::osCodeFromErrno(errno));
      throw e;
    }
    if (fd >= 0) ::close(fd);
  }
  // Lock before emptying, so that a file another process holds stays intact.
  os::ExclusiveFile f(real, false, true, funcSym);
  truncateFile(f, 0);
  return f;
}

void corrupt(const std::string& file, const std::string& what, std::uint64_t offset,
             const std::string& funcSym) {
  Error e(EG_CORRUPTION, funcSym,
          "Fichero dañado o no válido: " + what + " (desplazamiento " + std::to_string(offset) + ")", file);
  e.OPERATION = what;
  throw e;
}

}  // namespace dbf
