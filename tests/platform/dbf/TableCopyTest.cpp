// COPYDB and APPENDDB as routines over any data server, the operations a
// derived server overrides, and DbfTable's own natural-order positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "DbServerTestSupport.h"
#include "DbfTestSupport.h"
#include "platform/dbf/TableCopy.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

using namespace dbstest;

namespace {

// Counts every call of the operations a derived server may override.
class Recording : public DBSERVER {
 public:
  using DBSERVER::DBSERVER;
  // Each counter goes up before the base operation runs, so refused calls count too. The base is
  // called by its qualified name, which avoids recursion, but virtual calls that the base makes in
  // turn come back here and are counted.
  int navigation = 0, appends = 0, puts = 0, deletes = 0, recalls = 0;
  bool GOTOP() override { return ++navigation, DBSERVER::GOTOP(); }
  bool GOBOTTOM() override { return ++navigation, DBSERVER::GOBOTTOM(); }
  bool GOTO(long r) override { return ++navigation, DBSERVER::GOTO(r); }
  bool SKIP(long n = 1) override { return ++navigation, DBSERVER::SKIP(n); }
  bool SEEK(const Value& k, bool soft = false, bool last = false) override { return ++navigation, DBSERVER::SEEK(k, soft, last); }
  bool APPEND() override { return ++appends, DBSERVER::APPEND(); }
  // Overriding this overload hides the base's others, such as the one that takes a field name; the
  // using declaration at the end of the class brings them back.
  bool FIELDPUT(int pos, const Value& v) override { return ++puts, DBSERVER::FIELDPUT(pos, v); }
  bool DELETE() override { return ++deletes, DBSERVER::DELETE(); }
  bool RECALL() override { return ++recalls, DBSERVER::RECALL(); }
  using DBSERVER::FIELDPUT;
};

std::vector<FieldDef> named() { return {{"N", 'N', 5, 0}, {"NOMBRE", 'C', 8, 0}}; }

// Reads field 1 in the server's current order and leaves the server at end of file, so a check on
// the current record has to come before it.
std::vector<double> numbers(DataServer& s) {
  std::vector<double> out;
  for (s.GOTOP(); !s.EOF_(); s.SKIP(1)) out.push_back(s.FIELDGET(1).asNumber());
  return out;
}

TEST_F(DbServerTest, AppendFromWritesThroughTheOverridesAndConvertsTheCodePage) {
  const std::string src = dir.file("oem.dbf");
  // The fields stand here in the opposite order to named(), so a copy by position would put names
  // into N; they have to be matched by name.
  DbfTable::create(src, {{"NOMBRE", 'C', 8, 0}, {"N", 'N', 5, 0}}, CodePage::Dos850);
  {
    DbfTable t(src);
    for (const char* name : {"año", "peña", "ñu"}) {
      t.APPEND();
      t.FIELDPUT("NOMBRE", Value(std::string(name)));
      t.FIELDPUT("N", Value(static_cast<double>(t.RECNO())));
    }
    t.GOTO(2);
    t.DELETE();
  }
  // The target has its order before the append, so the seek below also shows that the appended
  // records got their keys.
  makeServer(dir, "ansi", named(), {}, {{"NOMBRE", "NOMBRE", "", false}})->CLOSE();
  Recording s(dir.file("ansi.dbf"));
  ASSERT_TRUE(s.APPENDDB(src));
  EXPECT_EQ(s.appends, 3);
  EXPECT_EQ(s.puts, 6) << "two fields of each record";
  EXPECT_EQ(s.deletes, 1) << "the deleted source record arrives deleted";
  EXPECT_EQ(s.RECNO(), 3) << "the last appended record is current";
  EXPECT_EQ(s.table().codePage(), CodePage::Windows1252);
  s.SETORDER("NOMBRE");
  // This lands on the second record, the one deleted in the source, which is why DELETED() is
  // expected at the end.
  ASSERT_TRUE(s.SEEK(Value("peña")));
  // The literal is split after \xF1 because the hex escape would otherwise take the following a as
  // another digit. The four spaces fill the field to its 8 bytes.
  EXPECT_EQ(s.table().fieldBytes(2), "pe\xF1" "a    ") << "stored in the target's code page";
  EXPECT_TRUE(s.DELETED());
}

// A source number wider than the target's field stops the append before
// that record is added: no half-filled record, no asterisks.
TEST_F(DbServerTest, AppendFromStopsBeforeANumberTooWideForTheTarget) {
  const std::string src = dir.file("ancho.dbf");
  DbfTable::create(src, {{"N", 'N', 8, 0}, {"NOMBRE", 'C', 8, 0}}, CodePage::Windows1252);
  {
    DbfTable t(src);
    // 123456 fits the source's width of 8 but not the target's 5. Record 1 goes in, record 2 stops
    // the append, and record 3, which would fit, is not reached.
    for (double n : {7.0, 123456.0, 8.0}) {
      t.APPEND();
      t.FIELDPUT("N", Value(n));
      t.FIELDPUT("NOMBRE", Value("x"));
    }
  }
  makeServer(dir, "estrecha", named(), {})->CLOSE();
  DBSERVER s(dir.file("estrecha.dbf"));
  try {
    s.APPENDDB(src);
    ADD_FAILURE() << "appended";
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_DATAWIDTH);
    EXPECT_NE(e.DESCRIPTION.find("registro 2"), std::string::npos) << e.DESCRIPTION;
  }
  // What was appended before the refusal stays: the append is not undone as a whole.
  EXPECT_EQ(numbers(s), (std::vector<double>{7}));
}

