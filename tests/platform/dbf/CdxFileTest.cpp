// The compound file: tags in file order, replacing and deleting tags,
// reopening, and damaged files that must give Error and never crash.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/dbf/CdxCursor.h"
#include "platform/dbf/CdxFile.h"
#include "platform/runtime/Error.h"
#include "support/TempDir.h"

using namespace dbf;

namespace {

// Builds compound index files through CdxFile, closes them, and checks what a reopened file or its
// raw bytes hold. The helpers make tag descriptions and predictable keys; tests hand these to
// createTag, then read the tags back through a fresh CdxFile or patch the bytes on disk at offsets
// taken from the tag while the file was open. The damage tests share one sample file and one
// reader that walks, seeks and ranks, and they look for an Error that names the fault. The object
// that built a file must be gone before its bytes are read or replaced.
TagInfo tagInfo(const std::string& name, int len, KeyType type = KeyType::Character) {
  TagInfo i;
  i.name = name;
  i.keyExpr = "K_" + name;
  i.keyLength = len;
  i.keyType = type;
  return i;
}

std::vector<std::string> names(CdxFile& f) {
  std::vector<std::string> out;
  for (int i = 0; i < f.tagCount(); ++i) out.push_back(f.tag(i).info().name);
  return out;
}

// Multiplying by 37 modulo the prime 1009 scatters the numbers, so the keys arrive unsorted:
// record 27 gives K999, record 28 gives K27. Up to 1009 records the keys differ before
// characterKey fits them to len; beyond that they repeat, record 1010 giving K37 again like record
// 1, and only the record number tells them apart.
std::vector<KeyEntry> numberedKeys(int n, int len) {
  std::vector<KeyEntry> keys;
  for (int r = 1; r <= n; ++r) keys.emplace_back(characterKey("K" + std::to_string(r * 37 % 1009), len), r);
  return keys;
}

TEST(CdxFile, TagsKeepCreationOrderAndTheirHeaders) {
  testsupport::TempDir dir;
  const std::string path = dir.file("t.cdx");
  {
    auto f = CdxFile::create(path);
    TagInfo a = tagInfo("fecha", 8, KeyType::Date);
    a.descending = true;
    f->createTag(a, {});
    TagInfo b = tagInfo("NUMERO", 11);
    b.keyExpr = "TIPO+STR(NUMERO,10)";
    f->createTag(b, numberedKeys(10, 11));
    TagInfo c = tagInfo("TPASIENTO", 9);
    c.forExpr = "TPASIENTO=\"A\".AND.EMPTY(CUENTA)";
    c.unique = true;
    f->createTag(c, {});
    f->createTag(tagInfo("ALFA", 3), {});
  }
  // The callback decides the key type of each tag while the file opens. It compares with FECHA
  // although the tag was created as "fecha", so it works only if names are in upper case by the
  // time it is called.
  auto f = CdxFile::open(path, true, [](const TagInfo& t) {
    return t.name == "FECHA" ? KeyType::Date : KeyType::Character;
  });
  EXPECT_EQ(names(*f), (std::vector<std::string>{"FECHA", "NUMERO", "TPASIENTO", "ALFA"}));
  const TagInfo& a = f->tag(0).info();
  EXPECT_TRUE(a.descending);
  EXPECT_EQ(a.keyType, KeyType::Date);
  EXPECT_EQ(a.keyLength, 8);
  const TagInfo& b = f->tag(1).info();
  EXPECT_EQ(b.keyExpr, "TIPO+STR(NUMERO,10)");
  EXPECT_EQ(b.forExpr, "");
  EXPECT_FALSE(b.descending);
  EXPECT_EQ(f->tag(1).keyCount(), 10u);
  const TagInfo& c = f->tag(2).info();
  EXPECT_EQ(c.forExpr, "TPASIENTO=\"A\".AND.EMPTY(CUENTA)");
  EXPECT_TRUE(c.unique);
  EXPECT_EQ(f->tagIndex("tpasiento"), 2);
  EXPECT_EQ(f->tagIndex("NOPE"), -1);
  EXPECT_THROW(f->createTag(tagInfo("X", 3), {}), Error);  // read-only
}

// Bytes 499..511 of a tag header and its expression pool, as other readers
// take them: 504 is where the for expression starts, lengths count the NUL.
struct HeaderBytesCase {
  const char* name;
  const char* keyExpr;
  const char* forExpr;
  bool descending;
  std::vector<unsigned char> at499;  // 499..511
  std::string pool;                  // the pool up to its first 64 bytes' end
};

class CdxHeaderBytesTest : public ::testing::TestWithParam<HeaderBytesCase> {};

TEST_P(CdxHeaderBytesTest, WritesOffsetsAndLengthsOfBothExpressions) {
  const HeaderBytesCase& c = GetParam();
  testsupport::TempDir dir;
  std::uint32_t header = 0;
  {
    auto f = CdxFile::create(dir.file("h.cdx"));
    TagInfo t = tagInfo("T", 6);
    t.keyExpr = c.keyExpr;
    t.forExpr = c.forExpr;
    t.descending = c.descending;
    // The header's place is known only from the tag, so it is taken before the scope closes the
    // file; the raw bytes are read afterwards.
    header = f->createTag(t, numberedKeys(5, 6)).headerOffset();
  }
  const std::string bytes = dir.read("h.cdx");
  const std::vector<unsigned char> at499(bytes.begin() + header + 499, bytes.begin() + header + 512);
  EXPECT_EQ(at499, c.at499);
  std::string want = c.pool;
  // The case lists only the meaningful start of the pool. Padding it with NULs to 64 bytes,
  // together with the check of the next 448, covers the pool up to byte 1024 of the header, so
  // stray bytes behind the expressions are caught as well.
  want.resize(64, '\0');
  EXPECT_EQ(bytes.substr(header + 512, 64), want);
  EXPECT_EQ(bytes.substr(header + 576, 448), std::string(448, '\0'));
}

// In the first case NOMBRE and its NUL take 7 bytes, so 510 holds 7 and the for expression starts
// at pool offset 7, which is what 504 holds; TIPO='A' with its NUL gives the 9 at 506. In the
// second case the key expression takes 14, the empty for expression still counts 1 for its NUL,
// and the 1 at 502 is the descending flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, CdxHeaderBytesTest,
    ::testing::Values(
        HeaderBytesCase{"withFor", "NOMBRE", "TIPO='A'", false,
                        {0, 0, 0, 0, 0, 7, 0, 9, 0, 0, 0, 7, 0},
                        std::string("NOMBRE\0TIPO='A'\0", 16)},
        HeaderBytesCase{"withoutFor", "UPPER(NOMBRE)", "", true,
                        {0, 0, 0, 1, 0, 14, 0, 1, 0, 0, 0, 14, 0},
                        std::string("UPPER(NOMBRE)\0", 14)}),
    [](const auto& info) { return std::string(info.param.name); });

