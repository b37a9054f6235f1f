// Seeking, scopes and key positions through CdxCursor, ascending and
// descending, on character, numeric and date tags.

#include <gtest/gtest.h>

#include <optional>

#include "platform/dbf/CdxCursor.h"
#include "platform/dbf/CdxFile.h"
#include "support/TempDir.h"

using namespace dbf;

namespace {

// Keys of a 6-byte character tag, record number = position + 1:
//   1 "AA    "  2 "AB    "  3 "AB    "  4 "AB    "  5 "B     "  6 "BA    "  7 "C     "
const std::vector<std::string> kChar{"AA", "AB", "AB", "AB", "B", "BA", "C"};

// Gives each test its own index file in a temporary folder, where tags are built from short key
// lists and then read through a CdxCursor. The seek and scope tests share one seven-key character
// tag, ascending or descending, and compare record numbers with tables of cases; the others build
// numeric, date and larger tags or change a tag under a cursor. The folder is declared before the
// file so that the file is destroyed first, and a fixture must outlive the cursors over its tags.
struct Fixture {
  testsupport::TempDir dir;
  std::unique_ptr<CdxFile> file;
  Fixture() { file = CdxFile::create(dir.file("c.cdx")); }
  CdxTag& charTag(bool descending) {
    TagInfo i;
    i.name = descending ? "CD" : "CA";
    i.keyExpr = "NAME";
    i.keyLength = 6;
    i.descending = descending;
    std::vector<KeyEntry> keys;
    // Both directions get the same ascending list; only the descending flag differs. Descending
    // reads back 7 to 1, so the equal "AB" keys come out as 4, 3, 2.
    for (std::size_t r = 0; r < kChar.size(); ++r)
      keys.emplace_back(characterKey(kChar[r], 6), static_cast<std::uint32_t>(r + 1));
    return file->createTag(i, keys);
  }
};

// What seek returns and where the cursor ends are separate expectations: a soft seek that misses
// returns false but may still stand on an entry, as "AC" does on record 5.
struct SeekCase {
  const char* name;
  bool descending;
  const char* prefix;
  bool soft;
  bool last;
  bool found;
  std::uint32_t recno;  // 0: off every entry
};

class CdxSeekTest : public ::testing::TestWithParam<SeekCase> {};

TEST_P(CdxSeekTest, Character) {
  const SeekCase c = GetParam();
  Fixture fx;
  CdxCursor cur(fx.charTag(c.descending));
  EXPECT_EQ(cur.seek(characterPrefix(c.prefix, 6), c.soft, c.last), c.found);
  EXPECT_EQ(cur.valid(), c.recno != 0);
  // The record number is read only when the cursor should stand on an entry.
  if (c.recno) {
    EXPECT_EQ(cur.recno(), c.recno);
  }
}

// First and last follow the cursor's order, not the key order: "AB" finds record 2 ascending and 4
// descending, and with last set the two swap. A soft miss likewise goes on in that order: from
// "AC" it reaches "B" (5) ascending but "AB" (4) descending, and "0", below every key, is past the
// end when descending.
INSTANTIATE_TEST_SUITE_P(
    Cases, CdxSeekTest,
    ::testing::Values(SeekCase{"exact", false, "AB", false, false, true, 2},
                      SeekCase{"exactFullKey", false, "AB    ", false, false, true, 2},
                      SeekCase{"prefix", false, "A", false, false, true, 1},
                      SeekCase{"prefixLast", false, "A", false, true, true, 4},
                      SeekCase{"last", false, "AB", false, true, true, 4},
                      SeekCase{"missGoesOff", false, "AC", false, false, false, 0},
                      SeekCase{"softNextGreater", false, "AC", true, false, false, 5},
                      SeekCase{"softLastNextGreater", false, "AC", true, true, false, 5},
                      SeekCase{"softPastEnd", false, "D", true, false, false, 0},
                      SeekCase{"emptyPrefixFirst", false, "", false, false, true, 1},
                      SeekCase{"trailingBlankIsSignificant", false, "B ", false, false, true, 5},
                      SeekCase{"descExact", true, "AB", false, false, true, 4},
                      SeekCase{"descLast", true, "AB", false, true, true, 2},
                      SeekCase{"descPrefix", true, "B", false, false, true, 6},
                      SeekCase{"descSoftNextInOrder", true, "AC", true, false, false, 4},
                      SeekCase{"descSoftPastEnd", true, "0", true, false, false, 0},
                      SeekCase{"descMiss", true, "AC", false, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CdxCursor, NumericAndDateSeek) {
  Fixture fx;
  TagInfo n;
  n.name = "AMOUNT";
  n.keyExpr = "IMPORTE";
  n.keyLength = 8;
  n.keyType = KeyType::Numeric;
  const std::vector<double> amounts{-5, 0, 2.5, 2.5, 100};
  std::vector<KeyEntry> keys;
  for (std::size_t i = 0; i < amounts.size(); ++i)
    keys.emplace_back(numericKey(amounts[i]), static_cast<std::uint32_t>(i + 1));
  CdxTag& nt = fx.file->createTag(n, keys);
  CdxCursor c(nt);
  EXPECT_TRUE(c.seek(numericKey(2.5)));
  EXPECT_EQ(c.recno(), 3u);
  EXPECT_TRUE(c.seek(numericKey(2.5), false, true));
  EXPECT_EQ(c.recno(), 4u);
  EXPECT_TRUE(c.seek(numericKey(-5)));
  EXPECT_EQ(c.recno(), 1u);
  // A soft seek for 3 returns false but lands on 100, the next greater key.
  EXPECT_FALSE(c.seek(numericKey(3), true));
  EXPECT_EQ(c.recno(), 5u);
  // Just below zero must land on 0, not on -5, so negative keys have to sort by value.
  EXPECT_FALSE(c.seek(numericKey(-0.0001), true));
  EXPECT_EQ(c.recno(), 2u);

  TagInfo d;
  d.name = "FECHA";
  d.keyExpr = "FECHA";
  d.keyLength = 8;
  d.keyType = KeyType::Date;
  // The dates are handed over out of order. The empty date sorts below every real one, so in this
  // descending tag it comes last.
  d.descending = true;
  keys.clear();
  keys.emplace_back(dateKey(Date::fromYmd(2005, 3, 1)), 1);
  keys.emplace_back(dateKey(Date()), 2);
  keys.emplace_back(dateKey(Date::fromYmd(2004, 12, 31)), 3);
  keys.emplace_back(dateKey(Date::fromYmd(2005, 1, 1)), 4);
  CdxCursor dc(fx.file->createTag(d, keys));
  std::vector<std::uint32_t> order;
  for (bool ok = dc.goTop(); ok; ok = dc.next()) order.push_back(dc.recno());
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 4, 3, 2}));
  EXPECT_TRUE(dc.seek(dateKey(Date::fromYmd(2005, 1, 1))));
  EXPECT_EQ(dc.recno(), 4u);
  EXPECT_FALSE(dc.seek(dateKey(Date::fromYmd(2005, 2, 1)), true));
  EXPECT_EQ(dc.recno(), 4u);  // next in descending order
}