TEST_F(DbServerTest, InternalStepsDoNotRunTheNavigationOverrides) {
  makeServer(dir, "num", named(), {{Value(3), Value("c")}, {Value(1), Value("a")}, {Value(2), Value("b")}})->CLOSE();
  Recording s(dir.file("num.dbf"));
  s.GOTO(2);
  // The qualified call goes past the override, so deletes stays at 0 for the check at the end
  // while PACK still gets a record to remove.
  s.DBSERVER::DELETE();
  // The cases share one server and run in this order: CREATEORDER leaves the order that the next
  // steps work on, and ZAP comes last because it empties the table.
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"CREATEORDER", [&] { s.CREATEORDER("N", {}, "N"); }},
      {"REINDEX", [&] { s.REINDEX(); }},
      {"ORDERKEYGOTO", [&] { s.ORDERKEYGOTO(2); }},
      {"ORDERKEYGOTO past the end", [&] { s.ORDERKEYGOTO(9); }},
      {"PACK", [&] { s.PACK(); }},
      {"ZAP", [&] { s.ZAP(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.navigation = 0;
    c.run();
    EXPECT_EQ(s.navigation, 0);
  }
  EXPECT_EQ(s.deletes, 0);
}

TEST_F(DbServerTest, PackLeavesTheServerOnTheTopOfItsOrder) {
  auto s = makeServer(dir, "num", named(), {{Value(3), Value("c")}, {Value(1), Value("a")}, {Value(2), Value("b")}},
                      {{"N", "N", "", false}});
  // Record 2 holds N = 1, the lowest key. Once it is packed away 3 and 2 are left in that file
  // order, so the top of the order (2) differs from the first record (3).
  s->GOTO(2);
  s->DELETE();
  s->SETORDER("N");
  ASSERT_TRUE(s->PACK());
  EXPECT_EQ(s->FIELDGET("N"), Value(2.0)) << "the lowest key left, not the first record";
  EXPECT_EQ(numbers(*s), (std::vector<double>{2, 3}));
}

TEST_F(DbServerTest, CopyRefusesItselfAndAClosedTableCreatesNothing) {
  auto s = makeServer(dir, "num", named(), {{Value(1), Value("a")}});
  // The same file under another spelling: upper case and no extension here, an upper-case
  // extension on the next line.
  EXPECT_THROW(s->COPYDB(dir.file("NUM")), Error);
  EXPECT_THROW(s->APPENDDB(dir.file("num.DBF")), Error);
  // Nor through a link to it.
  std::filesystem::create_symlink(dir.file("num.dbf"), dir.file("enlace.dbf"));
  // The unary plus turns each lambda into a plain function pointer, giving both the one type that
  // the braced list needs.
  for (auto* op : {+[](DBSERVER& x, const std::string& p) { x.COPYDB(p); },
                   +[](DBSERVER& x, const std::string& p) { x.APPENDDB(p); }}) {
    try {
      op(*s, dir.file("enlace"));
      ADD_FAILURE() << "copied onto itself";
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_ARG) << e.DESCRIPTION;
    }
  }
  // An append onto itself that got as far as one record would show here as 2.
  EXPECT_EQ(s->RECCOUNT(), 1);
  // Taken while the server is open and used after CLOSE, so this relies on the server keeping its
  // table object until it is destroyed.
  DbfTable& t = s->table();
  s->CLOSE();
  for (auto* op : {+[](DbfTable& x, const std::string& p) { x.COPYDB(p); },
                   +[](DbfTable& x, const std::string& p) { dbf::copyTo(x, p); }}) {
    try {
      op(t, dir.file("copia"));
      ADD_FAILURE() << "a closed table copied";
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_CLOSE);
    }
    // The closed table has to be noticed before the target is made, or an empty copia.dbf would be
    // left behind.
    EXPECT_FALSE(os::exists(dir.file("copia.dbf")));
  }
}

TEST_F(DbServerTest, CopyOfANonAsciiTableKeepsItsBytesAndCodePage) {
  const std::string src = dir.file("oem.dbf");
  DbfTable::create(src, {{"NOMBRE", 'C', 4, 0}, {"N", 'N', 6, 2}}, CodePage::Dos850);
  {
    DbfTable t(src);
    t.APPEND();
    // Each letter is a single byte in code page 850, so a copy that converted the text would
    // change the record's bytes or the code page checked below.
    t.FIELDPUT("NOMBRE", Value("ñÑ"));
    t.FIELDPUT("N", Value(1.5));
  }
  DBSERVER s(src);
  ASSERT_TRUE(s.COPYDB(dir.file("copia")));
  DbfTable c(dir.file("copia.dbf"));
  EXPECT_EQ(c.codePage(), CodePage::Dos850);
  EXPECT_EQ(c.recordBytes(), s.table().recordBytes());
}