// Headers laid out by other writers, and by ours before 504 held an offset.
TEST(CdxFile, ReadsTheForExpressionWhereverTheHeaderPutsIt) {
  testsupport::TempDir dir;
  std::uint32_t header = 0;
  {
    auto f = CdxFile::create(dir.file("h.cdx"));
    TagInfo t = tagInfo("T", 6);
    t.keyExpr = "NOMBRE";
    t.forExpr = "TIPO='A'";
    header = f->createTag(t, numberedKeys(5, 6)).headerOffset();
  }
  const std::string ours = dir.read("h.cdx");
  // Stores the low byte first, as the header does, at an offset counted from the start of the tag
  // header. The string is changed in place and keeps its length, so the other offsets in the file
  // stay valid.
  auto put16 = [&](std::string& s, int off, unsigned v) {
    s[header + static_cast<std::uint32_t>(off)] = static_cast<char>(v & 0xFF);
    s[header + static_cast<std::uint32_t>(off) + 1] = static_cast<char>(v >> 8);
  };
  struct Layout {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the byte writer and the
    // header offset are passed in as arguments.
    void (*change)(std::string&, const std::function<void(std::string&, int, unsigned)>&, std::uint32_t);
  };
  // Three values at 504 must lead to the same for expression. 16 is the sum of both lengths, 7 +
  // 9, and points past the text; 0 gives no place at all; in both the text still sits at pool
  // offset 7, right behind the key expression. In the third the text really is at 100 and offset 7
  // is blanked, so a reader that ignores 504 would find nothing.
  const Layout layouts[] = {
      {"old total at 504", [](std::string& s, const auto& p, std::uint32_t) { p(s, 504, 16); }},
      {"504 left zero", [](std::string& s, const auto& p, std::uint32_t) { p(s, 504, 0); }},
      {"for expression placed apart",
       [](std::string& s, const auto& p, std::uint32_t h) {
         s.replace(h + 512 + 7, 9, std::string(9, '\0'));
         s.replace(h + 512 + 100, 9, std::string("TIPO='A'\0", 9));
         p(s, 504, 100);
       }},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    // Each layout starts from a new copy of the written file; otherwise the text moved by one case
    // would still be moved in the next.
    std::string bytes = ours;
    l.change(bytes, put16, header);
    dir.write("h.cdx", bytes);
    auto f = CdxFile::open(dir.file("h.cdx"), true);
    EXPECT_EQ(f->tag(0).info().keyExpr, "NOMBRE");
    EXPECT_EQ(f->tag(0).info().forExpr, "TIPO='A'");
  }
}

