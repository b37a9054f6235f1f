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

void reclaim() {
  const std::size_t budget = settings().cacheBudget;
  if (gReclaiming || gUsed <= budget) return;
  gReclaiming = true;
  struct Guard {
    ~Guard() { gReclaiming = false; }
  } guard;
  // Back to three quarters, so that the next charges do not each pay a sweep.
  const std::size_t target = budget / 4 * 3;
  std::vector<CacheClient::Entry> entries;
  for (const CacheClient* c : clients()) c->releasable(entries);
  std::sort(entries.begin(), entries.end(),
            [](const CacheClient::Entry& a, const CacheClient::Entry& b) { return a.lastUse < b.lastUse; });
  std::size_t freed = 0;
  std::uint64_t before = 0;
  for (const CacheClient::Entry& e : entries) {
    if (gUsed - std::min(gUsed, freed) <= target) break;
    freed += e.bytes;
    before = e.lastUse + 1;
  }
  if (before == 0) return;
  // A copy: a client may withdraw while it releases (never in practice).
  const std::vector<CacheClient*> all = clients();
  for (CacheClient* c : all) c->releaseBefore(before);
}

}  // namespace dbf::cacheBudget