// ---- the list of open servers

TEST_F(DbServerTest, OpenServersListsEachServerFromOpenToCloseOrDestruction) {
  makeServer(dir, "a", named(), {})->CLOSE();
  makeServer(dir, "b", named(), {})->CLOSE();
  ASSERT_TRUE(DBSERVER::openServers().empty());
  auto a = std::make_unique<DBSERVER>(dir.file("a"));
  {
    DBSERVER b(dir.file("b"));
    // The list keeps the order of opening, a before b.
    EXPECT_EQ(DBSERVER::openServers(), (std::vector<DBSERVER*>{a.get(), &b}));
    EXPECT_THROW(DBSERVER(dir.file("missing")), Error);
    EXPECT_EQ(DBSERVER::openServers().size(), 2u) << "a failed opening does not join";
    a->CLOSE();
    EXPECT_EQ(DBSERVER::openServers(), (std::vector<DBSERVER*>{&b}));
    a->CLOSE();  // twice is harmless
  }
  EXPECT_TRUE(DBSERVER::openServers().empty()) << "destruction leaves the list";
  // The server was closed above, so its destructor runs with the entry already gone from the list.
  a.reset();
  EXPECT_TRUE(DBSERVER::openServers().empty());
}

TEST_F(DbServerTest, CommitAllWritesEveryOpenServer) {
  makeServer(dir, "a", named(), {})->CLOSE();
  makeServer(dir, "b", named(), {{Value(1), Value("x")}}, {{"N", "N", "", false}})->CLOSE();
  DBSERVER a(dir.file("a")), b(dir.file("b"));
  // Neither server is closed or committed by itself: a has a new record pending and b a changed
  // key, so COMMITALL has to write both a table and an index.
  a.APPEND();
  a.FIELDPUT("N", Value(7));
  b.GOTOP();
  b.FIELDPUT("N", Value(8));
  ASSERT_TRUE(DBSERVER::COMMITALL());
  // What the files hold while the servers still have them open: read from
  // copies, since the open servers' locks keep every other opener out.
  for (const char* f : {"a.dbf", "b.dbf", "b.cdx"}) dir.write(std::string("c") + f, dir.read(f));
  DbfTable ra(dir.file("ca"), true), rb(dir.file("cb"), true);
  EXPECT_EQ(ra.RECCOUNT(), 1);
  EXPECT_EQ(rb.FIELDGET("N"), Value(8.0));
  // Opened as a server this time to go through cb.cdx: key 8 is found only if the change from 1
  // reached the index file.
  DBSERVER rbi(dir.file("cb"), DBSERVER::Share::Shared, true);
  rbi.SETORDER("N");
  EXPECT_TRUE(rbi.SEEK(Value(8))) << "the index was written too";
}

// ---- DbfTable as a data server

TEST_F(DbServerTest, TableKeyPositionsCountTheVisibleRecordsInNaturalOrder) {
  // Five records with 2 and 4 deleted. Hidden, they leave 1, 3 and 5, so position 2 is record 3,
  // position 3 is record 5 and position 4 is refused; shown, position 4 is record 4.
  const std::string path = dbftest::makeNumbered(dir, "num", 5, {2, 4});
  DbfTable t(path);
  const struct {
    bool hide;
    long count;
    long goTo, recno;  // ORDERKEYGOTO(goTo) lands on recno (0: refused)
  } cases[] = {{true, 3, 2, 3}, {true, 3, 3, 5}, {true, 3, 4, 0}, {false, 5, 4, 4}, {false, 5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.goTo);
    setDeletedHidden(c.hide);
    EXPECT_EQ(t.ORDERKEYCOUNT(), c.count);
    // A known start: a refused move must leave the table on record 1, which is position 1 in both
    // modes.
    t.GOTO(1);
    EXPECT_EQ(t.ORDERKEYGOTO(c.goTo), c.recno != 0);
    EXPECT_EQ(t.RECNO(), c.recno != 0 ? c.recno : 1) << "a refused position moves nothing";
    EXPECT_EQ(t.ORDERKEYNO(), c.recno != 0 ? c.goTo : 1);
  }
  // The last case left deleted records showing, and record 2 has no position only while they are
  // hidden.
  setDeletedHidden(true);
  t.GOTO(2);
  EXPECT_EQ(t.ORDERKEYNO(), 0) << "a hidden record has no position";
  // A bare table has no order to seek in, so the seek fails and leaves it at end of file; likewise
  // natural order, 0, is accepted below and order 1 is refused.
  EXPECT_FALSE(t.SEEK(Value(1)));
  EXPECT_TRUE(t.EOF_());
  EXPECT_TRUE(t.SETORDER(0));
  EXPECT_FALSE(t.SETORDER(1));
}

}  // namespace
