// The CDX engine's B-tree: bulk build, insert and delete against a model,
// reopening, key ranks and the key encodings.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/dbf/CdxCursor.h"
#include "platform/dbf/CdxFile.h"
#include "platform/runtime/Error.h"
#include "support/TempDir.h"

using namespace dbf;

namespace {

using Pair = std::pair<std::string, std::uint32_t>;

// Holds the B-tree to a plain model: a std::set of key and record number pairs, whose order is the
// order the tree must keep. Tests change tree and set side by side, and expectSame then compares
// walks in both directions, the key count, the sibling chains and a sample of ranks, usually once
// more after reopening the file. Two tests go further and compare whole files byte for byte, so
// the same content must also give the same pages. The last tests check the key encodings, on which
// the byte order of the tree rests.
std::vector<Pair> walkTag(CdxTag& t) {
  std::vector<Pair> out;
  for (Pos p = t.first(); p.valid(); t.next(p)) out.emplace_back(t.keyAt(p), t.recnoAt(p));
  return out;
}

// Reversed at the end so that the result can be compared with the same list as the forward walk; a
// broken left link shows up as a difference between the two.
std::vector<Pair> walkTagBack(CdxTag& t) {
  std::vector<Pair> out;
  for (Pos p = t.last(); p.valid(); t.prev(p)) out.emplace_back(t.keyAt(p), t.recnoAt(p));
  std::reverse(out.begin(), out.end());
  return out;
}

TagInfo charTag(const std::string& name, int len) {
  TagInfo i;
  i.name = name;
  i.keyExpr = name;
  i.keyLength = len;
  return i;
}

// The set sorts by key bytes and then by record number, which is also the rule for duplicates in
// the tree. The ASSERT lines end only this helper and not the calling test, which goes on after a
// mismatch.
void expectSame(CdxTag& t, const std::set<Pair>& model) {
  const std::vector<Pair> want(model.begin(), model.end());
  ASSERT_EQ(walkTag(t), want);
  ASSERT_EQ(walkTagBack(t), want);
  ASSERT_EQ(t.keyCount(), want.size());
  // Splits, merges and collapses keep every level's sibling chain whole.
  ASSERT_EQ(t.levelFaults(), std::vector<std::string>{});
  // Checks about 17 evenly spaced ranks instead of each one: 2000 entries give a step of 117 and
  // 18 probes. With fewer than 17 entries the step would be 0 and the loop endless, hence the
  // lower bound of 1. Ranks count from 0, and rank must undo atRank.
  for (std::size_t i = 0; i < want.size(); i += std::max<std::size_t>(1, want.size() / 17)) {
    Pos p = t.atRank(i);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(t.keyAt(p), want[i].first);
    EXPECT_EQ(t.rank(p), i);
  }
}

struct ModelCase {
  const char* name;
  int keyLength;
  int distinctKeys;  // few distinct keys = many duplicates
  int trailingBlanks;
  int operations;
};

class CdxModelTest : public ::testing::TestWithParam<ModelCase> {};

// Random inserts and deletes, down to an empty tag, checked against a set
// after every phase and after reopening the file.
TEST_P(CdxModelTest, InsertDeleteMatchesModel) {
  const ModelCase c = GetParam();
  testsupport::TempDir dir;
  const std::string path = dir.file("t.cdx");
  std::mt19937 rng(42);
  std::set<Pair> model;
  // Makes the same key for the same k. For k = 1 the digits are 007919; a 10-byte key with 2
  // trailing blanks repeats them over 8 bytes and ends in a letter, giving "0079190B  ". Bodies of
  // 6 bytes or fewer have no letter, so 4-byte keys keep only the first four digits and different
  // k often collide, which the record number then resolves.
  auto makeKey = [&](int k) {
    std::string s = std::to_string(k * 7919 % 100000);
    s = std::string(static_cast<std::size_t>(std::max(0, 6 - static_cast<int>(s.size()))), '0') + s;
    std::string key(static_cast<std::size_t>(c.keyLength), ' ');
    const int body = std::max(1, c.keyLength - c.trailingBlanks);
    for (int i = 0; i < body; ++i) key[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(i) % s.size()];
    if (body > 6) key[static_cast<std::size_t>(body - 1)] = static_cast<char>('A' + k % 26);
    return key;
  };
  {
    auto f = CdxFile::create(path);
    f->setCacheCapacity(64);  // eviction must not lose writes
    std::vector<KeyEntry> initial;
    // The first half of the operation count goes through the bulk build, unsorted, so the inserts
    // and deletes that follow work on pages the builder packed.
    for (std::uint32_t r = 1; r <= static_cast<std::uint32_t>(c.operations / 2); ++r) {
      initial.emplace_back(makeKey(static_cast<int>(rng() % c.distinctKeys)), r);
      model.insert(initial.back());
    }
    CdxTag& t = f->createTag(charTag("T", c.keyLength), initial);
    expectSame(t, model);
    std::uint32_t nextRec = static_cast<std::uint32_t>(c.operations / 2) + 1;
    for (int i = 0; i < c.operations; ++i) {
      // Two steps in three insert, so the tree grows on the whole. An empty model forces an
      // insert, which also keeps the modulo by its size below from dividing by zero.
      if (rng() % 3 != 0 || model.empty()) {
        Pair e{makeKey(static_cast<int>(rng() % c.distinctKeys)), nextRec++};
        ASSERT_TRUE(t.insertKey(e.first, e.second));
        model.insert(e);
      } else {
        auto it = model.begin();
        std::advance(it, static_cast<long>(rng() % model.size()));
        ASSERT_TRUE(t.deleteKey(it->first, it->second));
        model.erase(it);
      }
    }
    expectSame(t, model);
    // The key may well exist, but record 999999 was never handed out, so a delete that matched on
    // the key alone would be caught here.
    EXPECT_FALSE(t.deleteKey(makeKey(0), 999999));
  }
  {
    auto f = CdxFile::open(path);
    ASSERT_EQ(f->tagCount(), 1);
    CdxTag& t = f->tag(0);
    expectSame(t, model);
    // Delete everything, in random order, down to an empty tag.
    std::vector<Pair> all(model.begin(), model.end());
    std::shuffle(all.begin(), all.end(), rng);
    for (const Pair& e : all) ASSERT_TRUE(t.deleteKey(e.first, e.second));
    model.clear();
    expectSame(t, model);
    EXPECT_FALSE(t.first().valid());
    // A tag emptied by deletes must still take keys, so the state left by the last delete has to
    // be a usable empty tree.
    EXPECT_TRUE(t.insertKey(makeKey(1), 1));
    model.insert({makeKey(1), 1});
  }
  auto f = CdxFile::open(path);
  expectSame(f->tag(0), model);
}

// The cases vary how much neighbouring keys share. Three distinct keys over thousands of records
// leave the order to record numbers; 240 is the longest key accepted, as 241 is refused further
// down, and so few fit in a page that splits and merges come early.
INSTANTIATE_TEST_SUITE_P(Cases, CdxModelTest,
                         ::testing::Values(ModelCase{"short", 4, 5000, 0, 4000},
                                           ModelCase{"dupes", 10, 3, 2, 4000},
                                           ModelCase{"blanks", 30, 800, 20, 3000},
                                           ModelCase{"long", 240, 500, 0, 600},
                                           ModelCase{"longBlanks", 240, 500, 200, 1500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CdxTree, AscendingAppendsFillPagesAndStayOrdered) {
  testsupport::TempDir dir;
  auto f = CdxFile::create(dir.file("a.cdx"));
  CdxTag& t = f->createTag(charTag("NUM", 10), {});
  std::set<Pair> model;
  for (std::uint32_t r = 1; r <= 20000; ++r) {
    char buf[16];
    // Right-aligned with blanks, because a blank sorts before the digits: 9 comes before 10 as
    // text too, and each insert lands at the right end of the tree.
    std::snprintf(buf, sizeof buf, "%10u", r);
    ASSERT_TRUE(t.insertKey(buf, r));
    model.insert({buf, r});
  }
  // The same key with the same record number is refused with false and changes nothing, as the
  // comparison with the model right after shows.
  EXPECT_FALSE(t.insertKey(std::string(walkTag(t)[5].first), walkTag(t)[5].second));
  expectSame(t, model);
  f.reset();
  auto g = CdxFile::open(dir.file("a.cdx"));
  expectSame(g->tag(0), model);
}

struct EdgeCase {
  const char* name;
  int keyLength;
  int cachePages;
};

class CdxRightEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// Descents follow the previous one's way when it still brackets the key;
// appends at the right edge mixed with inserts near it and anywhere and
// with deletes (which move the edge) must give exactly the tree and the
// file of the full search.
TEST_P(CdxRightEdgeTest, ShortcutGivesTheSameTreeAndBytes) {
  const EdgeCase c = GetParam();
  testsupport::TempDir dir;
  const std::string fastPath = dir.file("fast.cdx"), fullPath = dir.file("full.cdx");
  auto key = [&](std::uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%10u", n);
    std::string k(static_cast<std::size_t>(c.keyLength), ' ');
    k.replace(0, std::min<std::size_t>(10, k.size()), buf, std::min<std::size_t>(10, k.size()));
    return k;
  };
  std::mt19937 rng(17);
  std::set<Pair> model;
  std::uint32_t top = 1000, nextRec = 1;
  auto fast = CdxFile::create(fastPath), full = CdxFile::create(fullPath);
  for (int round = 0; round < 2; ++round) {
    fast->setCacheCapacity(static_cast<std::size_t>(c.cachePages));
    full->setCacheCapacity(static_cast<std::size_t>(c.cachePages));
    CdxTag& a = round == 0 ? fast->createTag(charTag("T", c.keyLength), {}) : fast->tag(0);
    CdxTag& b = round == 0 ? full->createTag(charTag("T", c.keyLength), {}) : full->tag(0);
    // Only the second tree does the full search each time; the first keeps the shortcut. The
    // switch is set in both rounds because the second round works on a newly opened file.
    b.setDescentHints(false);
    for (int i = 0; i < 6000; ++i) {
      // Out of 20 draws, 0 to 10 append at the edge, 11 and 12 insert anywhere, 13 and 14 insert
      // within 59 of the top and 15 to 19 delete. Of the deletes, 15 and 16 take the last entry,
      // which pulls the edge back under a remembered path.
      const unsigned r = rng() % 20;
      Pair e;
      if (r < 11) {
        e = {key(top += rng() % 3), nextRec++};  // at the edge; a repeated key sorts by record number
      } else if (r < 13 || model.empty()) {
        e = {key(static_cast<std::uint32_t>(rng() % (top + 1))), nextRec++};
      } else if (r < 15) {
        // The distance is capped at top so that the unsigned subtraction cannot wrap round to a
        // huge key.
        e = {key(top - std::min<std::uint32_t>(top, rng() % 60)), nextRec++};  // near the edge
      } else {
        auto it = r < 17 ? std::prev(model.end()) : std::next(model.begin(), static_cast<long>(rng() % model.size()));
        ASSERT_TRUE(a.deleteKey(it->first, it->second));
        ASSERT_TRUE(b.deleteKey(it->first, it->second));
        model.erase(it);
        continue;
      }
      ASSERT_TRUE(a.insertKey(e.first, e.second));
      ASSERT_TRUE(b.insertKey(e.first, e.second));
      model.insert(e);
      if (r == 0) {
        ASSERT_FALSE(a.insertKey(e.first, e.second) || b.insertKey(e.first, e.second));
      }
    }
    expectSame(a, model);
    ASSERT_EQ(walkTag(a), walkTag(b));
    // Both files must be on disk before their bytes are compared. The flush also matters for the
    // reopening below, where the new object reads the file before the assignment destroys the old
    // one.
    fast->flush();
    full->flush();
    ASSERT_EQ(dir.read("fast.cdx"), dir.read("full.cdx"));
    // Again on trees read back from the files.
    fast = CdxFile::open(fastPath);
    full = CdxFile::open(fullPath);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CdxRightEdgeTest,
                         ::testing::Values(EdgeCase{"short", 12, 4096}, EdgeCase{"long", 200, 4096},
                                           EdgeCase{"smallCache", 12, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// The build sorts by index over one key buffer: keys given in order (no
// sort), shuffled or twice over make the same file.
TEST(CdxTree, BuildGivesOneFileWhateverTheKeyOrder) {
  testsupport::TempDir dir;
  std::mt19937 rng(9);
  std::vector<KeyEntry> inOrder;
  // Dividing by 3 gives up to three records the same key: records 3, 4 and 5 all get 100001. A
  // build that sorted by key alone could leave them in any order and the files would differ.
  for (std::uint32_t r = 1; r <= 5000; ++r) inOrder.emplace_back(std::string(8, 'A') + std::to_string(100000 + r / 3), r);
  std::vector<KeyEntry> shuffled = inOrder;
  // Adds 700 pairs a second time with the same key and record number. The build has to drop them,
  // since the model is a set and the file must equal the one made without them.
  shuffled.insert(shuffled.end(), inOrder.begin(), inOrder.begin() + 700);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  auto make = [&](const std::string& name, const std::vector<KeyEntry>& keys) {
    auto f = CdxFile::create(dir.file(name));
    KeyBuffer flat(14);
    for (const KeyEntry& k : keys) flat.add(k.first, k.second);
    expectSame(f->createTag(charTag("T", 14), std::move(flat)), std::set<Pair>(inOrder.begin(), inOrder.end()));
    f.reset();
    return dir.read(name);
  };
  const std::string ordered = make("a.cdx", inOrder);
  EXPECT_EQ(make("b.cdx", shuffled), ordered);
  auto f = CdxFile::create(dir.file("c.cdx"));
  f->createTag(charTag("T", 14), shuffled);
  f.reset();
  EXPECT_EQ(dir.read("c.cdx"), ordered);
  KeyBuffer wrong(14);
  EXPECT_THROW(wrong.add("short", 1), Error);
  auto g = CdxFile::create(dir.file("d.cdx"));
  // The length given to the buffer must be that of the tag; 14-byte keys for a 12-byte tag are
  // refused even when the buffer is empty.
  EXPECT_THROW(g->createTag(charTag("T", 12), KeyBuffer(14)), Error);
}

TEST(CdxTree, WrongKeyLengthIsAnArgumentError) {
  testsupport::TempDir dir;
  auto f = CdxFile::create(dir.file("a.cdx"));
  CdxTag& t = f->createTag(charTag("NUM", 10), {});
  try {
    t.insertKey("short", 1);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_ARG);
  }
  EXPECT_THROW(f->createTag(charTag("BAD NAME", 4), {}), Error);
  EXPECT_THROW(f->createTag(charTag("TOOLONGNAME1", 4), {}), Error);
  EXPECT_THROW(f->createTag(charTag("BIG", 241), {}), Error);
}

TEST(CdxKeys, NumericAndDateKeysCompareInValueOrder) {
  const std::vector<double> values{-1e300, -12345.5, -1, -0.5, -1e-300, 0, 1e-300, 0.5, 1, 2, 12345.5, 1e300};
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    EXPECT_LT(numericKey(values[i]), numericKey(values[i + 1])) << values[i];
    EXPECT_EQ(decodeNumericKey(numericKey(values[i])), values[i]);
  }
  // Negative zero has its sign bit set and would be encoded as a negative number, away from plain
  // zero, unless both are brought to the same form first.
  EXPECT_EQ(numericKey(-0.0), numericKey(0.0));
  // The bytes are the IEEE double, high byte first, changed so that they sort as unsigned bytes. A
  // positive number only has its sign bit flipped, 3F F0 becoming BF F0; a negative one has all
  // bits inverted, BF F0 becoming 40 0F, so that larger magnitudes sort lower.
  EXPECT_EQ(numericKey(1.0), std::string("\xBF\xF0\0\0\0\0\0\0", 8));
  EXPECT_EQ(numericKey(-1.0), std::string("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF", 8));
  EXPECT_LT(dateKey(Date()), dateKey(Date::fromYmd(1900, 1, 1)));
  EXPECT_LT(dateKey(Date::fromYmd(1999, 12, 31)), dateKey(Date::fromYmd(2000, 1, 1)));
  // A date key is the numeric key of its Julian day number, 2451545 for 1 January 2000, so dates
  // sort like numbers; an empty date comes before the real ones.
  EXPECT_EQ(decodeNumericKey(dateKey(Date::fromYmd(2000, 1, 1))), 2451545.0);
  // Length counts bytes after conversion to the single-byte code page: ñ becomes the one byte F1,
  // so three characters leave room for two blanks.
  EXPECT_EQ(characterKey("Año", 5), std::string("A\xF1o  "));
  EXPECT_EQ(characterKey("ABCDEFG", 3), "ABC");
}

TEST(CdxKeys, KeysFromValuesFollowTheKeyType) {
  EXPECT_EQ(keyFromValue(Value(std::string("AB")), KeyType::Character, 4), "AB  ");
  // With the last argument true the text is left without padding, so the key is shorter than the
  // tag's length and can stand for a prefix.
  EXPECT_EQ(keyFromValue(Value(std::string("AB")), KeyType::Character, 4, true), "AB");
  EXPECT_EQ(keyFromValue(Value(2.5), KeyType::Numeric, 8), numericKey(2.5));
  EXPECT_EQ(keyFromValue(Value(Date::fromYmd(2005, 1, 1)), KeyType::Date, 8), dateKey(Date::fromYmd(2005, 1, 1)));
  EXPECT_EQ(keyFromValue(Value(true), KeyType::Logical, 1), "T");
  try {
    keyFromValue(Value(2.5), KeyType::Character, 4);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_DATATYPE);
  }
}

}  // namespace