// An end given as nullopt is open. Top and bottom are meant in the cursor's order, so a descending
// range has the greater key on top, as "BA" down to "AB".
struct ScopeCase {
  const char* name;
  bool descending;
  std::optional<std::string> top, bottom;
  std::vector<std::uint32_t> order;  // records in the cursor's order
};

class CdxScopeTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(CdxScopeTest, NavigationCountPositionAndGoto) {
  const ScopeCase c = GetParam();
  Fixture fx;
  CdxCursor cur(fx.charTag(c.descending));
  cur.setScopeTop(c.top);
  cur.setScopeBottom(c.bottom);
  std::vector<std::uint32_t> forward, backward;
  for (bool ok = cur.goTop(); ok; ok = cur.next()) forward.push_back(cur.recno());
  // Each record goes in at the front, so the backward walk can be compared with the same list as
  // the forward one.
  for (bool ok = cur.goBottom(); ok; ok = cur.prev()) backward.insert(backward.begin(), cur.recno());
  EXPECT_EQ(forward, c.order);
  EXPECT_EQ(backward, c.order);
  ASSERT_EQ(cur.keyCount(), c.order.size());
  for (std::size_t i = 0; i < c.order.size(); ++i) {
    ASSERT_TRUE(cur.keyGoto(i + 1));
    EXPECT_EQ(cur.recno(), c.order[i]);
    EXPECT_EQ(cur.keyNo(), i + 1);
  }
  // Positions count from 1 within the scope. For an empty scope the second check asks for position
  // 1, which must fail too.
  EXPECT_FALSE(cur.keyGoto(0));
  EXPECT_FALSE(cur.keyGoto(c.order.size() + 1));
  if (!c.order.empty()) {
    // A seek outside the scope is a miss; a soft one lands inside.
    EXPECT_FALSE(cur.seek(std::string("\x01"), true));
    // "\x01" sorts below every key, so only an ascending cursor has something after it; the soft
    // seek then stops at the first record in scope.
    if (!c.descending && c.top) {
      EXPECT_EQ(cur.recno(), c.order.front());
    }
  }
}

