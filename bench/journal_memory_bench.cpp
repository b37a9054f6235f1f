// Memory of one large unit of work against the cache budget: a journal-like
// table of 200,000 records with five orders, and one unit that rewrites the
// first N records (a text and an amount, both keys of orders), committed.
// Each size runs in a child process on its own copy of the table, so that
// its peak resident memory is its own. Reported, in MB: the heap's peak
// during the unit above what it held before the table was opened (every
// operator new counted), the process's peak resident memory and what it
// was before the open, and the budget. The heap's peak should stay within
// the budget plus 2 MB at every size.
// links: platform_dbf platform_expr platform_os platform_runtime

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "harness/Size.h"
#include "platform/dbf/DbServer.h"
#include "platform/runtime/Settings.h"

namespace {

std::size_t gLive = 0, gPeak = 0;

void* counted(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  gLive += malloc_usable_size(p);
  if (gLive > gPeak) gPeak = gLive;
  return p;
}

void uncounted(void* p) noexcept {
  if (!p) return;
  gLive -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

const long kRecords = bench::size(200000, 200);
const char* const kFiles[] = {"DIARIO.dbf", "DIARIO.cdx"};

std::vector<FieldDef> fields() {
  return {{"ASIENTO", 'N', 6, 0}, {"FECHA", 'D', 8, 0}, {"CUENTA", 'C', 10, 0}, {"CONCEPTO", 'C', 30, 0},
          {"DEBE", 'N', 12, 2}};
}

std::vector<OrderDef> orders() {
  return {{"ASIENTO", "STR(ASIENTO,6)", "", false},
          {"CUENTA", "CUENTA+DTOS(FECHA)", "", false},
          {"CONCEPTO", "CONCEPTO", "", false},
          {"DEBE", "DEBE", "DEBE > 0", true},
          {"FECHA", "DTOS(FECHA)+STR(ASIENTO,6)", "", false}};
}

// The table, made once and removed at exit.
struct Table {
  std::string folder = "/tmp/journal_memory_bench_" + std::to_string(::getpid());
  Table() {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/DIARIO.dbf";
    DBSERVER::DBCREATE(path, fields());
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    for (long i = 1; i <= kRecords; ++i) {
      s.APPEND();
      s.FIELDPUT(1, Value(static_cast<double>(i / 3 + 1)));
      s.FIELDPUT(2, Value(Date::fromYmd(2026, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28))));
      s.FIELDPUT(3, Value(std::to_string(4300000 + (i * 7919) % 5000)));
      s.FIELDPUT(4, Value("Factura " + std::to_string((i * 31) % 100000)));
      s.FIELDPUT(5, Value(static_cast<double>((i * 37) % 100000) / 100.0));
    }
    for (const OrderDef& o : orders()) {
      s.SETORDERCONDITION(o.forCondition, o.descending);
      s.CREATEORDER(o.tag, {}, o.key);
    }
    s.CLOSE();
  }
  ~Table() { std::filesystem::remove_all(folder); }
};

const Table& table() {
  static const Table t;
  return t;
}

// A line of /proc/self/status in kB: VmRSS now, VmHWM its peak (which,
// unlike ru_maxrss, a forked child does not inherit from its parent).
long statusKb(const char* key) {
  long kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
    std::fclose(f);
  }
  return kb;
}

struct Figures {
  double heapPeakMb, rssPeakMb, rssStartMb, seconds;
};

// One unit rewriting the first n records of a fresh copy, in this process.
Figures unitOf(long n, const std::string& folder) {
  const long rssStart = statusKb("VmRSS");
  const std::size_t heapStart = gLive;
  gPeak = gLive;
  const auto t0 = std::chrono::steady_clock::now();
  {
    DBSERVER s(folder + "/DIARIO.dbf", DBSERVER::Share::Exclusive);
    for (long r = 1; r <= n; ++r) {
      s.GOTO(r);
      s.FIELDPUT(4, Value("Cobro " + std::to_string((r * 13) % 100000)));
      s.FIELDPUT(5, Value(static_cast<double>((r * 53) % 100000) / 100.0));
    }
    s.COMMIT();
    s.CLOSE();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {static_cast<double>(gPeak - heapStart) / (1 << 20), static_cast<double>(statusKb("VmHWM")) / 1024.0,
          static_cast<double>(rssStart) / 1024.0, seconds};
}

void BM_LargeUnitMemory(benchmark::State& state) {
  const long n = static_cast<long>(state.range(0));
  const std::string from = table().folder;
  for (auto _ : state) {
    const std::string folder = from + "_" + std::to_string(n);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* f : kFiles) std::filesystem::copy_file(from + "/" + f, folder + "/" + f);
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      Figures f{};
      try {
        f = unitOf(n, folder);
      } catch (...) {
        ::_exit(1);
      }
      if (::write(fds[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) ::_exit(1);
      ::_exit(0);
    }
    ::close(fds[1]);
    Figures f{};
    const bool got = ::read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    std::filesystem::remove_all(folder);
    if (!got || !WIFEXITED(st) || WEXITSTATUS(st) != 0) {
      state.SkipWithError("the unit failed");
      return;
    }
    state.SetIterationTime(f.seconds);
    state.counters["heap_peak_MB"] = f.heapPeakMb;
    state.counters["rss_peak_MB"] = f.rssPeakMb;
    state.counters["rss_start_MB"] = f.rssStartMb;
    state.counters["budget_MB"] = static_cast<double>(settings().cacheBudget) / (1 << 20);
    state.counters["records/s"] = static_cast<double>(n) / f.seconds;
  }
}

}  // namespace

BENCHMARK(BM_LargeUnitMemory)
    ->ArgName("records")
    ->Arg(kRecords / 10)
    ->Arg(kRecords / 4)
    ->Arg(kRecords / 2)
    ->Arg(kRecords)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