TEST(CdxFile, ReplacedTagGoesLastAndDeletedTagGoesAway) {
  testsupport::TempDir dir;
  const std::string path = dir.file("t.cdx");
  {
    auto f = CdxFile::create(path);
    for (const char* n : {"A", "B", "C"}) f->createTag(tagInfo(n, 6), numberedKeys(300, 6));
    // The lower-case name replaces the tag B instead of adding a fourth one. Its 50 keys against
    // the former 300 let the reopened file show that the new tree is the one in use.
    f->createTag(tagInfo("b", 6), numberedKeys(50, 6));
    EXPECT_EQ(names(*f), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_TRUE(f->deleteTag("a"));
    EXPECT_FALSE(f->deleteTag("a"));
  }
  auto f = CdxFile::open(path);
  EXPECT_EQ(names(*f), (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(f->tag(1).keyCount(), 50u);
  EXPECT_EQ(f->tag(0).keyCount(), 300u);
  // Rebuilding every tag in a chosen order gives that order.
  for (const char* n : {"B", "C"}) f->createTag(tagInfo(n, 6), numberedKeys(20, 6));
  EXPECT_EQ(names(*f), (std::vector<std::string>{"B", "C"}));
}

TEST(CdxFile, ManyTagsSpreadTheDirectoryOverPages) {
  testsupport::TempDir dir;
  const std::string path = dir.file("t.cdx");
  std::vector<std::string> want;
  {
    auto f = CdxFile::create(path);
    for (int i = 0; i < 120; ++i) {
      // 7 and 120 have no common factor, so the 120 names are all different, running T0, T7, T14
      // and so on. That is neither alphabetical nor numeric order, so a directory listed by name
      // would not match the order of creation.
      const std::string n = "T" + std::to_string((i * 7) % 120);
      f->createTag(tagInfo(n, 4), numberedKeys(3, 4));
      want.push_back(n);
    }
    for (int i = 0; i < 120; i += 3) {
      f->deleteTag(want[static_cast<std::size_t>(i)]);
    }
  }
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (i % 3 != 0) kept.push_back(want[i]);
  auto f = CdxFile::open(path);
  EXPECT_EQ(names(*f), kept);
}

TEST(CdxFile, OpenErrorsCarryTheOsCode) {
  testsupport::TempDir dir;
  try {
    CdxFile::open(dir.file("missing.cdx"));
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_OPEN);
    EXPECT_EQ(e.OSCODE, OS_NOTFOUND);
  }
}

// Other writers choose other bit widths and let a key share bytes with the
// trailing blanks of the key before it; such a leaf reads and maintains.
TEST(CdxFile, ReadsAndMaintainsLeavesLaidOutByOtherWriters) {
  testsupport::TempDir dir;
  const std::string path = dir.file("foreign.cdx");
  std::uint32_t leaf = 0;
  {
    auto f = CdxFile::create(path);
    // With a single key the root is also the only leaf, so this one page can be replaced whole by
    // a hand-made leaf while the tag header and the directory remain as written.
    leaf = f->createTag(tagInfo("T", 6), {{characterKey("Z", 6), 1}}).root();
  }
  std::string bytes = dir.read("foreign.cdx");
  std::string page(kPageSize, '\0');
  auto p = reinterpret_cast<unsigned char*>(page.data());
  putLe16(p, kAttrRoot | kAttrLeaf);
  putLe16(p + 2, 3);
  putLe32(p + 4, kNone);
  putLe32(p + 8, kNone);
  putLe32(p + 14, 0xFFFFFF);  // 24 record bits, 4 + 4 count bits, 4 bytes an entry
  p[18] = p[19] = 0x0F;
  p[20] = 24;
  p[21] = p[22] = 4;
  p[23] = 4;
  struct E {
    std::uint32_t rec, dup, trail;
  };
  // Each entry says how many leading bytes repeat the previous key and how many trailing blanks
  // are left out; the rest of the 6 is stored. The second key repeats 4 bytes, "AB" and two
  // blanks, and drops 1 blank, so only X is stored. Record 300000 does not fit in 16 bits and
  // needs the wider record field.
  const E entries[] = {{1, 0, 4}, {2, 4, 1}, {300000, 0, 5}};  // "AB", "AB  X ", "B"
  for (int i = 0; i < 3; ++i)
    putLe32(p + 24 + 4 * i, entries[i].rec | entries[i].dup << 24 | entries[i].trail << 28);
  // Key bytes are laid from the end of the page towards the entries: "AB" at 510, then X at 509,
  // then B at 508, which reads BXAB from left to right.
  page.replace(508, 4, "BXAB");
  // The free space is the gap between the entries, which end at 24 + 3 * 4 = 36, and the lowest
  // key byte at 508, so 472.
  putLe16(p + 12, 508 - 36);
  bytes.replace(leaf, kPageSize, page);
  dir.write("foreign.cdx", bytes);
  {
    auto f = CdxFile::open(path);
    CdxTag& t = f->tag(0);
    std::vector<KeyEntry> got;
    for (Pos q = t.first(); q.valid(); t.next(q)) got.emplace_back(t.keyAt(q), t.recnoAt(q));
    const std::vector<KeyEntry> want{{"AB    ", 1}, {"AB  X ", 2}, {"B     ", 300000}};
    EXPECT_EQ(got, want);
    // The new key falls between the first two, and the delete then removes the key it shares its
    // first bytes with. The keys that follow must be packed again against their new neighbours, or
    // they would decode wrongly after the reopen.
    EXPECT_TRUE(t.insertKey("AB  A ", 7));
    EXPECT_TRUE(t.deleteKey("AB    ", 1));
  }
  auto f = CdxFile::open(path);
  CdxTag& t = f->tag(0);
  std::vector<KeyEntry> got;
  for (Pos q = t.first(); q.valid(); t.next(q)) got.emplace_back(t.keyAt(q), t.recnoAt(q));
  const std::vector<KeyEntry> want{{"AB  A ", 7}, {"AB  X ", 2}, {"B     ", 300000}};
  EXPECT_EQ(got, want);
}

// Found by fuzzing: a leaf packed by another writer with keys that share
// bytes with the trailing blanks of the key before them does not fit in a
// page the way this engine packs its own; changing it (a delete, a sibling
// link) once wrote past the page buffer. It must be written back packed
// as tightly as it came, and split when it grows.
TEST(CdxFile, RegressionTightlyPackedForeignLeafIsWrittenBack) {
  testsupport::TempDir dir;
  const std::string path = dir.file("tight.cdx");
  std::uint32_t leaf = 0;
  {
    auto f = CdxFile::create(path);
    leaf = f->createTag(tagInfo("T", 10), {{characterKey("Z", 10), 1}}).root();
  }
  // Pairs "A<c><d>       ", "A<c><d>  C    ": the second shares four bytes
  // with the first, two of them its trailing blanks.
  std::vector<KeyEntry> keys;
  // Stems run from AAA to ACH and each blank-padded stem sorts before the same stem with C, so the
  // list is already in key order with records 1 to 120. The packing below and the later
  // comparisons with a walk both rely on that order.
  for (int i = 0; i < 60; ++i) {
    const std::string stem = std::string("A") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26);
    keys.emplace_back(characterKey(stem, 10), static_cast<std::uint32_t>(2 * i + 1));
    keys.emplace_back(characterKey(stem + "  C", 10), static_cast<std::uint32_t>(2 * i + 2));
  }
  std::string page(kPageSize, '\0');
  auto p = reinterpret_cast<unsigned char*>(page.data());
  putLe16(p, kAttrRoot | kAttrLeaf);
  putLe16(p + 2, static_cast<std::uint32_t>(keys.size()));
  putLe32(p + 4, kNone);
  putLe32(p + 8, kNone);
  putLe32(p + 14, 0xFFFF);  // 16 record bits, 4 + 4 count bits, 3 bytes an entry
  p[18] = p[19] = 0x0F;
  p[20] = 16;
  p[21] = p[22] = 4;
  p[23] = 3;
  int end = static_cast<int>(kPageSize);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& k = keys[i].first;
    int trail = 0;
    while (trail < 10 && k[static_cast<std::size_t>(9 - trail)] == ' ') ++trail;
    int dup = 0;
    // The prefix may not run into the key's own trailing blanks, which are counted first;
    // otherwise dup and trail could add up to more than 10. "AAA  C    " after "AAA       " has
    // trail 4 and dup 5, so one byte is stored.
    if (i > 0)
      while (dup < 10 - trail && keys[i - 1].first[static_cast<std::size_t>(dup)] == k[static_cast<std::size_t>(dup)]) ++dup;
    const int len = 10 - dup - trail;
    end -= len;
    page.replace(static_cast<std::size_t>(end), static_cast<std::size_t>(len), k.substr(static_cast<std::size_t>(dup), static_cast<std::size_t>(len)));
    // The record number takes the low 16 bits, dup the next 4 and trail the top 4, written low
    // byte first. The second key has record 2, dup 5 and trail 4, giving 0x450002 and the bytes 02
    // 00 45.
    const std::uint32_t v = keys[i].second | static_cast<std::uint32_t>(dup) << 16 | static_cast<std::uint32_t>(trail) << 20;
    for (int b = 0; b < 3; ++b) p[24 + 3 * i + static_cast<std::size_t>(b)] = static_cast<unsigned char>(v >> (8 * b));
  }
  // The 120 entries end at 24 + 360 = 384 and the keys need 124 bytes, so they start at 388 and 4
  // bytes remain free. If the repeated blanks were stored instead, 60 keys would grow by 2 bytes
  // each and the page would overflow.
  ASSERT_GE(end, static_cast<int>(24 + 3 * keys.size()));
  putLe16(p + 12, static_cast<std::uint32_t>(end - static_cast<int>(24 + 3 * keys.size())));
  std::string bytes = dir.read("tight.cdx");
  bytes.replace(leaf, kPageSize, page);
  dir.write("tight.cdx", bytes);
  // Opens the file anew for each reading, so the comparison sees what reached the disk and not
  // pages still held by the object that made the change.
  auto readAll = [&] {
    auto f = CdxFile::open(path);
    std::vector<KeyEntry> got;
    CdxTag& t = f->tag(0);
    for (Pos q = t.first(); q.valid(); t.next(q)) got.emplace_back(t.keyAt(q), t.recnoAt(q));
    return got;
  };
  ASSERT_EQ(readAll(), keys);
  {
    auto f = CdxFile::open(path);
    // Without the first key its successor has nothing to share and must store all 6 bytes of "AAA
    // C" instead of 1. The page has to be packed again even though an entry is leaving it.
    ASSERT_TRUE(f->tag(0).deleteKey(keys[0].first, keys[0].second));
    f->flush();
  }
  keys.erase(keys.begin());
  ASSERT_EQ(readAll(), keys);
  {
    auto f = CdxFile::open(path);
    ASSERT_TRUE(f->tag(0).insertKey(characterKey("AAA", 10), 500));
  }
  // The blank-padded AAA sorts before "AAA  C", so the new entry takes the place of the deleted
  // one at the front, now with record 500.
  keys.insert(keys.begin(), {characterKey("AAA", 10), 500});
  EXPECT_EQ(readAll(), keys);
}

