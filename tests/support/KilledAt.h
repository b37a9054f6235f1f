#pragma once
// The operating system's files, but the process is killed (SIGKILL) at its
// nth step of one kind on a path with a given ending: a file opened (made
// unnamed included), written or truncated (Write), synced; a name removed,
// renamed or linked (Rename, counted on the new name); a folder synced. killedIn() runs a
// job in a forked child under it, so a test sees what a kill at exactly
// that instant leaves, and a loop over nth reaches every instant.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/os/File.h"
#include "support/ForwardingBackend.h"

namespace testsupport {

class KilledAt final : public os::FileSystem {
 public:
  enum class Step { Any, Open, Write, Sync, Remove, Rename, SyncFolder };

  // nth counts from 1; `ending` empty matches every path.
  KilledAt(Step step, int nth, std::string ending = {}) : step_(step), left_(nth), ending_(std::move(ending)) {}
  // Only the steps on paths for which `counts` says yes are counted.
  KilledAt(Step step, int nth, std::function<bool(const std::string&)> counts)
      : step_(step), left_(nth), counts_(std::move(counts)) {}

  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& o, int& err) override {
    take(Step::Open, path);
    auto inner = os::osFileSystem().open(path, o, err);
    return inner ? std::make_unique<Backend>(std::move(inner), path, *this) : nullptr;
  }
  std::unique_ptr<os::FileBackend> openUnnamed(const std::string& path, const os::OpenOptions& o, int& err) override {
    take(Step::Open, path);
    auto inner = os::osFileSystem().openUnnamed(path, o, err);
    return inner ? std::make_unique<Backend>(std::move(inner), path, *this) : nullptr;
  }
  int remove(const std::string& path) override {
    take(Step::Remove, path);
    return os::osFileSystem().remove(path);
  }
  int rename(const std::string& from, const std::string& to) override {
    take(Step::Rename, to);
    return os::osFileSystem().rename(from, to);
  }
  int link(const std::string& existing, const std::string& newPath) override {
    take(Step::Rename, newPath);
    return os::osFileSystem().link(existing, newPath);
  }
  int renameNoReplace(const std::string& from, const std::string& to) override {
    take(Step::Rename, to);
    return os::osFileSystem().renameNoReplace(from, to);
  }
  int syncFolder(const std::string& folder) override {
    take(Step::SyncFolder, folder);
    return os::osFileSystem().syncFolder(folder);
  }

 private:
  struct Backend final : testsupport::ForwardingBackend {
    Backend(std::unique_ptr<os::FileBackend> inner, std::string path, KilledAt& fs)
        : ForwardingBackend(std::move(inner)), path(std::move(path)), fs(fs) {}
    int write(const void* b, std::size_t n, std::uint64_t o, std::size_t& d) override {
      fs.take(Step::Write, path);
      return inner->write(b, n, o, d);
    }
    int truncate(std::uint64_t s) override {
      fs.take(Step::Write, path);
      return inner->truncate(s);
    }
    int sync() override {
      fs.take(Step::Sync, path);
      return inner->sync();
    }
    std::string path;
    KilledAt& fs;
  };

  void take(Step step, const std::string& path) {
    if (step_ != Step::Any && step_ != step) return;
    if (path.size() < ending_.size() || path.compare(path.size() - ending_.size(), ending_.size(), ending_) != 0)
      return;
    if (counts_ && !counts_(path)) return;
    if (--left_ == 0) ::raise(SIGKILL);
  }

  Step step_;
  int left_;
  std::string ending_;
  std::function<bool(const std::string&)> counts_;
};

// Runs `work` in a forked child under `fs`: true when the child was killed,
// or exited with `killedExit` (a file system that dies as if killed);
// false when it ran to its end (the kill planned lies beyond the job).
inline bool killedIn(os::FileSystem& fs, const std::function<void()>& work, int killedExit = -1) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    os::setFileSystem(&fs);
    try {
      work();
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
  return (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
         (killedExit >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == killedExit);
}

}  // namespace testsupport
