#include "platform/dbf/CacheBudget.h"

#include <algorithm>

#include "platform/runtime/Settings.h"

namespace dbf::cacheBudget {

namespace {

std::uint64_t gClock = 0;
std::size_t gUsed = 0;
bool gReclaiming = false;
std::vector<CacheClient*>& clients() {
  static std::vector<CacheClient*> all;
  return all;
}

}  // namespace

std::uint64_t tick() { return ++gClock; }
std::uint64_t now() { return gClock; }

void enroll(CacheClient* c) { clients().push_back(c); }

void withdraw(CacheClient* c) {
  auto& all = clients();
  all.erase(std::remove(all.begin(), all.end(), c), all.end());
}

std::size_t used() { return gUsed; }

void charge(std::ptrdiff_t bytes) {
  if (bytes < 0) {
    const auto n = static_cast<std::size_t>(-bytes);
    gUsed = n > gUsed ? 0 : gUsed - n;
    return;
  }
  gUsed += static_cast<std::size_t>(bytes);
  if (gUsed > settings().cacheBudget) reclaim();
}

void add(std::ptrdiff_t bytes) {
  if (bytes < 0) {
    const auto n = static_cast<std::size_t>(-bytes);
    gUsed = n > gUsed ? 0 : gUsed - n;
  } else {
    gUsed += static_cast<std::size_t>(bytes);
  }
}

void reclaim() {
  const std::size_t budget = settings().cacheBudget;
  if (gReclaiming || gUsed <= budget) return;
  gReclaiming = true;
  struct Guard {
    ~Guard() { gReclaiming = false; }
  } guard;
  // Back to three quarters, so that the next charges do not each pay a sweep.
  const std::size_t target = budget / 4 * 3;
  static std::vector<CacheClient::Entry> entries;  // kept: a sweep runs often under a small budget
  entries.clear();
  for (const CacheClient* c : clients()) c->releasable(entries);
  const auto older = [](const CacheClient::Entry& a, const CacheClient::Entry& b) { return a.lastUse < b.lastUse; };
  // Only the oldest entries need ordering: those that take the total back
  // to the target. A guess at how many, from the mean size, is split off
  // first; the rest is ordered only if the guess falls short.
  const std::size_t need = gUsed - target;
  std::size_t total = 0;
  for (const CacheClient::Entry& e : entries) total += e.bytes;
  std::size_t head = entries.size();
  if (total > 0 && !entries.empty()) {
    const long double share = static_cast<long double>(need) / static_cast<long double>(total);
    head = std::min(entries.size(), static_cast<std::size_t>(share * static_cast<long double>(entries.size())) + 1);
  }
  std::nth_element(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(head - (head > 0)), entries.end(),
                   older);
  std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(head), older);
  std::size_t freed = 0;
  std::uint64_t before = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (gUsed - std::min(gUsed, freed) <= target) break;
    if (i == head) std::sort(entries.begin() + static_cast<std::ptrdiff_t>(head), entries.end(), older);
    freed += entries[i].bytes;
    before = entries[i].lastUse + 1;
  }
  if (before == 0) return;
  // A copy: a client may withdraw while it releases (never in practice).
  const std::vector<CacheClient*> all = clients();
  for (CacheClient* c : all) c->releaseBefore(before);
}

}  // namespace dbf::cacheBudget