// --- damaged files ---

struct Built {
  std::string bytes;
  std::uint32_t header, root, leaf;
};

Built buildSample(const testsupport::TempDir& dir) {
  const std::string path = dir.file("sample.cdx");
  Built b{};
  {
    auto f = CdxFile::create(path);
    // 3000 keys need more than one page, so root and first leaf are different pages and the cases
    // can damage an interior node and a leaf separately. The reference is used again after the
    // second createTag, so adding a tag must not move the tags made before it.
    CdxTag& t = f->createTag(tagInfo("NAME", 10), numberedKeys(3000, 10));
    TagInfo n = tagInfo("AMOUNT", 8, KeyType::Numeric);
    n.descending = true;
    std::vector<KeyEntry> keys;
    for (int r = 1; r <= 500; ++r) keys.emplace_back(numericKey(r * 1.5 - 300), r);
    f->createTag(n, keys);
    b.header = t.headerOffset();
    b.root = t.root();
    b.leaf = t.first().page;
  }
  b.bytes = dir.read("sample.cdx");
  return b;
}

// Everything a reader does: list, walk both ways, count, seek, rank.
void readEverything(const std::string& path) {
  // The key type is chosen by length alone, which is enough for the sample: AMOUNT has 8 bytes and
  // NAME has 10.
  auto f = CdxFile::open(path, true, [](const TagInfo& t) {
    return t.keyLength == 8 ? KeyType::Numeric : KeyType::Character;
  });
  for (int i = 0; i < f->tagCount(); ++i) {
    CdxTag& t = f->tag(i);
    // Counts up on the forward walk and down on the backward one, so zero means both saw the same
    // number of keys. Should the backward walk be longer, the unsigned value wraps to a huge
    // number and the check fails too.
    std::uint64_t n = 0;
    for (Pos p = t.first(); p.valid(); t.next(p)) ++n;
    for (Pos p = t.last(); p.valid(); t.prev(p)) --n;
    EXPECT_EQ(n, 0u);
    CdxCursor c(t);
    c.seek("K5", true);
    c.keyNo();
    // Goes to a position near the middle, 1501 for 3000 keys. Adding 1 keeps the argument at 1 or
    // above even when a damaged tag counts no keys.
    c.keyGoto(c.keyCount() / 2 + 1);
  }
}

