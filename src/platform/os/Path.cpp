#include "platform/os/Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/os/ExchangePaths.h"
#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/Reach.h"
#include "platform/os/Replacement.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace os {

namespace {
thread_local int gLastOsError = 0;
thread_local int gLastErrno = 0;

bool fail(int err) {
  gLastErrno = err;
  gLastOsError = osCodeFromErrno(err);
  return false;
}
}  // namespace

int osCodeFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY: return 32;
    case EEXIST: return 80;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 112;   // the disk is full
    case EIO: return 1117;    // the device failed
    case ENAMETOOLONG: return OS_NAMETOOLONG;
    case ELOOP: return OS_LINK;
    case kErrNotRegular: return OS_NOTREGULAR;
    case kErrForeignLink: return OS_FOREIGNLINK;
    default: return 31;  // general failure
  }
}

int lastOsError() { return gLastOsError; }

bool lastFailureNoHardLinks() { return gLastErrno == EPERM || gLastErrno == EOPNOTSUPP || gLastErrno == ENOSYS; }

std::string native(std::string_view path) {
  std::string s(path);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

std::string join(std::string_view a, std::string_view b) {
  std::string left = native(a);
  std::string right = native(b);
  if (left.empty()) return right;
  if (right.empty()) return left;
  if (left.back() == '/' && right.front() == '/') right.erase(0, 1);
  if (left.back() != '/' && right.front() != '/') left += '/';
  return left + right;
}

std::string withSlash(std::string_view dir) {
  std::string s = native(dir);
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string fileName(std::string_view path) {
  const std::string s = native(path);
  const auto p = s.find_last_of('/');
  return p == std::string::npos ? s : s.substr(p + 1);
}

std::string parentDir(std::string_view path) {
  std::string s = native(path);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  const auto p = s.find_last_of('/');
  return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}

std::string extension(std::string_view path) {
  const std::string name = fileName(path);
  const auto p = name.find_last_of('.');
  return p == std::string::npos || p == 0 ? std::string() : name.substr(p);
}

std::string changeExtension(std::string_view path, std::string_view ext) {
  std::string s = native(path);
  const std::string name = fileName(s);
  const auto p = name.find_last_of('.');
  if (p != std::string::npos && p != 0) s.erase(s.size() - (name.size() - p));
  return s + std::string(ext);
}

int lstatOf(std::string_view path, struct stat& st) {
  const Reached r = reach(path);
  if (!r) return r.err;
  return ::fstatat(r.dir, r.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int statOf(std::string_view path, struct stat& st) {
  const Reached r = reach(path);
  if (!r) return r.err;
  return ::fstatat(r.dir, r.name.c_str(), &st, 0) == 0 ? 0 : errno;
}

int accessOf(std::string_view path, int mode, bool effective) {
  const Reached r = reach(path);
  if (!r) return r.err;
  return ::faccessat(r.dir, r.name.c_str(), mode, effective ? AT_EACCESS : 0) == 0 ? 0 : errno;
}

namespace {

int statOf(std::string_view path, struct stat& st, bool followLast) {
  return followLast ? os::statOf(path, st) : lstatOf(path, st);
}

// The names in the folder `r` reached, read through its descriptor.
bool namesIn(const Reached& r, std::vector<std::string>& out, int* listing = nullptr) {
  if (!r) return false;
  const int fd = ::openat(r.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return false;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") out.emplace_back(name);
  }
  if (listing) {
    *listing = ::dup(fd);
  }
  ::closedir(d);
  return true;
}

}  // namespace

namespace {

// True when `a` and `b` can only differ in more than case: they differ in
// an ASCII letter before either has a byte that is not ASCII. Lets a
// listing skip most names without mapping them.
bool differsInAscii(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 0x80 || y >= 0x80) return false;
    const auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    if (up(x) != up(y)) return true;
  }
  // One is all the other has, and more: never the same in upper case.
  return a.size() != b.size();
}

// The name in the folder `dir` that is `name` but for the case of its
// letters; empty when there is none. Read straight from the folder's
// entries: every lookup of a name not there yet comes here.
std::string sameButCase(int dir, std::string_view name) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  const std::string upper = Upper(name);
  alignas(dirent64) char buf[16384];
  std::string found;
  for (ssize_t n; found.empty() && (n = ::getdents64(fd, buf, sizeof buf)) > 0;) {
    for (ssize_t off = 0; off < n && found.empty();) {
      const auto* e = reinterpret_cast<const dirent64*>(buf + off);
      off += e->d_reclen;
      const std::string_view entry = e->d_name;
      if (entry == "." || entry == ".." || differsInAscii(entry, name)) continue;
      if (Upper(entry) == upper) found = entry;
    }
  }
  ::close(fd);
  return found;
}

}  // namespace

std::string resolve(std::string_view path) {
  const std::string p = native(path);
  if (p.empty() || isHeldFilePath(p)) return p;
  {
    // The usual cases: the name is there as spelled, or its folder is and
    // only the last name may differ (a file not there yet).
    const Reached r = reach(p);
    struct stat st {};
    if (r && ::fstatat(r.dir, r.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return p;
    if (r && r.name != "." && !r.closed) {
      const std::string found = sameButCase(r.dir, r.name);
      return found.empty() ? p : p.substr(0, p.size() - r.name.size()) + found;
    }
  }

  // Walk component by component, matching each without regard to case.
  std::string done = p[0] == '/' ? "/" : "";
  std::size_t pos = p[0] == '/' ? 1 : 0;
  struct stat st {};
  while (pos <= p.size()) {
    auto next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    const std::string comp = p.substr(pos, next - pos);
    if (!comp.empty() && comp != "." && comp != "..") {
      const std::string candidate = done + comp;
      if (lstatOf(candidate, st) == 0) {
        done = candidate;
      } else {
        const Reached folder = reachFolder(done.empty() ? std::string(".") : done);
        const std::string found = folder ? sameButCase(folder.dir, comp) : std::string();
        if (found.empty()) return done + p.substr(pos);  // the rest is new: as spelled
        done += found;
      }
    } else if (!comp.empty()) {
      done += comp;
    }
    if (next < p.size()) done += '/';
    pos = next + 1;
  }
  return done;
}

std::string followLink(std::string_view path) {
  std::string p = resolve(path);
  struct stat st {};
  if (p.empty() || lstatOf(p, st) != 0 || !S_ISLNK(st.st_mode)) return p;
  const std::string given = p;
  // A loop of links stops here; opening it then fails as the system says.
  for (int hops = 0; hops < 40 && lstatOf(p, st) == 0 && S_ISLNK(st.st_mode); ++hops) {
    const Reached r = reach(p);
    std::string target(4096, '\0');
    const ssize_t n = ::readlinkat(r.dir, r.name.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) break;
    target.resize(static_cast<std::size_t>(n));
    // A link of another account's that leads to what it does not own is
    // not followed: the open of the link itself then says why.
    const uid_t linkOwner = st.st_uid;
    const std::string next = target[0] == '/' ? target : parentDir(p) + target;
    struct stat led {};
    if (statOf(next, led, true) == 0) {
      if (!mayFollow(linkOwner, led.st_uid)) return given;
    } else {
      // Where it leads to no file yet, what it leads to is the folder a
      // table made through it would go to: its owner's, or it stays.
      const std::string into = parentDir(next);
      const bool known = statOf(into.empty() ? std::string(".") : into, led, true) == 0;
      if (!mayFollow(linkOwner, known ? led.st_uid : static_cast<uid_t>(-1))) return given;
    }
    p = next;
  }
  const std::string folder = parentDir(p);
  // The folder by its own name, links along it followed by the rule.
  int err = 0;
  const FolderHold held = FolderHold::of(folder.empty() ? std::string(".") : folder, err);
  if (!held.isOpen()) return p;
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) return p;
  std::string out = join(real, fileName(p));
  std::free(real);
  // realpath went by names, which the folder's owner may have swapped since
  // (or a folder this process holds may no longer bear): its answer stands
  // only where it leads to the folder held.
  const FolderHold named = FolderHold::of(parentDir(out), err);
  struct stat a {}, b {};
  if (!named.isOpen() || ::fstat(held.fd(), &a) != 0 || ::fstat(named.fd(), &b) != 0 || a.st_dev != b.st_dev ||
      a.st_ino != b.st_ino)
    return p;
  return out;
}

bool exists(std::string_view path) {
  struct stat st {};
  return statOf(resolve(path), st, true) == 0;
}

bool isDirectory(std::string_view path) {
  struct stat st {};
  return statOf(resolve(path), st, true) == 0 && S_ISDIR(st.st_mode);
}

bool isReadOnly(std::string_view path) {
  const Reached r = reach(resolve(path));
  return r && ::faccessat(r.dir, r.name.c_str(), W_OK, 0) != 0 && exists(path);
}

namespace {
std::u32string upperChars(std::string_view s) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < s.size()) out += upperChar(nextCodePoint(s, pos));
  return out;
}
}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  // Iterative glob with backtracking over the last "*", case-insensitive,
  // on characters so that "?" stands for one accented letter too.
  const std::u32string p = upperChars(pattern), n = upperChars(name);
  const std::size_t npos = std::u32string::npos;
  std::size_t pi = 0, ni = 0, star = npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // "*.*" means every file, so it matches names without a dot too.
  if (pi < p.size() && p.substr(pi) == U".*") pi = p.size();
  return pi == p.size();
}

