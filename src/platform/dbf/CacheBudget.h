#pragma once
// One memory budget for every cache of the process: the CDX page caches and
// the DBF record caches of all open tables, and the key buffers of order
// builds, share settings().cacheBudget bytes. A cache enrolls as a client,
// charges what it holds and stamps each entry with the shared clock; when a
// charge takes the total past the budget, the least recently used entries of
// any client are released (a dirty page is written first) until the total is
// back to three quarters of the budget. A client offers only what it may let
// go at that moment (a pager never what its operation in progress uses), so
// the total may stay above the budget while everything held is in use.
// Lowering the budget takes effect at the next charge. Single-threaded.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dbf {

class CacheClient {
 public:
  struct Entry {
    std::uint64_t lastUse;
    std::size_t bytes;
  };
  virtual ~CacheClient() = default;
  // Appends the entries it could release now.
  virtual void releasable(std::vector<Entry>& out) const = 0;
  // Releases every releasable entry last used before `stamp`, uncharging it.
  virtual void releaseBefore(std::uint64_t stamp) = 0;
};

namespace cacheBudget {

// A new stamp of the shared clock (later than every stamp before).
std::uint64_t tick();
// The latest stamp handed out.
std::uint64_t now();
void enroll(CacheClient* c);
void withdraw(CacheClient* c);
// Adds (or with a negative count, removes) bytes held; a charge that takes
// the total past the budget releases entries first-in-age of any client.
void charge(std::ptrdiff_t bytes);
// Counts bytes without a sweep, for a caller in the middle of changing
// what a sweep could release; the next charge sweeps.
void add(std::ptrdiff_t bytes);
// Bytes held by every cache of the process now.
std::size_t used();
// Releases least recently used entries until the total is within the budget.
void reclaim();

}  // namespace cacheBudget
}  // namespace dbf