void put32(std::string& s, std::uint32_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[off + static_cast<std::uint32_t>(i)] = static_cast<char>(v >> (8 * i));
}

struct DamageCase {
  const char* name;
  void (*damage)(std::string& bytes, const Built& b);
  const char* reason;  // part of the description
};

class CdxDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(CdxDamageTest, GivesCorruptionErrorNamingTheReason) {
  const DamageCase c = GetParam();
  testsupport::TempDir dir;
  const Built b = buildSample(dir);
  std::string bytes = b.bytes;
  c.damage(bytes, b);
  const std::string path = dir.write("bad.cdx", bytes);
  try {
    readEverything(path);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_CORRUPTION) << e.DESCRIPTION;
    EXPECT_EQ(e.FILENAME, path);
    EXPECT_NE(e.DESCRIPTION.find(c.reason), std::string::npos) << e.DESCRIPTION;
    // Cutting the file to 1000 bytes leaves less than one full 1024-byte header, so that message
    // speaks of the whole file; the other cases must name the page.
    if (std::string(c.name) != "truncated") {
      EXPECT_NE(e.DESCRIPTION.find("página 0x"), std::string::npos) << e.DESCRIPTION;
    }
  }
  EXPECT_EQ(dir.read("bad.cdx"), bytes);  // reading changed nothing
}

