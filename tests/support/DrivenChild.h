#pragma once
// A forked process at the end of two pipes, told what to do a byte at a
// time and answering a byte at a time, so a test can put several processes
// through their steps in a fixed order (no timing involved).

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace testsupport {

class Driven {
 public:
  // `body` reads commands with command() and answers with answer().
  explicit Driven(const std::function<void(Driven&)>& body) {
    if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild_[1]);
      ::close(toParent_[0]);
      try {
        body(*this);
      } catch (...) {
      }
      ::_exit(0);
    }
    ::close(toChild_[0]);
    ::close(toParent_[1]);
  }
  ~Driven() {
    // Its next command() ends it: a word, since other children hold copies
    // of this pipe's end and its closing alone would not reach it.
    const char quit = 'q';
    if (pid_ > 0 && ::write(toChild_[1], &quit, 1) != 1) ::kill(pid_, SIGKILL);
    ::close(toChild_[1]);
    ::close(toParent_[0]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  Driven(const Driven&) = delete;
  Driven& operator=(const Driven&) = delete;

  // The parent's side: a command, then the child's answer (0 when none
  // comes in a minute or the child is gone).
  char ask(char c) {
    if (::write(toChild_[1], &c, 1) != 1) return 0;
    return reply();
  }
  char reply() {
    pollfd p{toParent_[0], POLLIN, 0};
    char r = 0;
    if (::poll(&p, 1, 60000) <= 0 || ::read(toParent_[0], &r, 1) != 1) return 0;
    return r;
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // The child's side: the next command, 0 when the parent has gone.
  char command() {
    char c = 0;
    return ::read(toChild_[0], &c, 1) == 1 ? c : 0;
  }
  void answer(char c) {
    if (::write(toParent_[1], &c, 1) != 1) ::_exit(4);
  }

 private:
  pid_t pid_ = -1;
  int toChild_[2] = {-1, -1}, toParent_[2] = {-1, -1};
};

}  // namespace testsupport
