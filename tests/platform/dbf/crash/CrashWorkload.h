#pragma once
// A deterministic stream of units of work over three tables (a journal with
// memos and five orders, its accounts and its entries), applied to a plain
// model and, when given, to the tables themselves. Choices come from the
// seed and the model alone, so replaying the model for k units gives the
// tables as the k-th commit left them. Used by the crash tests: a writer
// runs the stream and is cut off at random; the checker compares what the
// files hold with the model of the last commit.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/dbf/DbServer.h"

namespace crashtest {

struct ModelTable {
  std::vector<std::vector<Value>> rows;  // field values in field order
  std::vector<bool> deleted;
};

struct Model {
  ModelTable diario, cuentas, asientos;
  long nextEntry = 1;
};

// The three open tables of the writer; null members in the model's replay.
struct Tables {
  DBSERVER* diario = nullptr;
  DBSERVER* cuentas = nullptr;
  DBSERVER* asientos = nullptr;
};

// Commits a unit over the tables it changed (all of them for a posting).
using CommitUnit = std::function<void(const std::vector<DBSERVER*>&)>;

class Workload {
 public:
  explicit Workload(std::uint32_t seed) : rng_(seed) {}
  // Creates the three empty tables with their orders in dir.
  static void create(const std::string& dir);
  static std::string path(const std::string& dir, const char* table);
  // Applies unit number `unit` (1..) to the model and, when t has tables,
  // to them, then commits through `commit`.
  void step(Model& m, const Tables& t, const CommitUnit& commit);

 private:
  std::uint32_t pick(std::uint32_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(rng_() % n); }
  std::mt19937 rng_;
};

// Model after `units` units from the empty tables.
Model replay(std::uint32_t seed, long units);

// Differences between the table at `path` and the model table (empty when
// equal): record count, deleted flags, every field, and every fault of its
// orders (missing, extra, stale or misordered keys). Opens the table
// exclusively, which recovers it first when a writer died.
std::vector<std::string> verify(const std::string& path, const ModelTable& m);

}  // namespace crashtest
