#pragma once
// Waits for a child process with a bound: back as soon as the child ends,
// not at the next turn of a polling loop. A child still running at the
// bound is killed, so that a run that waits for an answer nobody gives
// fails its test instead of hanging it.

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <future>

namespace testsupport {

struct FinHijo {
  int estado = -1;       // the exit status, or 128 + the signal that ended it
  bool colgado = false;  // still running at the bound, killed
};

inline FinHijo esperaHijo(pid_t pid, std::chrono::milliseconds plazo) {
  std::future<int> fin = std::async(std::launch::async, [pid] {
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    return st;
  });
  FinHijo r;
  if (fin.wait_for(plazo) == std::future_status::timeout) {
    ::kill(pid, SIGKILL);
    r.colgado = true;
  }
  const int st = fin.get();
  r.estado = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

}  // namespace testsupport
