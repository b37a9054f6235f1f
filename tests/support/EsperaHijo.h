#pragma once
// Waits for a child process with a bound: back as soon as the child ends,
// not at the next turn of a polling loop. A child still running at the
// bound is killed, so that a run that waits for an answer nobody gives
// fails its test instead of hanging it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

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

// An order run in a forked child under that bound, for a test of one that
// could wait without end: its exit status (99 when it threw) and what it
// wrote on its error stream, brought back through the file `salida`.
struct OrdenHecha {
  FinHijo fin;
  std::string err;
};

inline OrdenHecha ordenEnHijo(const std::function<int(std::ostream& err)>& orden, const std::string& salida,
                              std::chrono::milliseconds plazo) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int estado = 99;
    std::ostringstream err;
    try {
      estado = orden(err);
    } catch (...) {
    }
    std::ofstream(salida, std::ios::binary | std::ios::trunc) << err.str();
    ::_exit(estado);
  }
  OrdenHecha r;
  r.fin = esperaHijo(pid, plazo);
  std::ifstream f(salida, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(f), {});
  return r;
}

}  // namespace testsupport
