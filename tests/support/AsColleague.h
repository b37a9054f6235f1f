#pragma once
// A test's steps run as a colleague: a child process of another account
// (uid and gid 65534) that also belongs to one group, working inside one
// folder (the test's own folders above it are root's and closed to him).
// Only root can become another account: callers skip the test otherwise.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace testsupport {

inline constexpr uid_t kColleague = 65534;

// What `body` answered, run in a child inside `folder` as the colleague,
// a member of `group`; a text in angle brackets when the child could not
// become him or did not end well. Check its answer in the parent: a
// failure recorded in the child is lost with it.
inline std::string asColleague(const std::string& folder, gid_t group, const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "<pipe>";
  const pid_t child = ::fork();
  if (child < 0) return "<fork>";
  if (child == 0) {
    ::close(fds[0]);
    const gid_t groups[] = {group};
    if (::chdir(folder.c_str()) != 0 || ::setgroups(1, groups) != 0 || ::setgid(kColleague) != 0 ||
        ::setuid(kColleague) != 0)
      ::_exit(125);
    std::string out;
    try {
      out = body();
    } catch (...) {
      out = "<exception>";
    }
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t w = ::write(fds[1], out.data() + done, out.size() - done);
      if (w <= 0) ::_exit(124);
      done += static_cast<std::size_t>(w);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t r; (r = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) break;
    out.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fds[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return "<waitpid>";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<status " + std::to_string(status) + ">";
  return out;
}

}  // namespace testsupport
