#pragma once
// Another account (uid and gid 65534) that owns the folder where root runs
// a job, and swaps the job's work folder at the instant it is made
// (os::setWorkFolderMadeHookForTests), as that account could: the folder
// renamed aside, and under its name either a link to a folder of root's or
// a folder of its own whose entries are links to root's files, named as the
// files the job writes there. Root's folders of victims stand beside it
// (root 0700, their files root:root 0600 with known bytes): whatever the
// job then does, nothing there may change.
// Root only: a test skips where the process is not root (GTEST_SKIP, see
// otherAccountSkipCause). One per test; the hook goes with it.

#include <dirent.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/os/ScratchFolder.h"

namespace testsupport {

inline constexpr uid_t kOtherAccount = 65534;
inline constexpr gid_t kOtherGroup = 65534;

// Why such a test cannot run here; empty when it can.
inline std::string otherAccountSkipCause() {
  return ::geteuid() == 0 ? std::string() : std::string("only root can act as another account");
}

// Runs `body` in a forked child as that account: its answer (0 done, an
// errno value otherwise), 126 when the child could not become it.
inline int asOtherAccount(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return errno;
  if (pid == 0) {
    int code = 126;
    if (::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 && ::setuid(kOtherAccount) == 0) code = body();
    ::_exit(code);
  }
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

enum class Swap {
  LinkToRootsFolder,  // a link to root's folder "carpeta-de-root"
  FolderOfLinks,      // the account's own folder, each name a link into "ficheros-de-root"
};

inline const char* swapName(Swap how) {
  return how == Swap::LinkToRootsFolder ? "LinkToRootsFolder" : "FolderOfLinks";
}
inline void PrintTo(Swap how, std::ostream* os) { *os << swapName(how); }

class OtherAccount {
 public:
  // In `base` (root's; made passable to others): "ajena", the account's
  // folder (0755), where the job runs, and two folders of root's (0700)
  // with files root:root 0600: "carpeta-de-root", which a link in place
  // of a work folder leads to, holding "secreto.txt", "clave.txt" and a
  // file named as the first of `names`; and "ficheros-de-root", which the
  // links of a folder of links lead into, holding a file of each of
  // `names` (the names a job writes in its work folder) and of the
  // marker's names.
  OtherAccount(const std::string& base, std::vector<std::string> names) : names_(std::move(names)) {
    // Every job's folder holds its marker, made under a name of its own.
    const std::string marker = os::ScratchFolder::markerName();
    names_.push_back(marker);
    names_.push_back(marker + ".nuevo");
    ::chmod(base.c_str(), 0711);
    folder_ = base + "/ajena";
    victimFolders_ = {base + "/carpeta-de-root", base + "/ficheros-de-root"};
    ::mkdir(folder_.c_str(), 0755);
    giveAway(folder_, 0755);
    const std::vector<std::string> inFolder = {"secreto.txt", "clave.txt", names_.front()};
    for (int v = 0; v < 2; ++v) {
      ::mkdir(victimFolders_[v].c_str(), 0700);
      for (const std::string& name : v == 0 ? inFolder : names_) {
        const std::string path = victimFolders_[v] + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "solo de root: " << name << "\n";
        ::chmod(path.c_str(), 0600);
      }
    }
    before_ = victimState();
    char* real = ::realpath(folder_.c_str(), nullptr);
    realFolder_ = real ? real : folder_;
    std::free(real);
  }
  ~OtherAccount() { os::setWorkFolderMadeHookForTests(nullptr); }
  OtherAccount(const OtherAccount&) = delete;
  OtherAccount& operator=(const OtherAccount&) = delete;

  const std::string& folder() const { return folder_; }
  std::string file(const std::string& name) const { return folder_ + "/" + name; }

  // Makes `path` the account's, with `mode`, as the files of its folder are.
  static void giveAway(const std::string& path, mode_t mode = 0666) {
    EXPECT_EQ(::chown(path.c_str(), kOtherAccount, kOtherGroup), 0) << path;
    EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }

  // From now on every work folder made in folder() is swapped as `how`
  // says, the moment it is made.
  void swapWorkFolders(Swap how) {
    os::setWorkFolderMadeHookForTests([this, how](const std::string& made) {
      std::string path = made;
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      if (realParent(path) != realFolder_) return;
      if (const int err = swap(path, how, false))
        ADD_FAILURE() << "the other account could not swap " << path << ": " << std::strerror(err);
    });
  }
  void stopSwapping() { os::setWorkFolderMadeHookForTests(nullptr); }

  // Swaps the work folder at `path`, in folder(), now: renamed aside, and
  // under its name what `how` says; with `marker`, a folder of links holds
  // a marker of the account's own, as an ended job's would read, in place
  // of the link of the marker's name. 0 or the errno of the failure.
  int swap(const std::string& path, Swap how, bool marker) {
    const std::string aside = folder_ + "/apartada." + std::to_string(++swaps_);
    const std::string name = path.substr(path.rfind('/') + 1);
    return asOtherAccount([&]() -> int {
      if (::rename(path.c_str(), aside.c_str()) != 0) return errno;
      if (how == Swap::LinkToRootsFolder) return ::symlink(victimFolders_[0].c_str(), path.c_str()) == 0 ? 0 : errno;
      if (::mkdir(path.c_str(), 0755) != 0) return errno;
      for (const std::string& n : names_) {
        if (marker && n == os::ScratchFolder::markerName()) continue;
        if (::symlink((victimFolders_[1] + "/" + n).c_str(), (path + "/" + n).c_str()) != 0) return errno;
      }
      if (marker) {
        // Its name's process id, and no lock: an ended owner's.
        const std::string head = name.substr(0, name.rfind('.'));
        const std::string pid = head.substr(head.rfind('.') + 1);
        std::ofstream(path + "/" + os::ScratchFolder::markerName(), std::ios::binary)
            << "Trasvase: carpeta de trabajo\n" << name << "\n" << pid << "\n";
      }
      return 0;
    });
  }
  int swaps() const { return swaps_; }

  // What changed in root's two folders, one line each (a file gone,
  // a file added, other bytes, another owner, group or mode); empty when
  // nothing did.
  std::vector<std::string> harm() const {
    std::vector<std::string> out;
    const auto now = victimState();
    for (const auto& [name, was] : before_) {
      const auto it = now.find(name);
      if (it == now.end()) out.push_back(name + ": gone");
      else if (it->second != was) out.push_back(name + ": was " + was + ", now " + it->second);
    }
    for (const auto& [name, is] : now)
      if (!before_.count(name)) out.push_back(name + ": added (" + is + ")");
    return out;
  }

  // Those of `names` (in folder()) that are symbolic links.
  std::vector<std::string> linksAmong(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const std::string& n : names) {
      struct stat st {};
      if (::lstat(file(n).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) out.push_back(n);
    }
    return out;
  }

 private:
  static std::string realParent(const std::string& path) {
    const std::string parent = path.substr(0, path.rfind('/'));
    char* real = ::realpath(parent.c_str(), nullptr);
    const std::string out = real ? real : parent;
    std::free(real);
    return out;
  }

  // Each entry of root's folders (and each folder itself) as
  // "owner:group mode bytes", links not followed.
  std::map<std::string, std::string> victimState() const {
    std::map<std::string, std::string> out;
    for (const std::string& folder : victimFolders_) {
    const auto describe = [](const std::string& path) {
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) return std::string("?");
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
      std::string d = std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + mode;
      if (S_ISLNK(st.st_mode)) return d + " link";
      if (S_ISDIR(st.st_mode)) return d + " folder";
      std::ifstream in(path, std::ios::binary);
      return d + " \"" + std::string(std::istreambuf_iterator<char>(in), {}) + "\"";
    };
      const std::string shown = folder.substr(folder.rfind('/') + 1);
      out[shown] = describe(folder);
      if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
          const std::string n = e->d_name;
          if (n != "." && n != "..") out[shown + "/" + n] = describe(folder + "/" + n);
        }
        ::closedir(d);
      }
    }
    return out;
  }

  std::vector<std::string> names_;
  std::string folder_, realFolder_;
  std::vector<std::string> victimFolders_;
  std::map<std::string, std::string> before_;
  int swaps_ = 0;
};

}  // namespace testsupport
