/*
 * Drives a forked child one file operation at a time over a pair of pipes. In the child, wrappers
 * around the file system report a step through Pauser and block until a byte comes back, then pass
 * the call to the real file system. In the parent, Child parses those lines: next gives the step,
 * and go, release or kill answers it. wait comes last, when nothing holds the child any more, and
 * yields its exit status. The folder functions take snapshots and compare them, so a caller can
 * tell what an interrupted run left behind.
 */
#include "Steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"

namespace steps {

namespace {

class PausingBackend final : public os::FileBackend {
 public:
  PausingBackend(std::unique_ptr<os::FileBackend> inner, std::string name, Pauser& p)
      : inner_(std::move(inner)), name_(std::move(name)), p_(p) {}
  // The body runs before inner_ is destroyed, so the child stops here while the file is still
  // open.
  ~PausingBackend() override { p_.step("close " + name_); }
  // Reads, sizes and stamps change nothing, so they pass through without a stop.
  int read(void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) override {
    return inner_->read(buf, n, offset, done);
  }
  int write(const void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) override {
    p_.step("write " + name_);
    return inner_->write(buf, n, offset, done);
  }
  int size(std::uint64_t& out) override { return inner_->size(out); }
  int truncate(std::uint64_t size) override {
    p_.step("truncate " + name_);
    return inner_->truncate(size);
  }
  int sync() override {
    p_.step("sync " + name_);
    return inner_->sync();
  }
  int stamp(os::FileStamp& out) override { return inner_->stamp(out); }

 private:
  std::unique_ptr<os::FileBackend> inner_;
  std::string name_;
  Pauser& p_;
};

class PausingFileSystem final : public os::FileSystem {
 public:
  explicit PausingFileSystem(Pauser& p) : p_(p) {}
  // The step is reported before the attempt, so an open that fails has been announced too. The
  // null result goes back unwrapped, with err as the real file system set it.
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& o, int& err) override {
    p_.step("open " + os::fileName(path));
    auto inner = os::osFileSystem().open(path, o, err);
    if (!inner) return nullptr;
    return std::make_unique<PausingBackend>(std::move(inner), os::fileName(path), p_);
  }
  std::unique_ptr<os::FileBackend> create(const std::string& path, std::string_view bytes, const os::OpenOptions& o,
                                          int& err) override {
    p_.step("create " + os::fileName(path));
    auto inner = os::osFileSystem().create(path, bytes, o, err);
    if (!inner) return nullptr;
    return std::make_unique<PausingBackend>(std::move(inner), os::fileName(path), p_);
  }
  int remove(const std::string& path) override {
    p_.step("remove " + os::fileName(path));
    return os::osFileSystem().remove(path);
  }
  int rename(const std::string& from, const std::string& to) override {
    p_.step("rename " + os::fileName(from) + " " + os::fileName(to));
    return os::osFileSystem().rename(from, to);
  }
  int link(const std::string& existing, const std::string& newPath) override {
    p_.step("link " + os::fileName(existing) + " " + os::fileName(newPath));
    return os::osFileSystem().link(existing, newPath);
  }
  int syncFolder(const std::string& folder) override {
    p_.step("syncdir");
    return os::osFileSystem().syncFolder(folder);
  }

 private:
  Pauser& p_;
};

}  // namespace

// A failed or short write turns the stops off, since a parent that can't read the report won't
// answer it either. Notes come this way too, whether or not stops are on.
void Pauser::line(const std::string& text) {
  const std::string l = text + "\n";
  if (::write(report_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) on = false;
}

void Pauser::step(const std::string& what) {
  if (!on) return;
  line("step " + what);
  // One byte answers one step: 'r' ends the stops for good, any other byte lets just this step
  // run.
  char c = 0;
  // The parent gone or letting go: no more stops.
  if (::read(command_, &c, 1) != 1 || c == 'r') on = false;
}

void Pauser::note(const std::string& text) { line("note " + text); }

Child::Child(const std::function<int(Pauser&)>& body) {
  // A child that has ended is told nothing more: no signal for the write.
  ::signal(SIGPIPE, SIG_IGN);
  int up[2], down[2];
  if (::pipe(up) != 0 || ::pipe(down) != 0) std::abort();
  // Empties the stdio buffers before the fork, or the child would hold a copy of pending output
  // and could print it a second time.
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    ::close(up[0]);
    ::close(down[1]);
    // These locals outlive everything body does, because the child leaves through _exit and never
    // unwinds this frame. Files that body owns close as it returns, so their "close" steps are
    // still reported.
    Pauser p(up[1], down[0]);
    PausingFileSystem fs(p);
    os::setFileSystem(&fs);
    os::setLockGapHookForTests([&p](const std::string& path) { p.step("lock " + os::fileName(path)); });
    // Stays 9 when body throws, which makes an exception visible in the exit status.
    int status = 9;
    try {
      status = body(p);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "child: an exception\n");
    }
    ::_exit(status);  // as a killed process would: nothing else runs
  }
  ::close(up[1]);
  ::close(down[0]);
  report_ = up[0];
  command_ = down[1];
}