// Each end works as a prefix: bottom "BA" takes in record 6, and top "B" in descending order
// starts at "BA", not at "B". Ends that cross, or that no key lies between, give an empty scope.
INSTANTIATE_TEST_SUITE_P(
    Cases, CdxScopeTest,
    ::testing::Values(ScopeCase{"none", false, std::nullopt, std::nullopt, {1, 2, 3, 4, 5, 6, 7}},
                      ScopeCase{"prefixBoth", false, "AB", "AB", {2, 3, 4}},
                      ScopeCase{"topOnly", false, "B", std::nullopt, {5, 6, 7}},
                      ScopeCase{"bottomOnly", false, std::nullopt, "AB", {1, 2, 3, 4}},
                      ScopeCase{"range", false, "AB", "BA", {2, 3, 4, 5, 6}},
                      ScopeCase{"emptyRange", false, "BB", "BZ", {}},
                      ScopeCase{"inverted", false, "C", "A", {}},
                      ScopeCase{"descNone", true, std::nullopt, std::nullopt, {7, 6, 5, 4, 3, 2, 1}},
                      ScopeCase{"descPrefix", true, "AB", "AB", {4, 3, 2}},
                      ScopeCase{"descRange", true, "BA", "AB", {6, 5, 4, 3, 2}},
                      ScopeCase{"descTopOnly", true, "B", std::nullopt, {6, 5, 4, 3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CdxCursor, FollowsItsEntryWhenTheTagChanges) {
  Fixture fx;
  CdxTag& t = fx.charTag(false);
  CdxCursor cur(t);
  // The prefix "B" also matches "BA", but the blank-padded "B" sorts first, so the cursor stands
  // on record 5.
  ASSERT_TRUE(cur.seek("B"));
  EXPECT_EQ(cur.recno(), 5u);
  EXPECT_EQ(cur.keyNo(), 5u);
  // "A" padded with blanks sorts before "AA", so the entry moves from position 5 to 6 while the
  // cursor stays on record 5.
  ASSERT_TRUE(t.insertKey(characterKey("A", 6), 8));  // before the cursor
  EXPECT_EQ(cur.keyNo(), 6u);
  EXPECT_EQ(cur.recno(), 5u);
  ASSERT_TRUE(t.deleteKey(characterKey("B", 6), 5));  // the cursor's own entry
  EXPECT_TRUE(cur.valid());
  ASSERT_TRUE(cur.next() || !cur.valid());
  EXPECT_EQ(cur.recno(), 7u);  // it stood on "BA" (6), the entry that followed
}

TEST(CdxCursor, ManyKeysCountAndGotoAgreeWithScan) {
  Fixture fx;
  TagInfo i;
  i.name = "BIG";
  i.keyExpr = "K";
  i.keyLength = 12;
  std::vector<KeyEntry> keys;
  // The remainders 0 to 96 repeat, so each key has 51 or 52 records, and the list comes in record
  // order, not key order.
  for (std::uint32_t r = 1; r <= 5000; ++r) keys.emplace_back(characterKey(std::to_string(r % 97), 12), r);
  CdxTag& t = fx.file->createTag(i, keys);
  CdxCursor cur(t);
  // The scope holds the texts that start with 5 or 6: 5, 6 and 50 to 69, which makes 22 different
  // keys and 1128 records.
  cur.setScopeTop(std::string("5"));
  cur.setScopeBottom(std::string("6"));
  std::vector<std::uint32_t> scan;
  for (bool ok = cur.goTop(); ok; ok = cur.next()) scan.push_back(cur.recno());
  ASSERT_EQ(cur.keyCount(), scan.size());
  // Steps of 37 sample positions across the whole scope, within runs of equal keys as well as
  // between them.
  for (std::size_t k = 0; k < scan.size(); k += 37) {
    ASSERT_TRUE(cur.keyGoto(k + 1));
    EXPECT_EQ(cur.recno(), scan[k]);
    EXPECT_EQ(cur.keyNo(), k + 1);
  }
}

}  // namespace