std::vector<std::string> entryNames(const std::string& dir) {
  std::vector<std::string> out;
  namesIn(reachFolder(dir.empty() ? std::string(".") : dir), out);
  return out;
}

std::vector<DirEntry> listDir(std::string_view dir, std::string_view pattern) {
  std::vector<DirEntry> out;
  const std::string d = resolve(dir);
  const Reached folder = reachFolder(d.empty() ? std::string(".") : d);
  std::vector<std::string> names;
  int listing = -1;
  if (!namesIn(folder, names, &listing)) {
    fail(folder ? errno : folder.err);
    return out;
  }
  for (const std::string& name : names) {
    if (!wildcardMatch(pattern, name)) continue;
    struct stat st {};
    if (::fstatat(listing, name.c_str(), &st, 0) != 0) continue;
    DirEntry entry;
    entry.name = name;
    entry.size = static_cast<std::uint64_t>(st.st_size);
    entry.isDirectory = S_ISDIR(st.st_mode);
    std::tm tm{};
    const std::time_t t = st.st_mtime;
    localtime_r(&t, &tm);
    entry.date = Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    entry.time = buf;
    out.push_back(std::move(entry));
  }
  if (listing >= 0) ::close(listing);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::vector<DirEntry> listMatching(std::string_view pathPattern) {
  const std::string p = native(pathPattern);
  const std::string dir = parentDir(p);
  return listDir(dir.empty() ? "." : dir, fileName(p));
}

namespace {

bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

bool copyFile(std::string_view from, std::string_view to) {
  const std::string src = resolve(from);
  const std::string dst = resolve(to);
  // Never through a link at its name, nor waiting on what is no file.
  const Reached source = reach(src);
  if (!source) return fail(source.err);
  const int in = source.name == "." ? -1
                                    : ::openat(source.dir, source.name.c_str(),
                                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (in < 0) return fail(source.name == "." ? EISDIR : errno == ENXIO ? kErrNotRegular : errno);
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : kErrNotRegular;
    ::close(in);
    return fail(err);
  }
  // A file another process has open, in any mode, is not replaced under
  // it: it is taken first, and held until the copy is in its place.
  HeldTarget held;
  if (const int code = held.take(dst)) {
    ::close(in);
    gLastOsError = code;
    return false;
  }
  // Written in a work folder of its own beside the target, so a failed or
  // killed copy never leaves half a file under a name of the user's or a
  // name no sweep could prove the program's; renamed into place once whole.
  // What killed copies left there goes first.
  const std::string folder = parentDir(dst).empty() ? std::string(".") : parentDir(dst);
  ScratchFolder::sweep(folder, kWorkFolderPrefix);
  ScratchFolder work;
  try {
    work = ScratchFolder(folder, kWorkFolderPrefix, "COPY");
  } catch (const Error& e) {
    ::close(in);
    // A missing folder is told as a missing target, as a copy always has.
    if (e.OSCODE == OS_PATHNOTFOUND) return fail(ENOENT);
    gLastOsError = e.OSCODE;
    return false;
  }
  const std::string tmp = work.path() + "copia";
  const Reached made = reach(tmp);
  const int out = made ? ::openat(made.dir, made.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)
                       : -1;
  if (out < 0) {
    const int err = made ? errno : made.err;
    ::close(in);
    return fail(err);
  }
  atCreateGap(dst);
  int err = 0;
  char buf[1 << 16];
  while (true) {
    const ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) { err = errno; break; }
    if (r == 0) break;
    if (!writeAll(out, buf, static_cast<std::size_t>(r))) { err = errno; break; }
  }
  if (!err && ::fdatasync(out) != 0) err = errno;
  ::close(in);
  if (!err) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    if (held.holds()) keepOwnerAndMode(held.descriptor(), out);
    // A link at the name is replaced as itself: its owner's, not that of
    // what it leads to.
    else keepOwnerOfLink(work.parentFolder().fd(), fileName(dst), out);
  }
  if (::close(out) != 0 && !err) err = errno;
  // Through the folders the work folder holds: the target's folder as it
  // was when the copy began, whatever became of its name.
  const Reached into = reach(work.parentPath() + fileName(dst));
  if (!err && !into) err = into.err;
  if (!err && ::renameat(made.dir, made.name.c_str(), into.dir, into.name.c_str()) != 0) err = errno;
  if (err) {
    ::unlinkat(made.dir, made.name.c_str(), 0);
    return fail(err);
  }
  return true;
}

