#pragma once
// One open file of the data layer: positioned reads and writes, size,
// truncate, sync and an inter-process lock, raising the runtime's Error with
// an OSCODE on failure. Every table, memo, index and journal file is reached
// through it. Below it sits a FileBackend from the FileSystem in force: the
// operating system's, or a test's fake that injects faults; a layer such as
// the rollback journal may interpose its own backend over an open file.
// A File is owned by one object and used from one thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class Error;

namespace os {

// An open-file-description lock over the whole file, taken without waiting:
// a write lock excludes every other lock, a read lock only write locks.
// Intent: a writer that waits for the readers of a file to leave says so.
// While it is posted, a new read lock by a process that holds nothing of the
// file yet is refused as if the writer held the file, so the readers drain
// and the writer's next try finds it free. It is a write lock on the byte
// past the range the other locks cover (kIntentByte): it excludes neither
// the readers already in nor the writer's own lock, it goes when its holder
// closes it or dies, and a program that knows nothing of it, locking the
// whole file, at worst finds the file in use. Taking it needs the right to
// write; another writer's intent refuses it (EAGAIN).
//
// A Read or Write lock also takes a flock() on the same description (shared
// or exclusive), which other xBase programs on Linux lock with and which
// never meets an fcntl lock there. Where flock() is itself turned into
// byte-range locks on a server (NFS unless mounted with local_lock=flock or
// all, SMB), those meet ours on the server already, and a second lock of
// ours could meet our own intent there: only the fcntl lock is taken.
enum class LockMode { None, Read, Write, Intent };
inline constexpr std::uint64_t kIntentByte = std::uint64_t(1) << 62;

// File system types (statfs) whose flock() goes to a server.
inline constexpr unsigned long kNfsMagic = 0x6969, kSmbMagic = 0x517B, kCifsMagic = 0xFF534D42,
                               kSmb2Magic = 0xFE534D42;
// Whether an open on a file system of `fsType`, mounted with the kernel's
// `superOptions` (as /proc/self/mountinfo lists them), takes a flock().
bool takesFlock(unsigned long fsType, std::string_view superOptions);

// Who a new file belongs to from its first instant under its name
// (FileSystem::create): a file made for another account's table (its
// journal, the marker of the folder that keeps its old files) is that
// account's before a kill could leave it one the account cannot remove.
// Given as OwnerAndMode.h gives: root the owner and group, another account
// the group when it belongs to it; then the permission bits.
struct NewOwner {
  bool set = false;
  unsigned uid = 0, gid = 0;
  unsigned mode = 0;  // st_mode & 07777
};

struct OpenOptions {
  bool write = false;             // false: read-only
  LockMode lock = LockMode::None;
  bool create = false;            // created (empty) when missing
  bool truncate = false;          // emptied, once the lock is held
  bool exclusive = false;         // with create: a new file only, never one that
                                  // is there (EEXIST, OSCODE 80)
  bool noFollow = false;          // a symbolic link at the name is refused (ELOOP),
                                  // never followed: for names in a folder another
                                  // account may write
  NewOwner owner{};               // with create and exclusive: given before the name
};

struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtimeNs = 0;
  std::uint64_t links = 1;  // names the file has (hard links)
};

