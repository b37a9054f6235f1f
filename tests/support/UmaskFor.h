#pragma once
// The umask in force until the end of a scope, for tests of the modes new
// files and folders get.

#include <sys/stat.h>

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

}  // namespace testsupport
