#pragma once
// The umask in force until the end of a scope, for tests of the modes new
// files and folders get, and a mode as a failed check shows it.

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace testsupport {

class UmaskFor {
 public:
  explicit UmaskFor(mode_t mask) : before_(::umask(mask)) {}
  ~UmaskFor() { ::umask(before_); }
  UmaskFor(const UmaskFor&) = delete;
  UmaskFor& operator=(const UmaskFor&) = delete;

 private:
  mode_t before_;
};

// "0644", "4755": the permission bits with set-id and sticky.
inline std::string octal(mode_t mode) {
  char s[8];
  std::snprintf(s, sizeof s, "%04o", static_cast<unsigned>(mode & 07777));
  return s;
}

}  // namespace testsupport
