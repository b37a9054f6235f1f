// The table tool's commands on small tables made by code, run in-process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "platform/dbf/CdxFile.h"
#include "platform/dbf/CdxKey.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Settings.h"
#include "support/DrivenChild.h"
#include "support/TempDir.h"

namespace {

// Holds the exit code and both streams of one command. The tests expect rc 0 for success, 1 when
// check reads the index but finds faults, and 2 when the command could not be done: bad usage, a
// missing file, a damaged index, refused data.
struct Result {
  int rc;
  std::string out, err;
};

// Accounts, numbers, dates and a memo; orders of every kind: character,
// numeric, descending date, and one with a for-condition (headers only).
const char* const kStructure = R"js({
  "fields": [["CUENTA","C",6],["NUMERO","N",5,0],["FECHA","D"],["IMPORTE","N",8,2],["NOTAS","M"]],
  "orders": [
    {"tag":"CUENTA","key":"CUENTA+STR(NUMERO,5)"},
    {"tag":"NUMERO","key":"NUMERO"},
    {"tag":"FECHA","key":"FECHA","descending":true},
    {"tag":"CABECERA","key":"STR(NUMERO,5)","for":"EMPTY(CUENTA)"}
  ]})js";

// Five records picked so that the orders differ. Records 1 and 3 have an empty CUENTA, so they
// alone enter CABECERA. Record 4 is deleted but still has its keys, and record 5 has an empty
// date. The literal is raw, so the \t and \n in NOTAS reach the tool as JSON escapes.
const char* const kData = R"([
  {"CUENTA":"","NUMERO":2,"FECHA":"2024-01-05","IMPORTE":0},
  {"CUENTA":"4300","NUMERO":2,"FECHA":"2024-01-05","IMPORTE":10.5,"NOTAS":"año\tnuevo\nsegunda"},
  {"CUENTA":"","NUMERO":1,"FECHA":"2024-01-03","IMPORTE":0},
  {"CUENTA":"5720","NUMERO":1,"FECHA":"2024-01-03","IMPORTE":-10.5,"_deleted":true},
  {"CUENTA":"4300","NUMERO":1,"FECHA":"","IMPORTE":3}
])";

// The test table's index with its key types, as the table's expressions give them.
std::unique_ptr<dbf::CdxFile> openIndex(const std::string& path) {
  // The callback gives the type of each tag by its name. Tags other than NUMERO and FECHA fall to
  // Character, which is right for CABECERA too, since its key is a STR(). A test that adds a
  // numeric or date tag under another name must extend this.
  return dbf::CdxFile::open(path, false, [](const dbf::TagInfo& i) {
    return i.name == "NUMERO" ? dbf::KeyType::Numeric : i.name == "FECHA" ? dbf::KeyType::Date : dbf::KeyType::Character;
  });
}

// Runs the tool in-process on tables in a folder of its own for each test. The settings are global
// to the process and a test may change them (the OEM one turns ANSI off), so they are reset before
// and after each test.
class DbfTool : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }

  Result run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int rc = dbftool::runDbfTool(args, out, err);
    return Result{rc, out.str(), err.str()};
  }
  // A journal-like table with its index, through create and load.
  std::string makeTable(const std::string& name = "DIARIO") {
    // The same name gives the same path, so a loop that calls this again creates the table over
    // the damaged one of the round before and starts from five sound records. The checks are
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    const std::string path = dir.file(name + ".dbf");
    const Result c = run({"create", path, dir.write("struct.json", kStructure)});
    EXPECT_EQ(c.rc, 0) << c.err;
    const Result l = run({"load", path, dir.write("data.json", kData)});
    EXPECT_EQ(l.rc, 0) << l.err;
    return path;
  }
  // Looks for "4 tags", so it serves just for tables that have the four orders of kStructure. A
  // table with other orders must check its own count.
  void expectClean(const std::string& path) {
    const Result c = run({"check", path});
    EXPECT_EQ(c.rc, 0) << c.out << c.err;
    EXPECT_NE(c.out.find("clean: 4 tags"), std::string::npos) << c.out;
  }
  // Opening with both in and out keeps the rest of the file and its length; out alone would
  // truncate it. The offset counts from the start of the file.
  void overwrite(const std::string& path, long offset, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

  testsupport::TempDir dir;
};

