#pragma once
// Another program beside a test: a process that holds one of a table's
// files as other xBase programs on Linux do (flock(), shared or exclusive,
// or fcntl locks over the whole file or over one record), and what a
// folder holds, to show that a refused change left it as it was.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "platform/os/Path.h"
#include "support/DrivenChild.h"
#include "support/TempDir.h"

namespace testsupport {

// Every entry of the folder with its bytes ("<carpeta>" for a folder).
inline std::map<std::string, std::string> snapshot(const testsupport::TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const os::DirEntry& e : os::listDir(dir.path())) out[e.name] = e.isDirectory ? "<carpeta>" : dir.read(e.name);
  return out;
}

// Holding `file` from the word 'o' (answering 0 when it got its lock)
// until the end. Exclusive: an xBase program's exclusive open, a whole-file
// fcntl write lock and an exclusive flock() on one description.
enum class Hold { FlockEx, FlockSh, FcntlWrite, FcntlRead, RecordWrite, RecordRead, Exclusive };
inline std::unique_ptr<testsupport::Driven> holder(const std::string& file, Hold how) {
  return std::make_unique<testsupport::Driven>([file, how](testsupport::Driven& d) {
    while (d.command() == 'o') {
      const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
      bool held = fd >= 0;
      if (held && (how == Hold::FlockEx || how == Hold::FlockSh)) {
        held = ::flock(fd, (how == Hold::FlockEx ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
      } else if (held) {
        if (how == Hold::Exclusive) held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        struct flock fl {};
        fl.l_type = how == Hold::FcntlWrite || how == Hold::RecordWrite || how == Hold::Exclusive ? F_WRLCK : F_RDLCK;
        fl.l_whence = SEEK_SET;
        if (how == Hold::RecordWrite || how == Hold::RecordRead) {
          // One record's lock, as a program that writes in shared mode takes.
          fl.l_start = 1000;
          fl.l_len = 1;
        }
        held = held && ::fcntl(fd, F_SETLK, &fl) == 0;
      }
      d.answer(held ? 0 : 1);
    }
  });
}

}  // namespace testsupport
