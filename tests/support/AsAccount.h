#pragma once
// Work done by another account, beside a test that runs as root: a forked
// child takes the account's user, groups and umask, moves into a folder
// (the test's own folders above it may be closed to that account, so the
// work names its files from there) and runs the work. What it threw comes
// back as text, so a test sees what the owner of a table, or a colleague of
// its group, meets after a job of another account.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// What `body` answered, run in a forked child as `who` inside `folder`; a
// text in angle brackets when the child could not become the account or
// did not end well. Check the answer in the parent: a failure recorded in
// the child is lost with it.
inline std::string answerAs(const Account& who, const std::string& folder, const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "<pipe>";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return "<fork>";
  }
  if (child == 0) {
    ::close(fds[0]);
    if (::chdir(folder.c_str()) != 0 || ::setgroups(who.groups.size(), who.groups.data()) != 0 ||
        ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0)
      ::_exit(125);
    ::umask(who.umask);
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
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return "<waitpid>";
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<status " + std::to_string(status) + ">";
  return out;
}

inline AccountOutcome asAccount(const Account& who, const std::string& folder, const std::function<void()>& work) {
  const std::string said = answerAs(who, folder, [&] {
    try {
      work();
      return std::string("ok");
    } catch (const Error& e) {
      return e.DESCRIPTION + std::string(1, '\0') + e.fullText();
    } catch (const std::exception& e) {
      return std::string(1, '\0') + e.what();
    }
  });
  AccountOutcome out;
  if (said == "ok") {
    out.done = true;
    out.text = "done";
    return out;
  }
  if (!said.empty() && said.front() == '<' && said.back() == '>') {
    out.text = "the other account's process failed: " + said;
    return out;
  }
  const std::size_t nul = said.find('\0');
  out.description = said.substr(0, nul);
  out.text = nul == std::string::npos ? said : said.substr(nul + 1);
  return out;
}

// A colleague: another account (uid and gid 65534) that belongs to the
// team's group, working with the umask the test runs under.
inline constexpr uid_t kColleague = 65534;

inline std::string asColleague(const std::string& folder, gid_t group, const std::function<std::string()>& body) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return answerAs({kColleague, kColleague, {group}, mask}, folder, body);
}

}  // namespace testsupport
