// DBSERVER's orders against a plain model through a long run of random
// appends, writes, deletions, recalls and packs (fixed seed).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "DbServerTestSupport.h"

using namespace dbstest;

namespace {

// Applies the same random changes to a DBSERVER table and to a vector of rows, and after each
// round of 25 steps checks that walking three orders gives the record numbers computed from the
// vector. A row's record number is its index plus one, so the two sides must stay in step: appends
// go to the end, and a deleted row keeps its place until a pack erases it. The seed is fixed, so a
// failing round can be repeated.
struct Rec {
  int n;
  std::string t;  // 4 characters
  bool deleted;
};

// Record numbers of the model in one order: by (key, record) ascending, or
// reversed for a descending order; only records passing `keep`.
template <class Key, class Keep>
std::vector<long> modelOrder(const std::vector<Rec>& recs, Key key, bool descending, Keep keep) {
  std::vector<long> out;
  for (std::size_t i = 0; i < recs.size(); ++i)
    if (keep(recs[i])) out.push_back(static_cast<long>(i + 1));
  std::stable_sort(out.begin(), out.end(), [&](long a, long b) {
    return std::make_tuple(key(recs[static_cast<std::size_t>(a - 1)]), a) <
           std::make_tuple(key(recs[static_cast<std::size_t>(b - 1)]), b);
  });
  // Reversing the whole list also reverses ties: if records 1 and 3 share a key, ascending gives
  // 1, 3 and descending gives 3, 1.
  if (descending) std::reverse(out.begin(), out.end());
  return out;
}

TEST_F(DbServerTest, OrdersMatchAModelThroughRandomChanges) {
  auto s = makeServer(dir, "modelo", {{"N", 'N', 4, 0}, {"T", 'C', 4, 0}}, {},
                      {{"N", "N", "", false}, {"TD", "T", "", true}, {"BIG", "STR(N,4)+T", "N>50", false}});
  std::vector<Rec> model;
  std::mt19937 rng(20240517);
  auto word = [&] {
    std::string w;
    for (int i = 0, len = 1 + static_cast<int>(rng() % 4); i < len; ++i) w += static_cast<char>('A' + rng() % 3);
    // Pads to the width of field T, so "AB" is held as "AB" and two spaces.
    w.resize(4, ' ');
    return w;
  };
  for (int round = 0; round < 40; ++round) {
    for (int step = 0; step < 25; ++step) {
      const unsigned op = rng() % 10;
      // An empty model must append, since the modulo by its size below would divide by zero.
      if (op < 4 || model.empty()) {
        s->APPEND();
        model.push_back({static_cast<int>(rng() % 100), word(), false});
        s->FIELDPUT("N", Value(model.back().n));
        s->FIELDPUT("T", Value(model.back().t));
        continue;
      }
      const long r = 1 + static_cast<long>(rng() % model.size());
      Rec& m = model[static_cast<std::size_t>(r - 1)];
      s->GOTO(r);
      if (op < 7) {
        m.n = static_cast<int>(rng() % 100);
        s->FIELDPUT("N", Value(m.n));
      } else if (op < 8) {
        m.t = word();
        s->FIELDPUT("T", Value(m.t));
      } else if (op < 9) {
        m.deleted = true;
        s->DELETE();
      } else {
        m.deleted = false;
        s->RECALL();
      }
    }
    if (round % 10 == 9) {
      s->PACK();
      // Erasing keeps the survivors in sequence, so their indices close up just as record numbers
      // do in a pack. Packs fall in odd rounds, when deleted records are shown, so one the pack
      // failed to drop would appear in the walks.
      model.erase(std::remove_if(model.begin(), model.end(), [](const Rec& r) { return r.deleted; }), model.end());
    }
    const bool hidden = round % 2 == 0;
    setDeletedHidden(hidden);
    auto visible = [&](const Rec& r) { return !(hidden && r.deleted); };
    SCOPED_TRACE("round " + std::to_string(round));
    s->SETORDER("N");
    EXPECT_EQ(walk(*s), modelOrder(model, [](const Rec& r) { return r.n; }, false, visible));
    s->SETORDER("TD");
    EXPECT_EQ(walk(*s), modelOrder(model, [](const Rec& r) { return r.t; }, true, visible));
    s->SETORDER("BIG");
    // Number first and text second matches STR(N,4)+T, because right-aligned numbers of equal
    // width sort as text in numeric order.
    const auto big = modelOrder(model, [](const Rec& r) { return std::make_pair(r.n, r.t); }, false,
                                [&](const Rec& r) { return visible(r) && r.n > 50; });
    EXPECT_EQ(walk(*s), big);
    EXPECT_EQ(s->ORDERKEYCOUNT(), static_cast<long>(big.size()));
    if (!big.empty()) {
      const std::size_t i = rng() % big.size();
      s->GOTO(big[i]);
      EXPECT_EQ(s->ORDERKEYNO(), static_cast<long>(i + 1));
    }
  }
}

}  // namespace