TEST_F(DbfTool, CreateLoadAndRecordsRoundTrip) {
  const std::string path = makeTable();
  const Result json = run({"records", path});
  ASSERT_EQ(json.rc, 0) << json.err;
  // IMPORTE was loaded as 10.5 and comes back as 10.50, written with the two decimals of its
  // field. The tab and the line break of the memo come back as escapes.
  EXPECT_NE(json.out.find(R"({"_recno":2,"_deleted":false,"CUENTA":"4300","NUMERO":2,"FECHA":"2024-01-05",)"
                          R"("IMPORTE":10.50,"NOTAS":"año\tnuevo\nsegunda"})"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(R"({"_recno":4,"_deleted":true,)"), std::string::npos);
  EXPECT_NE(json.out.find(R"("FECHA":"","IMPORTE":3.00)"), std::string::npos);

  // The structure and the tab-separated records make an equal table.
  const Result st = run({"struct", path});
  // The TSV carries the deleted mark and a memo that itself holds a tab and a line break, so the
  // copy equals the original only if both are written and read back whole.
  const Result tsv = run({"records", path, "--tsv"});
  ASSERT_EQ(st.rc, 0);
  ASSERT_EQ(tsv.rc, 0);
  EXPECT_EQ(tsv.out.substr(0, tsv.out.find('\n')), "_recno\t_deleted\tCUENTA\tNUMERO\tFECHA\tIMPORTE\tNOTAS");
  const std::string copy = dir.file("COPIA.dbf");
  ASSERT_EQ(run({"create", copy, dir.write("copy.json", st.out)}).rc, 0);
  const Result load = run({"load", copy, dir.write("copy.tsv", tsv.out)});
  ASSERT_EQ(load.rc, 0) << load.err;
  EXPECT_EQ(run({"records", copy}).out, json.out);
  // kStructure gives no length for the date and the memo; the table reports 8 and 10 for them.
  EXPECT_EQ(run({"struct", copy, "--tsv"}).out, "CUENTA\tC\t6\t0\nNUMERO\tN\t5\t0\nFECHA\tD\t8\t0\nIMPORTE\tN\t8\t2\nNOTAS\tM\t10\t0\n");
}

TEST_F(DbfTool, KeysInIndexOrderShownReadably) {
  const std::string path = makeTable();
  // The CUENTA key is the account padded to 6 plus STR(NUMERO,5): "4300" with 1 gives "4300", two
  // blanks, four blanks and "1". Blank accounts sort first. Equal keys go by record number, and in
  // the descending FECHA that is turned round too: record 2 comes before 1, and the empty date
  // last. "numero" shows that the case of the tag name does not matter.
  const struct {
    const char* tag;
    const char* keys;
  } cases[] = {
      {"CUENTA", "3\t          1\n1\t          2\n5\t4300      1\n2\t4300      2\n4\t5720      1\n"},
      {"numero", "3\t1\n4\t1\n5\t1\n1\t2\n2\t2\n"},
      {"FECHA", "2\t2024-01-05\n1\t2024-01-05\n4\t2024-01-03\n3\t2024-01-03\n5\t(empty date)\n"},
      {"CABECERA", "3\t    1\n1\t    2\n"},
  };
  for (const auto& c : cases) {
    const Result r = run({"keys", path, c.tag});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, c.keys) << c.tag;
  }
  const Result none = run({"keys", path, "NOSUCH"});
  EXPECT_EQ(none.rc, 2);
  EXPECT_NE(none.err.find("no tag NOSUCH"), std::string::npos);
}

// An OEM table's keys are in its code page, as its records: the tool finds
// them in step and shows them as the records read.
TEST_F(DbfTool, OemTableChecksCleanAndShowsItsKeys) {
  // Set before create, so that the table is made as OEM; TearDown puts the setting back.
  setAnsi(false);
  const std::string path = dir.file("OEM.dbf");
  const char* structure = R"js({"fields": [["NOMBRE","C",6]],
    "orders": [{"tag":"NOMBRE","key":"NOMBRE"}, {"tag":"MAYUS","key":"UPPER(NOMBRE)"}]})js";
  ASSERT_EQ(run({"create", path, dir.write("oem.json", structure)}).rc, 0);
  const Result l = run({"load", path, dir.write("oem-data.json", R"([{"NOMBRE":"ñandú"},{"NOMBRE":"été"}])")});
  ASSERT_EQ(l.rc, 0) << l.err;
  // Byte 29 of a DBF header is the code page mark, and 2 stands for code page 850.
  EXPECT_EQ(dir.read("OEM.dbf")[29], '\x02');
  const std::string cdx = dir.read("OEM.cdx");
  // The literal is split because the A after \xA5 would otherwise be read as one more hex digit.
  // The bytes are those of the MAYUS key, so this also shows that UPPER turned ñ and ú into
  // capitals within the code page.
  EXPECT_NE(cdx.find("\xA5" "AND\xE9"), std::string::npos) << "ÑANDÚ in code page 850";
  const Result c = run({"check", path});
  EXPECT_EQ(c.rc, 0) << c.out << c.err;
  EXPECT_NE(c.out.find("clean: 2 tags"), std::string::npos) << c.out;
  // Record 2 comes first: in code page 850 É is 0x90 and Ñ is 0xA5. The output itself is UTF-8, as
  // the source is.
  EXPECT_EQ(run({"keys", path, "MAYUS"}).out, "2\tÉTÉ\n1\tÑANDÚ\n");
}

