// The benchmarks' main: Google Benchmark's own, but a case that reports an
// error (SkipWithError) makes the program fail, so that a benchmark that no
// longer holds fails where it runs. In a smoke run (Size.h) every case
// runs a single iteration; a time or an iteration count given on the
// command line still wins.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness/Size.h"

namespace {

// The display reporter the flags ask for, counting the runs in error.
class ErrorCount : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorCount(benchmark::BenchmarkReporter* display) : display_(display) {}
  bool ReportContext(const Context& c) override { return display_->ReportContext(c); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.error_occurred) ++errors_;
    display_->ReportRuns(runs);
  }
  void Finalize() override { display_->Finalize(); }
  int errors() const { return errors_; }

 private:
  benchmark::BenchmarkReporter* display_;  // the library's, kept by it
  int errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  // The first iteration of a case takes longer than this, so it is the only one.
  std::string once = "--benchmark_min_time=0.000000001";
  if (bench::smoke() && argc > 0) args.insert(args.begin() + 1, once.data());
  args.push_back(nullptr);
  int n = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  ErrorCount reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.errors() == 0) return 0;
  std::fprintf(stderr, "%s: %d case(s) reported an error\n", argv[0], reporter.errors());
  return 1;
}
