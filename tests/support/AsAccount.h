#pragma once
// Work done by another account, beside a test that runs as root: a forked
// child takes the account's user, groups and umask, moves into a folder
// (the test's own folders above it may be closed to that account, so the
// work names its files from there) and runs the work. What it threw comes
// back as text, so a test sees what the owner of a table, or a colleague of
// its group, meets after a job of another account.

#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Error.h"

namespace testsupport {

struct Account {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;  // supplementary ones
  mode_t umask = 022;
};

// Nobody's account, as a table's owner who is not the one running the job.
inline Account nobodyAccount() { return {65534, 65534, {}, 022}; }

struct AccountOutcome {
  bool done = false;         // the work ran to its end
  std::string description;   // the Error's description, when it threw one
  std::string text;          // how it ended, for a test's message (the Error's full text)
};

inline AccountOutcome asAccount(const Account& who, const std::string& folder, const std::function<void()>& work) {
  AccountOutcome out;
  int fds[2];
  if (::pipe(fds) != 0) {
    out.text = "no pipe";
    return out;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string said;
    if (::chdir(folder.c_str()) != 0 || ::setgroups(who.groups.size(), who.groups.data()) != 0 ||
        ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0) {
      said = std::string(1, '\0') + "the account could not be taken";
    } else {
      ::umask(who.umask);
      try {
        work();
        said = "ok";
      } catch (const Error& e) {
        said = e.DESCRIPTION + std::string(1, '\0') + e.fullText();
      } catch (const std::exception& e) {
        said = std::string(1, '\0') + e.what();
      } catch (...) {
        said = std::string(1, '\0') + "an exception";
      }
    }
    for (std::size_t at = 0; at < said.size();) {
      const ssize_t n = ::write(fds[1], said.data() + at, said.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    out.text = "the other account's process died (status " + std::to_string(status) + ")";
    return out;
  }
  if (said == "ok") {
    out.done = true;
    out.text = "done";
    return out;
  }
  const std::size_t nul = said.find('\0');
  out.description = said.substr(0, nul);
  out.text = nul == std::string::npos ? said : said.substr(nul + 1);
  return out;
}

}  // namespace testsupport
