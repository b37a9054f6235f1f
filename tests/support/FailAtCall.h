#pragma once
// A file system for tests that passes every call to the one below it (the
// operating system's by default; a LikeExfat over it makes a USB stick of
// it) and fails the nth call of one kind, counted from the moment it is
// armed, with an errno: EIO for a disk that fails there, ENOSPC for one
// that is full. `times` calls of that kind in a row fail from the nth: a
// disk that keeps failing, so that putting things back fails too. A rename
// that never replaces counts as a rename; writes (truncates too) and syncs
// are counted on the files opened through it. `before` is called ahead of
// every call with its kind and path, armed or not: where a test puts
// another program's doing. Install it with os::UseFileSystem; one thread.

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/os/File.h"
#include "support/ForwardingBackend.h"

namespace testsupport {

class FailAtCall final : public os::FileSystem {
 public:
  enum class Call { Rename, Link, Remove, Sync, SyncFolder, Write };

  explicit FailAtCall(os::FileSystem& inner = os::osFileSystem()) : inner_(inner) {}

  // From now on: calls nth to nth + times - 1 of `call` fail with err.
  void arm(Call call, int nth, int err, int times = 1) {
    call_ = call;
    first_ = nth;
    last_ = nth + times - 1;
    err_ = err;
    seen_ = 0;
    armed_ = true;
  }
  void disarm() { armed_ = false; }
  // Calls of the armed kind since arm(), the failed ones included.
  int seen() const { return seen_; }
  // Whether the nth came (so a larger nth may still fall inside the job).
  bool fired() const { return seen_ >= first_; }

  std::function<void(Call, const std::string& path)> before;

  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& o, int& err) override {
    auto inner = inner_.open(path, o, err);
    return inner ? std::make_unique<Backend>(std::move(inner), path, *this) : nullptr;
  }
  std::unique_ptr<os::FileBackend> openUnnamed(const std::string& path, const os::OpenOptions& o, int& err) override {
    auto inner = inner_.openUnnamed(path, o, err);
    return inner ? std::make_unique<Backend>(std::move(inner), path, *this) : nullptr;
  }
  int remove(const std::string& path) override {
    if (const int err = take(Call::Remove, path)) return err;
    return inner_.remove(path);
  }
  int rename(const std::string& from, const std::string& to) override {
    if (const int err = take(Call::Rename, to)) return err;
    return inner_.rename(from, to);
  }
  int renameNoReplace(const std::string& from, const std::string& to) override {
    if (const int err = take(Call::Rename, to)) return err;
    return inner_.renameNoReplace(from, to);
  }
  int link(const std::string& existing, const std::string& newPath) override {
    if (const int err = take(Call::Link, newPath)) return err;
    return inner_.link(existing, newPath);
  }
  int syncFolder(const std::string& folder) override {
    if (const int err = take(Call::SyncFolder, folder)) return err;
    return inner_.syncFolder(folder);
  }

 private:
  struct Backend final : ForwardingBackend {
    Backend(std::unique_ptr<os::FileBackend> inner, std::string path, FailAtCall& fs)
        : ForwardingBackend(std::move(inner)), path(std::move(path)), fs(fs) {}
    int write(const void* b, std::size_t n, std::uint64_t o, std::size_t& d) override {
      d = 0;
      if (const int err = fs.take(Call::Write, path)) return err;
      return inner->write(b, n, o, d);
    }
    int truncate(std::uint64_t s) override {
      if (const int err = fs.take(Call::Write, path)) return err;
      return inner->truncate(s);
    }
    int sync() override {
      if (const int err = fs.take(Call::Sync, path)) return err;
      return inner->sync();
    }
    std::string path;
    FailAtCall& fs;
  };

  int take(Call call, const std::string& path) {
    if (before) before(call, path);
    if (!armed_ || call != call_) return 0;
    ++seen_;
    return seen_ >= first_ && seen_ <= last_ ? err_ : 0;
  }

  os::FileSystem& inner_;
  Call call_ = Call::Rename;
  int first_ = 0, last_ = 0, err_ = EIO, seen_ = 0;
  bool armed_ = false;
};

}  // namespace testsupport
