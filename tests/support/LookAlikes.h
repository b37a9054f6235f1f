#pragma once
// What another account, or the user, may put under a name the data layer
// reaches by itself (a table's journal, a file its journal names): a FIFO,
// a socket, a folder, a link, a text of its own. A folder's state as names
// and kinds, read without opening anything that could block. And a file of
// root's, root's alone, that nothing a job does may read, change or move:
// its bytes, owner, mode, place and time of last read are checked after.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

namespace testsupport {

enum class LookAlike { Fifo, Socket, Folder, LinkToFile, LinkToNothing, UsersText };

inline const char* lookAlikeName(LookAlike k) {
  switch (k) {
    case LookAlike::Fifo: return "a FIFO";
    case LookAlike::Socket: return "a socket";
    case LookAlike::Folder: return "a folder";
    case LookAlike::LinkToFile: return "a link to another file";
    case LookAlike::LinkToNothing: return "a link that leads nowhere";
    case LookAlike::UsersText: return "a text of the user's";
  }
  return "?";
}

inline void PrintTo(LookAlike k, std::ostream* os) { *os << lookAlikeName(k); }

// How the data layer's message says what stands at the name (the file
// named `name`), after "El diario de cambios NAME de la tabla TABLE ".
inline std::string lookAlikeWords(LookAlike k) {
  switch (k) {
    case LookAlike::Fifo: return "es una FIFO, no un fichero";
    case LookAlike::Socket: return "es un socket, no un fichero";
    case LookAlike::Folder: return "es una carpeta, no un fichero";
    case LookAlike::LinkToFile:
    case LookAlike::LinkToNothing: return "es un enlace simbólico, que el programa ni sigue ni quita de ahí";
    case LookAlike::UsersText: return "está dañado (su cabecera no es válida)";
  }
  return "?";
}

// Puts `k` at `path`; a link to a file leads to `target`.
inline void makeLookAlike(LookAlike k, const std::string& path, const std::string& target = {}) {
  switch (k) {
    case LookAlike::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; break;
    case LookAlike::Socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      struct sockaddr_un a {};
      a.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof a.sun_path) << path;
      std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
      ASSERT_EQ(::bind(fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a), 0) << path;
      ::close(fd);  // the name stays
      break;
    }
    case LookAlike::Folder: ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; break;
    case LookAlike::LinkToFile: ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path; break;
    case LookAlike::LinkToNothing: ASSERT_EQ(::symlink("nada", path.c_str()), 0) << path; break;
    case LookAlike::UsersText: std::ofstream(path, std::ios::binary) << "hola"; break;
  }
}

// Every name below `dir` with what it is: a file's bytes, "<carpeta>",
// "<fifo>", "<socket>", "-> target" for a link. Nothing is opened but a
// file, and no link is followed.
inline std::map<std::string, std::string> lookAtFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), dir).string();
    const fs::file_status st = it->symlink_status();
    if (fs::is_symlink(st)) out[name] = "-> " + fs::read_symlink(it->path()).string();
    else if (fs::is_directory(st)) out[name] = "<carpeta>";
    else if (fs::is_fifo(st)) out[name] = "<fifo>";
    else if (fs::is_socket(st)) out[name] = "<socket>";
    else if (fs::is_regular_file(st)) {
      std::ifstream in(it->path(), std::ios::binary);
      out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    } else {
      out[name] = "<otro>";
    }
  }
  return out;
}

// The names that differ between two looks at a folder ("" when none):
// the bytes themselves are long to read.
inline std::string changedEntries(const std::map<std::string, std::string>& before,
                                  const std::map<std::string, std::string>& now) {
  std::string out;
  for (const auto& [name, what] : before) {
    const auto it = now.find(name);
    if (it == now.end()) out += "gone " + name + "; ";
    else if (it->second != what) out += "changed " + name + "; ";
  }
  for (const auto& [name, what] : now)
    if (!before.count(name)) out += "new " + name + "; ";
  return out;
}

// A file of root's alone (0600, in a folder 0700 of root's), last read
// long ago: a read of it would show in its time of last read.
class RootsFile {
 public:
  RootsFile(const std::string& folder, std::string bytes = "secreto de la cuenta root, 48 bytes exactos....")
      : folder_(folder), path_(folder + "/victima"), bytes_(std::move(bytes)) {
    ::mkdir(folder_.c_str(), 0700);
    std::ofstream(path_, std::ios::binary) << bytes_;
    ::chmod(path_.c_str(), 0600);
    rewind();
    ::stat(path_.c_str(), &was_);
  }
  const std::string& folder() const { return folder_; }
  const std::string& path() const { return path_; }
  const std::string& bytes() const { return bytes_; }

  // Nothing of it changed, moved or read.
  void expectUntouched() const {
    struct stat now {};
    ASSERT_EQ(::stat(path_.c_str(), &now), 0) << "moved or removed: " << path_;
    std::ifstream in(path_, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes_);
    EXPECT_EQ(now.st_uid, was_.st_uid);
    EXPECT_EQ(now.st_mode, was_.st_mode);
    EXPECT_EQ(now.st_ino, was_.st_ino);
    EXPECT_EQ(now.st_atim.tv_sec, was_.st_atim.tv_sec) << "read";
    EXPECT_EQ(now.st_mtim.tv_sec, was_.st_mtim.tv_sec) << "written";
    rewind();  // the check above read it
  }
  // Its time of last read as it was, after a read of the test's own.
  void rewind() const {
    const struct timespec longAgo[2] = {{978307200, 0}, {978307200, 0}};
    ::utimensat(AT_FDCWD, path_.c_str(), longAgo, 0);
  }

 private:
  std::string folder_, path_, bytes_;
  struct stat was_ {};
};

}  // namespace testsupport