bool removeFile(std::string_view path) {
  if (const int err = fileSystem().remove(resolve(path))) return fail(err);
  return true;
}

bool renamePath(std::string_view from, std::string_view to) {
  const std::string a = resolve(from), b = resolve(to);
  if (const int err = fileSystem().rename(a, b)) return fail(err);
  heldFolderRenamed(a, b);
  return true;
}

bool renameNew(std::string_view from, std::string_view to) {
  const std::string a = resolve(from), b = resolve(to);
  if (const int err = fileSystem().renameNoReplace(a, b)) return fail(err);
  heldFolderRenamed(a, b);
  return true;
}

bool exchangePaths(std::string_view a, std::string_view b) {
  const std::string x = resolve(a), y = resolve(b);
  const Reached rx = reach(x), ry = reach(y);
  if (!rx) return fail(rx.err);
  if (!ry) return fail(ry.err);
  if (::renameat2(rx.dir, rx.name.c_str(), ry.dir, ry.name.c_str(), RENAME_EXCHANGE) != 0) return fail(errno);
  // Each name now leads to what the other held.
  const std::string aside = x + ".\x1f";
  heldFolderRenamed(x, aside);
  heldFolderRenamed(y, x);
  heldFolderRenamed(aside, y);
  return true;
}

bool linkFile(std::string_view existing, std::string_view newPath) {
  if (const int err = fileSystem().link(resolve(existing), resolve(newPath))) return fail(err);
  return true;
}