TEST_F(DbfTool, TagsListTheOrdersAsReindexReadsThem) {
  const std::string path = makeTable();
  const Result tags = run({"tags", path});
  ASSERT_EQ(tags.rc, 0);
  EXPECT_NE(tags.out.find(R"({"tag":"FECHA","key":"FECHA","for":"","descending":true,"unique":false,"type":"D","length":8})"),
            std::string::npos)
      << tags.out;
  // The tags are listed in the order they were created, not by name, which would put CABECERA
  // before CUENTA.
  EXPECT_LT(tags.out.find("\"CUENTA\""), tags.out.find("\"CABECERA\""));
  EXPECT_NE(tags.out.find(R"js("for":"EMPTY(CUENTA)")js"), std::string::npos);
  // What tags prints is fed back unchanged as the order list. Several tests below rely on this to
  // save the orders before they damage or remove an index.
  const Result re = run({"reindex", path, "--orders", dir.write("orders.json", tags.out)});
  ASSERT_EQ(re.rc, 0) << re.err;
  EXPECT_EQ(run({"tags", path}).out, tags.out);
  expectClean(path);
}

TEST_F(DbfTool, CheckFindsEachFaultAndReindexRepairsIt) {
  using Damage = void (*)(const std::string& dbf, const std::string& cdx);
  // Each case damages one file behind the tool's back and gives one line that check must print.
  // Other tags may report faults as well, since the output is searched for that line and not
  // compared whole.
  const struct {
    const char* name;
    Damage damage;
    const char* expect;
  } cases[] = {
      {"missing key",
       [](const std::string&, const std::string& cdx) {
         auto f = openIndex(cdx);
         // Tags are numbered as kStructure lists them: 0 CUENTA, 1 NUMERO, 2 FECHA, 3 CABECERA.
         // The record number is given with the key because records 1 and 2 both have NUMERO 2; the
         // key of record 1 stays.
         ASSERT_TRUE(f->tag(1).deleteKey(dbf::numericKey(2), 2));
         f->flush();
       },
       "NUMERO: record 2 has no key (its key is \"2\")"},
      {"extra key outside the for-condition",
       [](const std::string&, const std::string& cdx) {
         auto f = openIndex(cdx);
         // "    2" is the right key for record 2, STR(2,5), but its CUENTA is "4300", so
         // EMPTY(CUENTA) is false and the tag should not hold it.
         ASSERT_TRUE(f->tag(3).insertKey("    2", 2));
         f->flush();
       },
       "CABECERA: extra key \"    2\" for record 2 (the record is outside the for-condition)"},
      {"extra key of no record",
       [](const std::string&, const std::string& cdx) {
         auto f = openIndex(cdx);
         // The key has the full 11 characters of the tag, 6 of account and 5 of number, so the one
         // thing wrong with it is its record: the table ends at 5.
         ASSERT_TRUE(f->tag(0).insertKey("9999      9", 99));
         f->flush();
       },
       "CUENTA: extra key \"9999      9\" for record 99 (no such record)"},
      {"key changed behind the index",
       [](const std::string& dbf, const std::string&) {
         // The table is opened here without its index, so the write changes the record and leaves
         // the old key "4300      1" in the CUENTA tag.
         DbfTable t(dbf);
         t.GOTO(5);
         t.FIELDPUT("CUENTA", Value("6000"));
         t.CLOSE();
       },
       "CUENTA: record 5 has key \"4300      1\" but its record gives \"6000      1\" (the index is older than the table)"},
      {"record appended behind the index",
       [](const std::string& dbf, const std::string&) {
         DbfTable t(dbf);
         t.APPEND();
         // CUENTA stays blank in the new record, which puts it inside the for-condition of
         // CABECERA; the key that tag lacks is STR(7,5).
         t.FIELDPUT("NUMERO", Value(7));
         t.CLOSE();
       },
       "CABECERA: record 6 has no key (its key is \"    7\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = makeTable();
    expectClean(path);
    c.damage(path, dir.file("DIARIO.cdx"));
    const Result bad = run({"check", path});
    EXPECT_EQ(bad.rc, 1) << bad.err;
    EXPECT_NE(bad.out.find(c.expect), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("dbftool reindex"), std::string::npos);
    const Result re = run({"reindex", path});
    EXPECT_EQ(re.rc, 0) << re.err;
    expectClean(path);
  }
}

// A damaged index is a clear error for every command; reindex takes the
// orders from what of the index still reads, and asks for them otherwise.
TEST_F(DbfTool, DamagedIndexIsAClearErrorAndReindexRepairsIt) {
  // Where to damage: the offset of the CABECERA tag's header, for its cases.
  const struct {
    const char* name;
    long offset;  // -1: cut the file; -2: CABECERA's header plus `at`
    // Counts from the start of the tag's header and is used just when offset is -2. As the case
    // names say, the root pointer is at 0 and the key length at 12.
    long at;
    std::string bytes;
    bool salvaged;  // reindex alone finds the orders
    const char* unreadable;  // else what it says
  } cases[] = {
      {"garbage tag directory header", 0, 0, std::string(16, '\xff'), true, ""},
      {"garbage in the directory leaf", 1024, 0, std::string(512, '\x01'), false,
       "no se pueden leer las definiciones de sus órdenes"},
      {"file cut short", -1, 0, std::string(), false, "no se pueden leer las definiciones de sus órdenes"},
      {"a tag's root pointer outside the file", -2, 0, std::string(4, '\x7f'), true, ""},
      {"a tag's key length zero", -2, 12, std::string(2, '\0'), false,
       "no se puede leer la definición de CABECERA; se pueden leer las demás, pero hay que dar todas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = makeTable();
    // Read while the index is still sound. The same text is the list of orders for the repair and,
    // at the end, what the repaired index must give.
    const std::string tags = run({"tags", path}).out;
    const std::string orders = dir.write("orders.json", tags);
    const std::string cdx = dir.file("DIARIO.cdx");
    const std::string before = readAll(dir.file("DIARIO.dbf"));
    // The position of the header has to be asked for before the damage, since afterwards the index
    // may no longer open.
    const long header = static_cast<long>(openIndex(cdx)->tag(3).headerOffset());
    if (c.offset == -1) {
      const std::string whole = readAll(cdx);
      // The leaf of the tag directory starts at 1024, where the case above writes its garbage, so
      // 700 bytes keep none of it and no order can be found.
      dir.write("DIARIO.cdx", whole.substr(0, 700));
    } else {
      overwrite(cdx, c.offset == -2 ? header + c.at : c.offset, c.bytes);
    }
    // load is among them because it would write: it has to refuse before it appends its row, which
    // the comparison of the DBF after the loop shows.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", path}, {"keys", path, "CUENTA"}, {"tags", path},
          {"load", path, dir.write("more.json", R"([{"CUENTA":"1"}])")}}) {
      const Result r = run(args);
      EXPECT_EQ(r.rc, 2) << args[0] << r.out;
      EXPECT_NE(r.err.find("Índice dañado"), std::string::npos) << args[0] << r.err;
      EXPECT_NE(r.err.find("reindex " + path + " --orders"), std::string::npos) << args[0] << r.err;
    }
    EXPECT_EQ(readAll(dir.file("DIARIO.dbf")), before);  // nothing written
    // Without --orders the tool must recover every definition or refuse. With one key length lost
    // it does not rebuild the other three tags alone, as that would drop CABECERA unnoticed.
    const Result alone = run({"reindex", path});
    if (c.salvaged) {
      ASSERT_EQ(alone.rc, 0) << alone.err;
    } else {
      EXPECT_EQ(alone.rc, 2);
      EXPECT_NE(alone.err.find(c.unreadable), std::string::npos) << alone.err;
      EXPECT_NE(alone.err.find("indíquelas con: dbftool reindex " + path + " --orders ORDENES.json"),
                std::string::npos)
          << alone.err;
      EXPECT_EQ(readAll(dir.file("DIARIO.dbf")), before);
      const Result re = run({"reindex", path, "--orders", orders});
      ASSERT_EQ(re.rc, 0) << re.err;
    }
    expectClean(path);
    EXPECT_EQ(run({"tags", path}).out, tags) << "key, for-condition and direction as before";
    EXPECT_EQ(run({"keys", path, "CABECERA"}).out, "3\t    1\n1\t    2\n");
  }
}

