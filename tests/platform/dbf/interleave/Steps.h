#pragma once
// Processes that stop before every step they take on the files: each
// change of a file or folder, each open, and the moment between opening a
// file and taking its lock. The child reports the step as a line and waits
// for the parent's word, so the parent can look at the folder, send other
// processes in, let it go on, or kill it right there.

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace steps {

// The child's side.
class Pauser {
 public:
  Pauser(int report, int command) : report_(report), command_(command) {}
  // Reports "step <what>" and waits, while on.
  void step(const std::string& what);
  // Reports "note <text>" without waiting.
  void note(const std::string& text);
  bool on = false;

 private:
  void line(const std::string& text);
  int report_, command_;
};

// The parent's side of one child.
class Child {
 public:
  // Runs body in a child with the pausing file system installed (off until
  // body turns it on); its return value is the exit status.
  explicit Child(const std::function<int(Pauser&)>& body);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // The next step the child stopped at; false when it ran to its end.
  bool next(std::string& what);
  void go();       // lets the step it stopped at run
  void release();  // lets it run to its end without stopping
  void kill();
  int wait();      // exit status; 128 + signal when killed
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  bool readLine(std::string& line);
  pid_t pid_ = -1;
  int report_ = -1, command_ = -1;
  std::string buffer_;
  std::vector<std::string> notes_;
  int status_ = -1;
};

// Whether a step changes the files (a new file made whole, a write, a cut,
// a rename, a link, a removal): a kill before any other step leaves what a
// kill before the next change would.
bool changes(const std::string& step);

// Runs body in a plain child (no stops) and returns its exit status.
int runChild(const std::function<int()>& body);

// Every file of a folder (name to bytes), those whose name ends with one
// of `except` left out.
std::map<std::string, std::string> folderFiles(const std::string& dir, const std::vector<std::string>& except = {});
// Every file and folder under dir, sub-folders included (relative path to
// bytes; a folder's path ends with "/"), links not followed.
std::map<std::string, std::string> folderTree(const std::string& dir);
// The work folders (os::kWorkFolderPrefix) in dir, by name.
std::string workFolders(const std::string& dir);
// The names of the files that differ between two folders' files.
std::string differing(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b);
// Copies every file of `from` into `to`; with `keepTimes` their times too.
void copyFolder(const std::string& from, const std::string& to, bool keepTimes);

}  // namespace steps