bool syncFolder(std::string_view folder) {
  if (const int err = fileSystem().syncFolder(resolve(folder.empty() ? std::string_view(".") : folder)))
    return fail(err);
  return true;
}

bool makeDir(std::string_view path) {
  const Reached r = reach(resolve(path));
  if (!r) return fail(r.err);
  if (r.name == ".") return fail(EEXIST);
  if (::mkdirat(r.dir, r.name.c_str(), 0777) != 0) return fail(errno);
  return true;
}

bool removeEmptyDir(std::string_view path) {
  const std::string p = resolve(path);
  const Reached r = reach(p);
  if (!r) return fail(r.err);
  if (r.name == "." || ::unlinkat(r.dir, r.name.c_str(), AT_REMOVEDIR) != 0) return fail(r.name == "." ? EBUSY : errno);
  heldFolderRemoved(p);
  return true;
}

std::string currentDir() {
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return ".";
  return buf;
}

namespace {
std::int64_t gScratchCounter = 0;  // 64 bits: never wraps within a run
}  // namespace

std::string scratchFileName(std::string_view folder, std::string_view extension) {
  while (true) {
    ++gScratchCounter;
    std::string name = "T_";
    name += std::to_string(gScratchCounter);
    name += '.';
    name += extension;
    std::string path = join(folder, name);
    if (!exists(path)) return path;
  }
}

void resetScratchCounter() { gScratchCounter = 0; }

}  // namespace os