Child::~Child() {
  // A negative status_ means the child was not reaped yet. It may be blocked at a step, so it is
  // killed first; waiting alone could hang.
  if (pid_ > 0 && status_ < 0) {
    kill();
    wait();
  }
  if (report_ >= 0) ::close(report_);
  if (command_ >= 0) ::close(command_);
}

// Returns one line without its newline and keeps the rest in buffer_ for the next call, as one
// read may bring several lines or part of one. False means 30 seconds of silence, end of file or
// an error.
bool Child::readLine(std::string& line) {
  for (;;) {
    const std::size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return true;
    }
    pollfd p{report_, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0) return false;
    char buf[512];
    const ssize_t n = ::read(report_, buf, sizeof buf);
    if (n <= 0) return false;
    buffer_.append(buf, static_cast<std::size_t>(n));
  }
}

bool Child::next(std::string& what) {
  std::string line;
  while (readLine(line)) {
    if (line.rfind("step ", 0) == 0) {
      what = line.substr(5);
      return true;
    }
    // Both prefixes are five characters long, so the same cut serves: "note abc" is kept as "abc".
    notes_.push_back(line.substr(5));
  }
  return false;
}

// Call it once for each step that next returned. A surplus byte would wait in the pipe and let a
// later step through unseen.
void Child::go() {
  const char c = 'g';
  if (::write(command_, &c, 1) != 1) return;
}

void Child::release() {
  const char c = 'r';
  if (::write(command_, &c, 1) != 1) return;
  std::string what;
  // Reading on until the pipe closes keeps the child from blocking on a full pipe, and collects
  // its late notes.
  while (next(what)) {
  }
}

void Child::kill() {
  // Once reaped, the process number may belong to another process, hence the test of status_. The
  // signal alone does not reap: wait still has to follow.
  if (pid_ > 0 && status_ < 0) ::kill(pid_, SIGKILL);
}

// Blocks until the child ends, so a child stopped at a step must be released or killed first.
// Later calls return the saved status.
int Child::wait() {
  if (status_ >= 0) return status_;
  std::string rest;
  int st = 0;
  ::waitpid(pid_, &st, 0);
  // Notes written before it ended.
  std::string line;
  // Steps still unread in the pipe are dropped here; only notes are kept.
  while (readLine(line))
    if (line.rfind("note ", 0) == 0) notes_.push_back(line.substr(5));
  // An exit with 3 gives 3; a SIGKILL, signal 9, gives 128 + 9 = 137.
  status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return status_;
}

bool changes(const std::string& step) {
  // The trailing space makes the whole word match: "write a.dbf" counts as a change, "sync a.dbf"
  // and "syncdir" do not.
  for (const char* op : {"create ", "write ", "truncate ", "rename ", "link ", "remove "})
    if (step.rfind(op, 0) == 0) return true;
  return false;
}

int runChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    int status = 9;
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

std::map<std::string, std::string> folderFiles(const std::string& dir, const std::vector<std::string>& except) {
  std::map<std::string, std::string> out;
  for (const os::DirEntry& e : os::listDir(dir)) {
    if (e.isDirectory) continue;
    bool skip = false;
    // Compares name endings: for "a.cdx" and ".cdx" the last four characters match, so the file is
    // left out. The size test comes first because the unsigned subtraction would wrap on a shorter
    // name.
    for (const std::string& x : except)
      if (e.name.size() >= x.size() && e.name.compare(e.name.size() - x.size(), x.size(), x) == 0) skip = true;
    if (skip) continue;
    std::ifstream in(os::join(dir, e.name), std::ios::binary);
    out[e.name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

std::map<std::string, std::string> folderTree(const std::string& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    if (e.is_directory() && !e.is_symlink()) {
      // Creates an entry with no bytes, so that even an empty folder shows up in a comparison.
      out[rel + "/"];
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

std::string workFolders(const std::string& dir) {
  std::string out;
  for (const os::DirEntry& e : os::listDir(dir))
    if (e.name.rfind(os::kWorkFolderPrefix, 0) == 0) out += e.name + " ";
  return out;
}

// An empty result means both sides are equal. With y changed and z only in b, it gives "y z (only
// in the second) ".
std::string differing(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& [name, bytes] : a) {
    const auto it = b.find(name);
    if (it == b.end()) out += name + " (only in the first) ";
    else if (it->second != bytes) out += name + " ";
  }
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out += name + " (only in the second) ";
  return out;
}

void copyFolder(const std::string& from, const std::string& to, bool keepTimes) {
  for (const os::DirEntry& e : os::listDir(from)) {
    if (e.isDirectory) continue;
    const std::string src = os::join(from, e.name), dst = os::join(to, e.name);
    {
      // The inner block closes both streams before the times are set; a later flush of out would
      // move the modification time again.
      std::ifstream in(src, std::ios::binary);
      std::ofstream out(dst, std::ios::binary | std::ios::trunc);
      out << in.rdbuf();
    }
    if (keepTimes) {
      struct stat st {};
      ::stat(src.c_str(), &st);
      // utimensat expects the access time first, then the modification time.
      const timespec times[2] = {st.st_atim, st.st_mtim};
      ::utimensat(AT_FDCWD, dst.c_str(), times, 0);
    }
  }
}

}  // namespace steps
