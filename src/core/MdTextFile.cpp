/*
 * Reads CR LF lines out of a block buffer and writes bytes straight to the same descriptor. OPEN
 * and CREATE both go through abre, which sets fd_; OPEN then fills the first block through RESET,
 * and READLN takes lines from it, calling READBUF when a block runs out. Reads and writes share
 * one file position, so text written between two READLN calls lands after the block last read, not
 * after the line last returned.
 */
#include "core/MdTextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/os/Path.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

MDTEXTFILE::MDTEXTFILE(std::string_view name, bool lCreate) : fileName_(Upper(AllTrim(name))) {
  if (lCreate)
    CREATE();
  else
    OPEN();
}

MDTEXTFILE::~MDTEXTFILE() { CLOSE(); }

bool MDTEXTFILE::OPEN() {
  if (fd_ >= 0) return false;
  eof_ = true;
  const std::string path = os::resolve(os::native(fileName_));
  struct stat st {};
  // A folder, a device or a missing name answers false here, before any descriptor exists.
  if (os::statOf(path, st) != 0 || !S_ISREG(st.st_mode)) return false;
  os::OpenOptions o;
  o.write = true;
  if (!abre(path, o)) return false;
  buffer_.assign(kBuffer, '\0');
  RESET();
  return true;
}

bool MDTEXTFILE::CREATE() {
  if (fd_ >= 0) return false;
  eof_ = true;
  const std::string path = os::resolve(os::native(fileName_));
  os::OpenOptions o;
  o.write = o.create = o.truncate = true;
  if (!abre(path, o)) return false;
  buffer_.assign(kBuffer, '\0');
  pos_ = leidos_ = 0;
  return true;
}

// The file layer reports a failure by throwing Error; it becomes a plain false here, which OPEN
// and CREATE pass on.
bool MDTEXTFILE::abre(const std::string& path, const os::OpenOptions& options) {
  try {
    file_ = os::File(path, options, "MDTEXTFILE");
  } catch (const Error&) {
    return false;
  }
  fd_ = file_.descriptor();
  if (fd_ < 0) file_.close();
  return fd_ >= 0;
}

void MDTEXTFILE::CLOSE() {
  file_.close();
  fd_ = -1;
  eof_ = true;
  buffer_.clear();
  buffer_.shrink_to_fit();
  pos_ = leidos_ = 0;
}

void MDTEXTFILE::READBUF() {
  if (fd_ < 0) return;
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.data(), kBuffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {  // a read error ends the reading as the end of the file does
    leidos_ = 0;
    eof_ = true;
    return;
  }
  leidos_ = static_cast<std::size_t>(n);
  pos_ = 0;
  eof_ = false;
}

void MDTEXTFILE::RESET() {
  if (fd_ < 0) return;
  if (::lseek(fd_, 0, SEEK_SET) < 0) {
    eof_ = true;
    return;
  }
  eof_ = false;
  READBUF();
}

// The line is gathered in linea over as many blocks as it spans and converted to UTF-8 only on
// return, once it is whole.
std::string MDTEXTFILE::READLN() {
  if (eof_ || fd_ < 0) return {};
  std::string linea;
  for (;;) {
    const char* inicio = buffer_.data() + pos_;
    const std::size_t resto = leidos_ - pos_;
    // The pair needs two bytes, so a shorter rest is not searched.
    const void* cr = resto >= 2 ? ::memmem(inicio, resto, "\r\n", 2) : nullptr;
    if (cr) {
      const std::size_t largo = static_cast<std::size_t>(static_cast<const char*>(cr) - inicio);
      linea.append(inicio, largo);
      pos_ += largo + 2;
      break;
    }
    linea.append(inicio, resto);
    pos_ = leidos_;
    if (leidos_ < kBuffer) {
      // A short block is the end of the data: the line had no CR LF.
      eof_ = true;
      return ansiToUtf8(linea);
    }
    if (resto > 0 && linea.back() == '\r') {
      // A CR as the block's last byte: read it again with the next block so
      // that the pair is seen whole.
      linea.pop_back();
      if (::lseek(fd_, -1, SEEK_CUR) < 0) {
        eof_ = true;
        return ansiToUtf8(linea);
      }
    }
    READBUF();
    // Reached with eof_ set when the file ends exactly at a full block without CR LF: the extra
    // read gives nothing and linea is the last line.
    if (eof_) return ansiToUtf8(linea);
  }
  // Looks ahead so that EOF_ turns true with the last line, not one call later. For "a\r\nb\r\n"
  // the second call leaves pos_ = leidos_ = 6, below 4096, and ends the reading; after a full
  // block only another read can tell.
  if (pos_ >= leidos_) {
    if (leidos_ < kBuffer)
      eof_ = true;
    else
      READBUF();
  }
  return ansiToUtf8(linea);
}

bool MDTEXTFILE::escribe(const std::string& bytes) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  // A write may take fewer bytes than asked, so the loop goes on from done; an interrupted call is
  // repeated with the same rest.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool MDTEXTFILE::WRITELN(std::string_view text) { return escribe(utf8ToAnsi(text) + "\r\n"); }

bool MDTEXTFILE::WRITE(std::string_view text) { return escribe(utf8ToAnsi(text)); }

void MDTEXTFILE::APPENDFILE(std::string_view name) {
  if (fd_ < 0) return;
  // Opening has already moved the position past the first block, so adding must start by going to
  // the end.
  if (::lseek(fd_, 0, SEEK_END) < 0) return;
  MDTEXTFILE origen(name);
  struct stat propio {}, otro {};
  // Device and inode together identify a file, so the same file reached by another name is
  // recognised too.
  const bool mismo = origen.fd_ >= 0 && ::fstat(fd_, &propio) == 0 &&
                     ::fstat(origen.fd_, &otro) == 0 && propio.st_dev == otro.st_dev &&
                     propio.st_ino == otro.st_ino;
  if (mismo) {
    // Appending a file to itself: take its lines first, or the reading would
    // chase the writing for ever.
    std::vector<std::string> lineas;
    while (!origen.EOF_()) lineas.push_back(origen.READLN());
    origen.CLOSE();
    if (::lseek(fd_, 0, SEEK_END) < 0) return;
    for (const auto& l : lineas) WRITELN(l);
    return;
  }
  while (!origen.EOF_()) WRITELN(origen.READLN());
  origen.CLOSE();
}
