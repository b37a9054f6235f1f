// A damaged index gives Error (never a crash or a loop) and is repaired by
// rebuilding its orders.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DbServerTestSupport.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

using namespace dbstest;

namespace {

std::vector<OrderDef> damageOrders() {
  return {{"NOMBRE", "NOMBRE", "", false}, {"IMPORTE", "IMPORTE", "", true}, {"PARES", "NOMBRE", "IMPORTE%2=0", false}};
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Opens the table and reads every order through; true when that worked.
bool openAndWalk(const std::string& path) {
  DBSERVER s(path);
  for (int o = 1; o <= s.orderCount(); ++o) {
    s.SETORDER(o);
    long n = 0;
    for (s.GOTOP(); !s.EOF_() && n <= s.RECCOUNT(); s.SKIP(1)) ++n;
    if (n > s.RECCOUNT() || s.ORDERKEYCOUNT() > s.RECCOUNT()) throw Error("more keys than records");
  }
  return true;
}

class DbServerDamage : public DbServerTest {
 protected:
  void SetUp() override {
    DbServerTest::SetUp();
    std::vector<Row> rows;
    for (int i = 1; i <= 400; ++i) rows.push_back({Value("N" + std::to_string(i * 37 % 401)), Value(i)});
    makeServer(dir, "t", {{"NOMBRE", 'C', 10, 0}, {"IMPORTE", 'N', 6, 0}}, rows, damageOrders())->CLOSE();
    path = dir.file("t.dbf");
    cdx = dir.file("t.cdx");
    good = readAll(cdx);
  }
  std::string path, cdx, good;
};

TEST_F(DbServerDamage, ClearDamageIsReportedWhenTheTableOpens) {
  const struct {
    const char* what;
    std::size_t at;
    std::string bytes;
    std::size_t truncateTo;  // 0: keep the size
  } cases[] = {
      {"cut short", 0, "", 700},
      {"directory root outside the file", 0, std::string("\xF0\xFF\xFF\x7F", 4), 0},
      {"directory root misaligned", 0, std::string("\x07\x04\x00\x00", 4), 0},
      {"first tag header's root outside the file", 1536, std::string("\x00\xFF\xFF\x00", 4), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    if (c.truncateTo) bad.resize(c.truncateTo);
    bad.replace(c.at, c.bytes.size(), c.bytes);
    writeAll(cdx, bad);
    try {
      DBSERVER s(path);
      ADD_FAILURE() << "opened a damaged index";
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_CORRUPTION) << e.fullText();
      EXPECT_NE(e.FILENAME.find("t.cdx"), std::string::npos) << e.fullText();
    }
    DBSERVER::rebuildOrders(path, damageOrders());
    EXPECT_TRUE(openAndWalk(path));
    DBSERVER s(path);
    ASSERT_EQ(s.orderCount(), 3);
    s.SETORDER("PARES");
    EXPECT_EQ(s.ORDERKEYCOUNT(), 200);
    s.SETORDER("IMPORTE");
    s.GOTOP();
    EXPECT_EQ(s.RECNO(), 400);
  }
}

TEST_F(DbServerDamage, NoPageDamageCrashesOrLoops) {
  // Each page in turn overwritten with a pattern that passes for a page
  // header: whatever is read either works or gives Error.
  for (std::size_t page = 0; page < good.size() / 512; ++page) {
    for (const char fill : {'\xFF', '\x01'}) {
      SCOPED_TRACE("page " + std::to_string(page));
      std::string bad = good;
      for (std::size_t i = 0; i < 512; ++i) bad[page * 512 + i] = static_cast<char>(fill + static_cast<char>(i % 3));
      writeAll(cdx, bad);
      try {
        openAndWalk(path);
      } catch (const Error&) {
      }
    }
  }
  DBSERVER::rebuildOrders(path, damageOrders());
  EXPECT_TRUE(openAndWalk(path));
}

}  // namespace

namespace {

// A run that died before its index was written leaves an index older than
// the table: keys of records that changed since, none for new records.
// Navigation must still end, in every order and both directions.
TEST_F(DbServerDamage, AnIndexOlderThanItsTableNeverLoops) {
  const std::string saved = good;
  {
    DBSERVER s(path);
    for (long r = 1; r <= 400; r += 3) {
      s.GOTO(r);
      s.FIELDPUT("NOMBRE", Value("Z" + std::to_string(401 - r)));
      s.FIELDPUT("IMPORTE", Value(1000 - r));
    }
    for (int i = 0; i < 30; ++i) {
      s.APPEND();
      s.FIELDPUT("NOMBRE", Value("A" + std::to_string(i)));
    }
  }
  writeAll(cdx, saved);
  for (const bool hidden : {false, true}) {
    setDeletedHidden(hidden);
    DBSERVER s(path);
    s.GOTO(5);
    s.DELETE();
    for (int o = 1; o <= s.orderCount(); ++o) {
      SCOPED_TRACE("order " + std::to_string(o));
      s.SETORDER(o);
      const long cap = 3 * s.RECCOUNT();
      long n = 0;
      for (s.GOTOP(); !s.EOF_() && n < cap; s.SKIP(1)) ++n;
      EXPECT_LT(n, cap);
      n = 0;
      for (s.GOBOTTOM(); !s.BOF() && n < cap; s.SKIP(-1)) ++n;
      EXPECT_LT(n, cap);
      for (long r = 1; r <= s.RECCOUNT(); r += 7) {
        s.GOTO(r);
        s.SKIP(1);
        s.GOTO(r);
        s.SKIP(-1);
        s.GOTO(r);
        s.ORDERKEYNO();
      }
      s.SEEK(s.ORDERINFO(OrderQuery::KeyType) == Value("N") ? Value(7) : Value("Z1"));
      EXPECT_LE(s.ORDERKEYCOUNT(), s.RECCOUNT());
    }
  }
  setDeletedHidden(false);
  DBSERVER s(path);
  ASSERT_TRUE(s.REINDEX());
  s.SETORDER("NOMBRE");
  EXPECT_EQ(walk(s).size(), 430u) << "rebuilt, every record is in the order again";
  s.SETORDER("IMPORTE");
  s.GOTOP();
  EXPECT_EQ(s.FIELDGET("IMPORTE").asNumber(), 999) << "descending, the changed record first";
  s.SETORDER("PARES");
  long n = 0;
  for (s.GOTOP(); !s.EOF_(); s.SKIP(1)) {
    EXPECT_EQ(static_cast<long>(s.FIELDGET("IMPORTE").asNumber()) % 2, 0);
    ++n;
  }
  EXPECT_EQ(s.ORDERKEYCOUNT(), n);
}

}  // namespace

namespace {

TEST_F(DbServerDamage, AnIndexOfAnotherTableIsRefused) {
  // The table made anew without the field the orders read, and the old
  // index put back beside it (a creation takes it away).
  const std::string index = os::changeExtension(path, ".cdx");
  const std::string old = index + ".vieja";
  ASSERT_TRUE(os::copyFile(index, old));
  DBSERVER::DBCREATE(path, std::vector<FieldDef>{{"OTRO", 'N', 4, 0}});
  ASSERT_FALSE(os::exists(index));
  ASSERT_TRUE(os::renamePath(old, index));
  try {
    DBSERVER s(path);
    FAIL() << "opened an index whose keys read missing fields";
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_CORRUPTION);
    EXPECT_NE(e.DESCRIPTION.find("NOMBRE"), std::string::npos) << e.DESCRIPTION;
  }
  DBSERVER::rebuildOrders(path, {{"OTRO", "OTRO", "", false}});
  DBSERVER s(path);
  EXPECT_EQ(s.orderCount(), 1);
}

}  // namespace

