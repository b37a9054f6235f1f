#pragma once
// The files of a USB stick as Linux sees them (exFAT or FAT through FUSE):
// no file has a second name (link: EPERM), no file is made without a name
// (O_TMPFILE: EOPNOTSUPP), a rename cannot promise not to replace (the
// flag is refused, so renameNoReplace looks first), and a file removed or
// renamed over while it is open stays in its folder under a hidden name
// (".fuse_hiddenN") until its last open goes. Everything else is the inner
// file system's (the operating system's by default; a KilledAt to kill in
// the middle). Install it with UseFileSystem; one at a time.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/os/File.h"
#include "support/ForwardingBackend.h"

namespace testsupport {

class LikeExfat final : public os::FileSystem {
 public:
  explicit LikeExfat(os::FileSystem& inner = os::osFileSystem()) : inner_(inner) {
    os::setUnnamedFilesForTests(false);
  }
  ~LikeExfat() override { os::setUnnamedFilesForTests(true); }

  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& o, int& err) override {
    auto inner = inner_.open(path, o, err);
    if (!inner) return inner;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return inner;
    ++open_[st.st_ino].count;
    return std::make_unique<Backend>(std::move(inner), st.st_ino, *this);
  }
  std::unique_ptr<os::FileBackend> openUnnamed(const std::string&, const os::OpenOptions&, int& err) override {
    err = EOPNOTSUPP;
    return nullptr;
  }
  int remove(const std::string& path) override {
    if (hideIfOpen(path)) return 0;
    return inner_.remove(path);
  }
  int rename(const std::string& from, const std::string& to) override {
    hideIfOpen(to);
    return inner_.rename(from, to);
  }
  int link(const std::string&, const std::string&) override { return EPERM; }
  int renameNoReplace(const std::string& from, const std::string& to) override {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return rename(from, to);
  }
  int syncFolder(const std::string& folder) override { return inner_.syncFolder(folder); }

  // Hidden names made so far.
  int hidden() const { return hiddenMade_; }

 private:
  struct Open {
    int count = 0;
    std::string hidden;  // where it went when its name was removed
  };

  struct Backend final : ForwardingBackend {
    Backend(std::unique_ptr<os::FileBackend> inner, ino_t inode, LikeExfat& fs)
        : ForwardingBackend(std::move(inner)), inode(inode), fs(fs) {}
    ~Backend() override {
      inner.reset();
      fs.closed(inode);
    }
    ino_t inode;
    LikeExfat& fs;
  };

  bool hideIfOpen(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    auto it = open_.find(st.st_ino);
    if (it == open_.end() || it->second.count == 0) return false;
    const std::size_t slash = path.rfind('/');
    // By the folder's own path: one reached through a descriptor held now
    // (/proc/self/fd/N) may be closed by the time the file is.
    char* real = ::realpath(slash == std::string::npos ? "." : path.substr(0, slash).c_str(), nullptr);
    if (!real) return false;
    const std::string folder = real;
    std::free(real);
    it->second.hidden = folder + "/.fuse_hidden" + std::to_string(++hiddenMade_);
    return inner_.rename(path, it->second.hidden) == 0;
  }

  void closed(ino_t inode) {
    auto it = open_.find(inode);
    if (it == open_.end() || --it->second.count > 0) return;
    if (!it->second.hidden.empty()) ::unlink(it->second.hidden.c_str());
    open_.erase(it);
  }

  os::FileSystem& inner_;
  std::map<ino_t, Open> open_;
  int hiddenMade_ = 0;
};

}  // namespace testsupport