// Offsets are relative to the NAME tag. In its header the root pointer is at 0 and the key length
// at 12; in a leaf the count is at 2, the right link at 8, the prefix mask at 18 and the bytes per
// entry at 23. The count bytes F0 01 make 496, too many for the page even at one byte an entry.
const DamageCase kDamageCases[] = {
        DamageCase{"truncated", [](std::string& s, const Built&) { s.resize(1000); }, "no es de un índice"},
        DamageCase{"rootOutsideFile", [](std::string& s, const Built& b) { put32(s, b.header, 0x7FFFFE00); },
                   "fuera del fichero"},
        DamageCase{"rootMisaligned", [](std::string& s, const Built& b) { put32(s, b.header, b.root + 3); },
                   "fuera del fichero"},
        DamageCase{"keyLengthZero", [](std::string& s, const Built& b) { s[b.header + 12] = 0; s[b.header + 13] = 0; },
                   "longitud de clave"},
        DamageCase{"tagHeaderOutsideFile",
                   [](std::string& s, const Built&) {
                     // The directory is a single leaf right after its header; its
                     // first entry's record number is a tag's header offset.
                     s[1024 + 24] = static_cast<char>(0xFF);
                     s[1024 + 25] = static_cast<char>(0xFF);
                   },
                   "cabecera de orden"},
        DamageCase{"nodeTypeUnknown", [](std::string& s, const Built& b) { s[b.root] = 9; }, "tipo de nodo desconocido"},
        DamageCase{"leafCountTooBig",
                   [](std::string& s, const Built& b) { s[b.leaf + 2] = static_cast<char>(0xF0); s[b.leaf + 3] = 1; },
                   "no cabe"},
        DamageCase{"leafMasksInsane", [](std::string& s, const Built& b) { s[b.leaf + 18] = 0x7F; }, "máscaras"},
        DamageCase{"leafBitWidths", [](std::string& s, const Built& b) { s[b.leaf + 23] = 0; }, "anchuras de bits"},
        DamageCase{"leafRightLoopsToItself",
                   [](std::string& s, const Built& b) { put32(s, b.leaf + 8, b.leaf); }, "enlaces entre hermanos"},
        DamageCase{"interiorChildIsItself",
                   [](std::string& s, const Built& b) {
                     // An interior entry is the key, 10 bytes here, then a 4-byte record number
                     // and a 4-byte child offset, high byte first, all after a 12-byte node
                     // header. This overwrites the first child, so a descent comes back to the
                     // root for ever unless its depth is limited.
                     for (int i = 0; i < 4; ++i) s[b.root + 12 + 10 + 4 + i] = static_cast<char>(b.root >> (24 - 8 * i));
                   },
                   "árbol de más de"},
        DamageCase{"leafKeysOverlapEntries",
                   [](std::string& s, const Built& b) {
                     // More entries than the page holds keys for: the key area would
                     // have to grow into the entries.
                     s[b.leaf + 2] = static_cast<char>(150);
                     // A count of 150 must get past the test that stops 496 and fail later, while
                     // the keys are unpacked; the different reason proves which check caught it.
                     s[b.leaf + 3] = 0;
                   },
                   "pisan las entradas"}};

