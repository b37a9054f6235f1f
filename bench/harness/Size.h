#pragma once
// The benchmarks' sizes. A smoke run (VRK_BENCH_SMOKE set and not "0", as
// CI's CTest entries set it) runs every case once at a tiny size: it shows
// that the benchmark still builds, runs and checks its results, and
// measures nothing. Safe to call from a static initialiser (a BENCHMARK's
// arguments).

#include <cstdlib>
#include <string_view>

namespace bench {

inline bool smoke() {
  static const bool s = [] {
    const char* v = std::getenv("VRK_BENCH_SMOKE");
    return v && *v && std::string_view(v) != "0";
  }();
  return s;
}

// `normal`, or `tiny` in a smoke run.
inline long size(long normal, long tiny) { return smoke() ? tiny : normal; }

// The same, where the environment variable `variable` (a whole number above
// 0) sets the size in either run.
inline long size(const char* variable, long normal, long tiny) {
  const char* v = std::getenv(variable);
  const long n = v ? std::atol(v) : 0;
  return n > 0 ? n : size(normal, tiny);
}

}  // namespace bench
