#pragma once
// The Perl side of the reader checks: runs cdx_keys.pl on an index and its
// table and compares its "TAG<TAB>key<TAB>record" lines with ours, tag by
// tag (XBase lists tags by name). Prints the first differences; removes
// `dir` when everything agrees, keeps it for inspection otherwise.

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace perlcheck {

// The process exit code: 0 when every listed tag agrees and keys were compared.
inline int compareWithPerl(const std::string& script, const std::string& dir, const std::string& cdx,
                           const std::string& dbf, const std::vector<std::string>& tags,
                           const std::string& expected) {
  const std::string cmd = "perl '" + script + "' '" + cdx + "' '" + dbf + "'";
  std::string got;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) got.append(buf, n);
    if (pclose(p) != 0) {
      std::cerr << "perl failed: " << cmd << "\n";
      return 1;
    }
  }
  auto byTag = [](const std::string& text) {
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out[l.substr(0, l.find('\t'))].push_back(l);
    return out;
  };
  const auto want = byTag(expected), have = byTag(got);
  int failed = 0, total = 0;
  for (const std::string& tag : tags) {
    const auto w = want.find(tag), h = have.find(tag);
    const std::vector<std::string> none;
    const std::vector<std::string>& wl = w == want.end() ? none : w->second;
    const std::vector<std::string>& hl = h == have.end() ? none : h->second;
    if (wl.empty()) ++failed;
    for (std::size_t i = 0; i < std::max(wl.size(), hl.size()); ++i) {
      ++total;
      const std::string a = i < wl.size() ? wl[i] : "<none>", b = i < hl.size() ? hl[i] : "<none>";
      if (a != b && failed++ < 10) std::cerr << tag << " #" << i + 1 << ": ours \"" << a << "\" perl \"" << b << "\"\n";
    }
  }
  if (have.size() != want.size()) ++failed;
  std::cout << total << " keys compared in " << have.size() << " tags, " << failed << " differ\n";
  if (failed == 0) std::system(("rm -rf '" + dir + "'").c_str());
  else std::cerr << "files kept in " << dir << "\n";
  return failed == 0 && total > 0 ? 0 : 1;
}

}  // namespace perlcheck