// Sibling links damaged by code in a tag of several levels, in the ways the
// walk along the leaves does not notice: check follows each level's chain
// both ways.
TEST_F(DbfTool, CheckFollowsEachLevelsSiblingLinksBothWays) {
  const std::string path = dir.file("LARGA.dbf");
  const char* structure = R"({"fields":[["T","C",20]],"orders":[{"tag":"T","key":"T"}]})";
  ASSERT_EQ(run({"create", path, dir.write("s.json", structure)}).rc, 0);
  std::string data = "T\n";
  // The product scatters the keys and the "x" with the row number makes each one unique: row 13
  // gives 102947 % 100003 = 2944, so "2944x13". The 900 rows are there to give the tag two levels
  // above its leaves, which the asserts below confirm.
  for (int r = 0; r < 900; ++r) data += std::to_string(r * 7919 % 100003) + "x" + std::to_string(r) + "\n";
  ASSERT_EQ(run({"load", path, dir.write("d.tsv", data)}).rc, 0);
  const std::string cdx = dir.file("LARGA.cdx");
  // The leaves in chain order, and the interior level above them.
  std::vector<std::uint32_t> leaves;
  std::uint32_t header = 0;
  {
    // Opened read-only and closed at the end of the block, before the file is overwritten. Only
    // plain offsets leave the block, since the tag belongs to the open file.
    auto f = dbf::CdxFile::open(cdx, true);
    dbf::CdxTag& t = f->tag(0);
    header = t.headerOffset();
    // The walk goes key by key, and a page is noted when it differs from the last one, so each
    // leaf enters once and in the order of the chain.
    for (dbf::Pos p = t.first(); p.valid(); t.next(p))
      if (leaves.empty() || leaves.back() != p.page) leaves.push_back(p.page);
  }
  ASSERT_GE(leaves.size(), 20u);
  const std::string clean = readAll(cdx);
  // Sibling links are stored low byte first: 0x0400 is written as 00 04 00 00.
  auto le32 = [](std::uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return b;
  };
  // Reads from the sound copy in memory, not from the file, so the offsets hold whatever a case
  // has written. The cast to unsigned char keeps bytes from 0x80 up from being extended with their
  // sign.
  auto get32 = [&](std::uint32_t off) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(clean[off + static_cast<std::uint32_t>(i)]);
    return v;
  };
  // The root's first two children: the interior level above the leaves.
  const std::uint32_t root = get32(header);
  ASSERT_EQ(clean[root], '\x01') << "the root is interior";
  ASSERT_GE(clean[root + 2], 2);
  // The child pointers in an interior node are stored high byte first, unlike the sibling links,
  // hence a second reader.
  const auto be32 = [&](std::uint32_t off) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(clean[off + static_cast<std::uint32_t>(i)]);
    return v;
  };
  // After the node's 12-byte header each entry takes 28 bytes: 20 of key, 4 of record number and 4
  // of child pointer. The first two pointers are therefore at root + 36 and root + 64. A change in
  // the width of T moves them.
  const std::uint32_t inner0 = be32(root + 12 + 24), inner1 = be32(root + 12 + 28 + 24);
  ASSERT_EQ(clean[inner0], '\0') << "an interior node below the root";
  const struct {
    const char* name;
    // Within a node the left link is at +4 and the right link at +8. In the second case leaves 4
    // and 6 point at each other, so the chain agrees with itself in both directions and just leaf
    // 5 is missing from it.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;  // (offset, value)
    const char* expect;
  } cases[] = {
      {"first leaf's left link to itself", {{leaves[0] + 4, leaves[0]}}, "bucle"},
      {"a leaf passed over by mutual links",
       {{leaves[4] + 8, leaves[6]}, {leaves[6] + 4, leaves[4]}},
       "la cadena por el enlace derecho recorre"},
      {"an interior node's chain cut short",
       {{inner0 + 8, 0xFFFFFFFFu}},
       "nivel 1: la cadena por el enlace derecho recorre 1"},
      {"an interior node linked to a leaf", {{inner1 + 4, leaves[0]}}, "nivel 1: la página"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the sound index, so the damage of one does not reach the next.
    dir.write("LARGA.cdx", clean);
    for (const auto& [off, v] : c.writes) overwrite(cdx, static_cast<long>(off), le32(v));
    const Result r = run({"check", path});
    EXPECT_EQ(r.rc, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("T: nivel "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
  }
  // The restored index must pass, which shows that the faults above came from the links written
  // and not from the shape of the tree.
  dir.write("LARGA.cdx", clean);
  const Result ok = run({"check", path});
  EXPECT_EQ(ok.rc, 0) << ok.out;
}

// Either way it is a fault: records past the count are read by other programs.
TEST_F(DbfTool, CheckFailsWhenTheRecordCountDisagreesWithTheFileSize) {
  const struct {
    const char* name;
    std::uint32_t count;
    const char* expect;
  } cases[] = {
      {"more in the header than in the file", 8, "dice 8 registros y el tamaño del fichero da 5"},
      {"fewer in the header", 4, "dice 4 registros y el tamaño del fichero da 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = makeTable();
    std::string count(4, '\0');
    // The record count is four bytes at offset 4, low byte first. Setting one byte is enough for
    // counts as small as these.
    count[0] = static_cast<char>(c.count);
    overwrite(path, 4, count);
    const Result r = run({"check", path});
    EXPECT_NE(r.out.find(std::string("fallo: la cabecera de ") + path + " " + c.expect), std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out.find("clean"), std::string::npos) << r.out;
  }
  // A table under another name, untouched, shows that the message does not appear when the header
  // and the size agree.
  const std::string path = makeTable("SANA");
  const Result r = run({"check", path});
  EXPECT_EQ(r.out.find("fallo"), std::string::npos);
  EXPECT_EQ(r.rc, 0);
}

TEST_F(DbfTool, MisorderedLeafIsReportedAsDamage) {
  const std::string path = dir.file("LETRAS.dbf");
  ASSERT_EQ(run({"create", path, dir.write("s.json", R"({"fields":[["L","C",1]],"orders":[{"tag":"L","key":"L"}]})")}).rc, 0);
  ASSERT_EQ(run({"load", path, dir.write("d.tsv", "L\nA\nB\nC\n")}).rc, 0);
  // One-byte keys sit at the leaf's end, last key first: swap them.
  std::string bytes = readAll(dir.file("LETRAS.cdx"));
  const auto p = bytes.find("CBA");
  ASSERT_NE(p, std::string::npos);
  overwrite(dir.file("LETRAS.cdx"), static_cast<long>(p), "ABC");
  const Result r = run({"check", path});
  // Keys out of order count as damage, with rc 2, and not as a list of faults with rc 1.
  EXPECT_EQ(r.rc, 2);
  EXPECT_NE(r.err.find("desordenadas"), std::string::npos) << r.err;
  EXPECT_EQ(run({"reindex", path, "--orders", dir.write("o.json", R"([{"tag":"L","key":"L"}])")}).rc, 0);
  EXPECT_EQ(run({"keys", path, "L"}).out, "1\tA\n2\tB\n3\tC\n");
}

TEST_F(DbfTool, BadOrderListLeavesTheIndexAsItWas) {
  const std::string path = makeTable();
  const std::string before = readAll(dir.file("DIARIO.cdx"));
  const struct {
    const char* orders;
    // An empty text is found in any output, so the case with the broken for-condition checks just
    // the exit code and that the index is unchanged.
    const char* why;
  } cases[] = {
      {R"([{"tag":"A","key":"CUENTA"},{"tag":"B","key":"NOSUCH"}])", "NOSUCH"},
      {R"([{"tag":"A","key":"CUENTA","for":"CUENTA+"}])", ""},
      {R"([{"tag":"A","key":"CUENTA","unique":true}])", "unique orders are not supported"},
      {R"([{"tag":"A","key":"CUENTA"},{"tag":"a","key":"CUENTA"}])", "given twice"},
      {R"([{"tag":"TOO_LONG_NAME","key":"CUENTA"}])", "bad tag name"},
  };
  for (const auto& c : cases) {
    const Result r = run({"reindex", path, "--orders", dir.write("bad.json", c.orders)});
    EXPECT_EQ(r.rc, 2) << c.orders;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_EQ(readAll(dir.file("DIARIO.cdx")), before) << c.orders;
  }
  expectClean(path);
}

// A create over a table that another program has open changes none of its
// files, whichever of them that program holds; nor does one whose orders
// are bad, which is found before the old table is touched.
TEST_F(DbfTool, ARefusedCreateLeavesTheOldTableAsItWas) {
  const std::string path = makeTable();
  const char* const names[] = {"DIARIO.dbf", "DIARIO.fpt", "DIARIO.cdx"};
  auto files = [&] {
    std::vector<std::string> v;
    for (const char* n : names) v.push_back(readAll(dir.file(n)));
    return v;
  };
  const std::vector<std::string> before = files();
  const std::string structure = dir.write("again.json", kStructure);
  for (const char* held : names) {
    // A shared lock must stop the create as an exclusive one does: a program that is merely
    // reading the table would also lose it.
    for (const int how : {LOCK_EX, LOCK_SH}) {
      SCOPED_TRACE(std::string(held) + (how == LOCK_EX ? " exclusive" : " shared"));
      testsupport::Driven other([&](testsupport::Driven& d) {
        // The descriptor is not closed here, so the lock lasts as long as the child does. LOCK_NB
        // makes a lock that cannot be had an answer of 1 instead of a wait.
        const int fd = ::open(dir.file(held).c_str(), O_RDWR | O_CLOEXEC);
        const bool ok = fd >= 0 && ::flock(fd, how | LOCK_NB) == 0;
        while (d.command() == 'o') d.answer(ok ? 0 : 1);
      });
      // The answer comes after the lock is taken, so the create below is sure to meet it.
      ASSERT_EQ(other.ask('o'), 0);
      const Result r = run({"create", path, structure});
      EXPECT_EQ(r.rc, 2);
      // The error must name the file that is held, not just the table. 32 is the Windows code for
      // a sharing violation.
      EXPECT_NE(r.err.find("El fichero lo está usando otro proceso (CREATE): " + dir.file(held) + " OS 32"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(files(), before);
    }
  }
  const Result bad = run({"create", path, dir.write("bad.json", R"({"fields":[["A","C",3]],
      "orders":[{"tag":"A","key":"A"},{"tag":"B","key":"NOSUCH"}]})")});
  EXPECT_EQ(bad.rc, 2);
  EXPECT_NE(bad.err.find("order B: "), std::string::npos) << bad.err;
  EXPECT_EQ(files(), before);
  expectClean(path);
  EXPECT_EQ(os::listDir(dir.path(), "DIARIO.*").size(), 3u) << "nothing of the refused creates is left";
  EXPECT_TRUE(os::listDir(dir.path(), std::string(os::kWorkFolderPrefix) + "*").empty());
}

TEST_F(DbfTool, NoOrdersNoIndex) {
  const std::string path = makeTable();
  // An empty list is a valid request to have no orders: the index file goes, and check then
  // succeeds with nothing to do.
  ASSERT_EQ(run({"reindex", path, "--orders", dir.write("none.json", "[]")}).rc, 0);
  EXPECT_FALSE(os::exists(dir.file("DIARIO.cdx")));
  const Result c = run({"check", path});
  EXPECT_EQ(c.rc, 0) << c.err;
  EXPECT_EQ(c.out, "no index: nothing to check\n");
}

// Other writers make unique tags: one entry per key, the first record's.
TEST_F(DbfTool, CheckReadsUniqueTagsOfOtherWriters) {
  const std::string path = makeTable();
  const std::string cdxPath = dir.file("DIARIO.cdx");
  {
    auto f = openIndex(cdxPath);
    dbf::TagInfo info;
    info.name = "UNICA";
    info.keyExpr = "CUENTA";
    info.keyLength = 6;
    info.unique = true;
    // One entry per account, padded to 6 and in key order: records 1 and 3 share the blank one and
    // 2 and 5 share "4300", so 3 and 5 have no entry.
    f->createTag(info, {{"      ", 1}, {"4300  ", 2}, {"5720  ", 4}});
    f->flush();
  }
  const Result clean = run({"check", path});
  EXPECT_EQ(clean.rc, 0) << clean.out;
  {
    auto f = openIndex(cdxPath);
    ASSERT_TRUE(f->findTag("UNICA")->deleteKey("5720  ", 4));
    f->flush();
  }
  const Result bad = run({"check", path});
  EXPECT_EQ(bad.rc, 1);
  EXPECT_NE(bad.out.find("UNICA: record 4 has no key (its key is \"5720\")"), std::string::npos) << bad.out;
  // Record 5 has no entry of its own in a unique tag, and check must not take that for a missing
  // key.
  EXPECT_EQ(bad.out.find("record 5"), std::string::npos) << "record 2 holds the key 4300";
  // Rebuilding through the data server does not make unique orders.
  const Result re = run({"reindex", path});
  EXPECT_EQ(re.rc, 2);
  EXPECT_NE(re.err.find("unique orders are not supported"), std::string::npos) << re.err;
}

TEST_F(DbfTool, MissingIndexOfAnIndexedTable) {
  const std::string path = makeTable();
  // Saved first, because once the index is deleted the definitions are nowhere else and reindex
  // alone has to fail.
  const std::string orders = dir.write("orders.json", run({"tags", path}).out);
  std::remove(dir.file("DIARIO.cdx").c_str());
  // Here the file vanished without the table being told, so it is an error, unlike the table whose
  // orders were removed through reindex.
  const Result c = run({"check", path});
  EXPECT_EQ(c.rc, 2);
  EXPECT_NE(c.err.find("index file is missing"), std::string::npos) << c.err;
  EXPECT_EQ(run({"reindex", path}).rc, 2);
  ASSERT_EQ(run({"reindex", path, "--orders", orders}).rc, 0);
  expectClean(path);
}

TEST_F(DbfTool, BadDataLoadsNothing) {
  const std::string path = makeTable();
  const std::string cdxBefore = readAll(dir.file("DIARIO.cdx"));
  // The first row is good in every case, so a load that appended as it read would leave a sixth
  // record. On widths: "123456" needs 6 places of 5, and -99999.99 needs 9 of 8.
  const struct {
    const char* file;
    const char* data;
    const char* why;
  } cases[] = {
      {"a.json", R"([{"CUENTA":"1"},{"NOSUCH":1}])", "row 2: the table has no field \"NOSUCH\""},
      {"b.json", R"([{"CUENTA":"1"},{"FECHA":"2024-13-01"}])", "row 2, field FECHA: date expected"},
      {"c.tsv", "CUENTA\tNUMERO\n1\t2\n3\tx\n", "row 2, field NUMERO: number expected"},
      // Too wide for N 5 and N 8,2: refused, not stored as asterisks.
      {"e.tsv", "CUENTA\tNUMERO\n1\t2\n3\t123456\n", "row 2, field NUMERO: \"123456\" does not fit N 5,0"},
      {"f.json", R"([{"CUENTA":"1"},{"IMPORTE":-99999.99}])", "row 2, field IMPORTE: -99999.99 does not fit N 8,2"},
      {"d.json", R"([{"CUENTA":"1"},)", "JSON:"},
  };
  for (const auto& c : cases) {
    const Result r = run({"load", path, dir.write(c.file, c.data)});
    EXPECT_EQ(r.rc, 2) << c.file;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
  }
  DbfTable t(path, true);
  EXPECT_EQ(t.RECCOUNT(), 5);
  EXPECT_EQ(readAll(dir.file("DIARIO.cdx")), cdxBefore);
}

// A full disk in the middle of a load takes every row back, so that the
// same load run again appends each row once.
TEST_F(DbfTool, LoadFailingOnAFullDiskAppendsNothingAndCanBeRerun) {
  const std::string path = makeTable();
  // The rows fill a memo as well, so that the load has memo text to write besides records and
  // keys.
  std::string rows = "CUENTA\tNUMERO\tNOTAS\n";
  for (int i = 1; i <= 100; ++i) rows += "43" + std::to_string(i) + "\t" + std::to_string(i) + "\tnota " + std::to_string(i) + "\n";
  const std::string data = dir.write("rows.tsv", rows);
  // The number says which write fails, so that the load is interrupted at several points and has
  // more or less to take back.
  for (const int nth : {1, 2, 4, 7}) {
    SCOPED_TRACE(nth);
    {
      // The block ends the faulty file system before the table is opened again; the checks below
      // must run on the real one.
      os::FaultyFileSystem fs;
      os::UseFileSystem use(fs);
      fs.fail(os::FaultyFileSystem::Op::Write, nth, ENOSPC);
      const Result r = run({"load", path, data});
      EXPECT_EQ(r.rc, 2);
      // ENOSPC is reported under the Windows code for a full disk, 112.
      EXPECT_NE(r.err.find("OS 112"), std::string::npos) << r.err;
    }
    DbfTable t(path, true);
    EXPECT_EQ(t.RECCOUNT(), 5);
    // Closed before check opens the same table, so that the test's own handle is not in its way.
    t.CLOSE();
    expectClean(path);
  }
  const Result r = run({"load", path, data});
  ASSERT_EQ(r.rc, 0) << r.err;
  DbfTable t(path, true);
  // 5 records from makeTable and 100 from this load: the four failed ones left nothing behind.
  EXPECT_EQ(t.RECCOUNT(), 105);
  t.CLOSE();
  expectClean(path);
}

TEST_F(DbfTool, UsageAndMissingFiles) {
  // No command, a missing argument, an unknown command, an unknown option and an option without
  // its value all end in the usage text.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"records"}, {"bogus", "x"}, {"keys", "x"}, {"records", "x", "--xml"}, {"reindex", "x", "--orders"},
  };
  for (const auto& args : cases) {
    const Result r = run(args);
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("usage: dbftool"), std::string::npos);
  }
  const Result missing = run({"struct", dir.file("NADA.dbf")});
  EXPECT_EQ(missing.rc, 2);
  EXPECT_NE(missing.err.find("OS 2"), std::string::npos) << missing.err;
  // A table without an index has nothing to check.
  const std::string plain = dir.file("PLANO.dbf");
  // The structure may also be a bare list of fields, with no "fields" name and no orders.
  ASSERT_EQ(run({"create", plain, dir.write("p.json", R"([["A","C",3]])")}).rc, 0);
  EXPECT_EQ(run({"check", plain}).rc, 0);
  // Still valid JSON, and the same empty list that reindex --orders accepts.
  EXPECT_EQ(run({"tags", plain}).out, "[]\n");
}

}  // namespace
