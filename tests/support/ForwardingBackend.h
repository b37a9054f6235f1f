#pragma once
// A file backend that passes every operation to the one below it: the base
// of the tests' file systems that watch, count or kill at some operations
// and leave the rest as they are.

#include <memory>
#include <utility>

#include "platform/os/File.h"

namespace testsupport {

class ForwardingBackend : public os::FileBackend {
 public:
  explicit ForwardingBackend(std::unique_ptr<os::FileBackend> inner) : inner(std::move(inner)) {}
  int read(void* b, std::size_t n, std::uint64_t o, std::size_t& d) override { return inner->read(b, n, o, d); }
  int write(const void* b, std::size_t n, std::uint64_t o, std::size_t& d) override {
    return inner->write(b, n, o, d);
  }
  int size(std::uint64_t& out) override { return inner->size(out); }
  int truncate(std::uint64_t s) override { return inner->truncate(s); }
  int sync() override { return inner->sync(); }
  int stamp(os::FileStamp& out) override { return inner->stamp(out); }
  int descriptor() override { return inner->descriptor(); }

  std::unique_ptr<os::FileBackend> inner;
};

}  // namespace testsupport