// The operations under a File. Each returns 0 or an errno value; read and
// write report in `done` how much they moved (a read stops short only at
// the end of the file; a write may stop short, and is then retried).
class FileBackend {
 public:
  virtual ~FileBackend() = default;
  virtual int read(void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) = 0;
  virtual int write(const void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) = 0;
  virtual int size(std::uint64_t& out) = 0;
  virtual int truncate(std::uint64_t size) = 0;
  virtual int sync() = 0;
  virtual int stamp(FileStamp& out) = 0;
  // The operating system's descriptor of the open file, for calls that act
  // on the file itself (fchown, fchmod, linkat); -1 where there is none (a
  // test's file in memory).
  virtual int descriptor() { return -1; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens `path` (as spelled: callers resolve letter case first) with the
  // options, lock included. Null and err set on failure; a lock held by
  // another process is EAGAIN.
  virtual std::unique_ptr<FileBackend> open(const std::string& path, const OpenOptions& options, int& err) = 0;

  // The folder's side: each returns 0 or an errno value. A change of a
  // folder's entries (a file created, removed, renamed or linked) is durable
  // only once that folder is synced. The operating system's by default.
  virtual int remove(const std::string& path);
  virtual int rename(const std::string& from, const std::string& to);
  virtual int link(const std::string& existing, const std::string& newPath);
  // A rename that never replaces a file at `to` (EEXIST). Where the file
  // system cannot promise that in one step, `to` is looked at first: for
  // names that nobody else makes.
  virtual int renameNoReplace(const std::string& from, const std::string& to);
  virtual int syncFolder(const std::string& folder);
  // Makes a file at `path`, which nothing may name yet (EEXIST, never
  // replaced), holding `bytes`, and opens it with `options` (create,
  // truncate and exclusive implied). The name appears only once the file is
  // whole and under its lock, so no one ever sees it half made, and a
  // process killed meanwhile leaves no file there: the file is written
  // unnamed (O_TMPFILE) and linked into place. Where the file system makes
  // no unnamed file, bytes are written in a work folder of their own beside
  // `path` (ScratchFolder.h: swept once its owner has ended) and renamed
  // into place from there (renameNoReplace); a file without bytes is made
  // under its name and locked at once (empty, it is whole). When the bytes
  // cannot be written, nothing is left.
  virtual std::unique_ptr<FileBackend> create(const std::string& path, std::string_view bytes,
                                              const OpenOptions& options, int& err);
  // create() with no lock, closed at once: 0 or an errno value.
  int createNew(const std::string& path, std::string_view bytes);
  // A new file that never has a name, in the folder of `path` (a scratch
  // file: its space goes back when it is closed, however its process
  // ends), opened with `options` (create and exclusive implied). `path`
  // stands for it in errors and in a test's counts; nothing of that name
  // is made. EOPNOTSUPP where no unnamed file can be made: the caller then
  // makes one by name. This one makes none; the operating system's does.
  virtual std::unique_ptr<FileBackend> openUnnamed(const std::string& path, const OpenOptions& options, int& err);
};

FileSystem& osFileSystem();
FileSystem& fileSystem();  // the one in force
// Tests only: called by the operating system's file system between opening
// a file and taking its lock, where another process can come in.
void setLockGapHookForTests(std::function<void(const std::string& path)> hook);
// Tests only: called by the operating system's create() once the new file
// is on the disk and before its bytes are in (where a kill once left an
// empty file under its name).
void setCreateGapHookForTests(std::function<void(const std::string& path)> hook);
// That point in a maker of new files of its own (a file copy): the hook is
// called, when there is one.
void atCreateGap(const std::string& path);
// Tests only: false makes create() and exclusive opens take the way of a
// file system that makes no unnamed file, and openUnnamed() refuse.
void setUnnamedFilesForTests(bool on);
// Installs a file system for the files opened from now on (tests); null
// restores the operating system's. Returns the previous one.
FileSystem* setFileSystem(FileSystem* fs);

class File {
 public:
  File() = default;
  // Throws Error (FUNCSYM funcSym): OSCODE 2 missing, 5 denied, 32 a lock
  // held by another process (CANRETRY).
  File(const std::string& path, const OpenOptions& options, const std::string& funcSym = "OPEN");
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool isOpen() const { return backend_ != nullptr; }
  bool writable() const { return options_.write; }
  const OpenOptions& options() const { return options_; }
  const std::string& path() const { return path_; }

  // Bytes read into buf; fewer than n only at the end of the file.
  // Error EG_READ on failure.
  std::size_t readAt(void* buf, std::size_t n, std::uint64_t offset);
  // All n bytes, or Error EG_WRITE (disk full: OSCODE 112).
  void writeAt(const void* buf, std::size_t n, std::uint64_t offset);
  std::uint64_t size();
  void truncate(std::uint64_t size);
  void sync();
  FileStamp stamp();
  // The descriptor under the file (FileBackend::descriptor); -1 when closed
  // or where there is none. Valid while the File is open.
  int descriptor() const { return backend_ ? backend_->descriptor() : -1; }
  // Closing releases the lock.
  void close();
  // The file now goes by `path` (renamed while open; the description, its
  // lock and any layer over it stay).
  void renamed(std::string path) { path_ = std::move(path); }

  // Puts a layer over the backend: wrap receives the current backend and
  // returns the one to use from now on.
  void interpose(const std::function<std::unique_ptr<FileBackend>(std::unique_ptr<FileBackend>)>& wrap);

 private:
  friend File createFile(const std::string&, std::string_view, const OpenOptions&, const std::string&);
  friend File unnamedFile(const std::string&, const OpenOptions&, const std::string&);
  File(std::unique_ptr<FileBackend> backend, std::string path, const OpenOptions& options)
      : backend_(std::move(backend)), path_(std::move(path)), options_(options) {}
  [[noreturn]] void fail(int gen, const char* op, int err) const;

  std::unique_ptr<FileBackend> backend_;
  std::string path_;
  OpenOptions options_;
};

// A new file at `path` (as spelled) that holds `bytes` from the start, made
// in one step of the file system: never over a file that is there (Error,
// OSCODE 80; FUNCSYM funcSym). Not locked: the caller opens it to lock it.
void createFile(const std::string& path, std::string_view bytes, const std::string& funcSym);
// The same, kept open with `options` (FileSystem::create): under its lock,
// when it has one, from before its name appears.
File createFile(const std::string& path, std::string_view bytes, const OpenOptions& options,
                const std::string& funcSym);

// unnamedFile(): FileSystem::openUnnamed in the file system in force, as
// a File. Not open when no unnamed file can be made there; Error (FUNCSYM
// funcSym, FILENAME `path`) on any other failure.
File unnamedFile(const std::string& path, const OpenOptions& options, const std::string& funcSym);

// The Error File's constructor throws for `path` when it cannot be opened
// or made (FUNCSYM funcSym): its text told by the OSCODE.
Error openError(const std::string& path, int osCode, const std::string& funcSym);

// The device, inode, size and time of whatever `path` (as spelled) names
// now; false when nothing does.
bool stampOfPath(const std::string& path, FileStamp& out);
// True when `path` still names the file `file` has open: a lock taken on
// a file opened by name proves nothing once the name has moved on.
bool stillNamed(const std::string& path, File& file);

}  // namespace os