INSTANTIATE_TEST_SUITE_P(Cases, CdxDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every single-byte change in the index pages gives either sound reads or
// Error, never a crash or a hang (the sanitizers watch for the rest).
TEST(CdxDamage, SingleByteChangesNeverCrash) {
  testsupport::TempDir dir;
  const Built b = buildSample(dir);
  int errors = 0;
  for (std::uint32_t page : {0u, b.header, b.root, b.leaf}) {
    // The tag header is tried at each offset because its fields stand close together; the other
    // three pages are sampled at every third byte, since each trial writes the file and reads it
    // completely.
    for (std::uint32_t off = 0; off < kPageSize; off += (page == b.header ? 1 : 3)) {
      for (unsigned char v : {0x00, 0xFF, 0x41}) {
        std::string bytes = b.bytes;
        // Writing the value already there would only read the intact sample again.
        if (static_cast<unsigned char>(bytes[page + off]) == v) continue;
        bytes[page + off] = static_cast<char>(v);
        const std::string path = dir.write("bad.cdx", bytes);
        try {
          readEverything(path);
        } catch (const Error& e) {
          ++errors;
          // Only these two codes may come out of a damaged file. An Error with any other code
          // means that bad data got as far as code that took it for a wrong argument or something
          // similar.
          ASSERT_TRUE(e.GENCODE == EG_CORRUPTION || e.GENCODE == EG_READ) << e.DESCRIPTION;
        }
      }
    }
  }
  // Many changes are harmless and read normally, so no single trial has to fail; without this
  // check a reader that noticed nothing would pass.
  EXPECT_GT(errors, 0);
}

}  // namespace