namespace {

// A rebuild that fails at any stage (an order that does not compile, a tag
// the index cannot hold, found only while the new index is written) leaves
// the old index byte for byte, and no scratch file, shared or exclusive.
TEST_F(DbServerDamage, AFailedRebuildLeavesTheOldIndexAsItWas) {
  const struct {
    const char* what;
    OrderDef bad;
  } cases[] = {
      {"a key naming no field", {"MAL", "NOEXISTE", "", false}},
      {"a condition that does not compile", {"MAL", "NOMBRE", "IMPORTE >", false}},
      {"a key of no indexable value", {"MAL", "NIL", "", false}},
      {"a tag name too long for the index", {"NOMBREMUYLARGO", "NOMBRE", "", false}},
  };
  for (const bool exclusive : {false, true}) {
    setExclusive(exclusive);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (exclusive ? ", exclusive" : ", shared"));
      std::vector<OrderDef> wanted = {{"NUEVO", "IMPORTE", "", false}, c.bad, {"OTRO", "NOMBRE", "", true}};
      EXPECT_THROW(DBSERVER::rebuildOrders(path, wanted), Error);
      EXPECT_EQ(readAll(cdx), good);
      EXPECT_FALSE(os::exists(cdx + ".tmp"));
      EXPECT_TRUE(openAndWalk(path));
    }
    // And a good list replaces the index, which the table then opens.
    DBSERVER::rebuildOrders(path, {{"NUEVO", "IMPORTE", "", false}});
    EXPECT_FALSE(os::exists(cdx + ".tmp"));
    {
      DBSERVER s(path);
      ASSERT_EQ(s.orderCount(), 1);
      s.SETORDER(1);
      s.GOTOP();
      EXPECT_EQ(s.RECNO(), 1);
    }
    DBSERVER::rebuildOrders(path, damageOrders());
    good = readAll(cdx);
  }
}

}  // namespace
