// The table's read cache against a model of the records: after every write
// path (field writes, appends in batches, delete flags, PACK, ZAP, APPENDDB),
// every record read through far jumps, and at the end from the file again.
#include <gtest/gtest.h>

#include <numeric>

#include "DbfTestSupport.h"
#include "platform/runtime/Error.h"

using namespace dbftest;

namespace {

// Records of 1,023 bytes: two to a cached block, and records 8,200 apart
// share a place in the cache, so the base table of 8,301 records makes
// jumps evict each other. The odd count leaves the last block half full.
constexpr long kBase = 8301;
// Adding this to a record number gives one that competes for the same cache place: reading 8201
// pushes out record 1.
constexpr long kShareDistance = 8200;

// One delete flag, 6 columns and four times 254 make the 1,023 bytes; changing a width here breaks
// the sharing that the cases count on.
std::vector<FieldDef> wide() {
  return {{"N", 'N', 6, 0}, {"A", 'C', 254, 0}, {"B", 'C', 254, 0}, {"C", 'C', 254, 0}, {"D", 'C', 254, 0}};
}

// One record as the test expects it. The model keeps them in table order, so record r is at index
// r - 1.
struct CacheRec {
  long n;
  bool deleted;
};

enum class CacheOp { Put, Delete, Recall, Append, Commit, Pack, Zap, AppendDb, Read };

struct CacheStep {
  CacheOp op;
  long recno;  // Put, Delete, Recall, Read; records for Append and AppendDb
  long value;  // Put; first value for Append and AppendDb
};

struct CacheCase {
  const char* what;
  std::vector<CacheStep> steps;
};

// GoogleTest finds this by the argument's type and prints the case's text in place of its raw
// bytes.
void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.what; }

class RecordCache : public DbfTest, public ::testing::WithParamInterface<CacheCase> {
 protected:
  // Builds a closed table of n records numbered from first upward and returns its path. Only N is
  // filled; the other fields stay blank.
  std::string makeTable(const std::string& name, long n, long first) {
    const std::string path = dir.file(name);
    DbfTable::create(path, wide(), CodePage::Windows1252);
    DbfTable t(path);
    for (long i = 0; i < n; ++i) {
      t.APPEND();
      t.FIELDPUT(1, Value(static_cast<double>(first + i)));
    }
    t.CLOSE();
    return path;
  }
};

// Every record, visited in an order that jumps across the table, through
// GOTO and through peekRecord; then once in order.
void expectModel(DbfTable& t, const std::vector<CacheRec>& model, const std::string& where) {
  // An ASSERT here returns from this function only and the calling test goes on, so the trace says
  // which case and step a failure belongs to.
  SCOPED_TRACE(where);
  ASSERT_EQ(t.RECCOUNT(), static_cast<long>(model.size()));
  const long n = static_cast<long>(model.size());
  // A stride with no common factor with n reaches each record exactly once. With 8301 records the
  // order starts 1, 7920, 7538. If n were 7919 the stride would become 7921. An empty table skips
  // both loops, which also avoids a remainder by zero.
  long stride = 7919;
  while (n > 0 && std::gcd(stride, n) != 1) stride += 2;
  for (long k = 0; k < n; ++k) {
    const long r = (k * stride) % n + 1;
    const CacheRec& m = model[static_cast<std::size_t>(r - 1)];
    // Peeked before GOTO, while the table still stands on the record visited before, and so tested
    // as a read of its own.
    const std::string_view peeked = t.peekRecord(r);
    ASSERT_EQ(peeked[0] == '*', m.deleted) << "peek " << r;
    // The number's six columns follow the delete flag.
    ASSERT_EQ(std::stol(std::string(peeked.substr(1, 6))), m.n) << "peek " << r;
    ASSERT_TRUE(t.GOTO(r));
    ASSERT_EQ(t.FIELDGET(1).asNumber(), m.n) << "goto " << r;
    ASSERT_EQ(t.DELETED(), m.deleted) << "goto " << r;
  }
  long r = 0;
  // The model holds deleted records too, so this walk needs them shown; with hiding on, the
  // numbers would no longer line up.
  for (t.GOTOP(); !t.EOF_(); t.SKIP()) {
    // Stops a walk that runs too long before it reads past the end of the model.
    ASSERT_LT(r, n);
    ASSERT_EQ(t.FIELDGET(1).asNumber(), model[static_cast<std::size_t>(r)].n) << "skip " << r + 1;
    ++r;
  }
  ASSERT_EQ(r, n);
}

// Each step is done to the table and to the model alike, and the two are compared. The last
// comparison opens the file afresh, after the first table is gone, so it shows what was written
// and not what was cached.
TEST_P(RecordCache, ReadsFollowEveryWrite) {
  const CacheCase& c = GetParam();
  const std::string path = makeTable("t.dbf", kBase, 1);
  std::vector<CacheRec> model;
  for (long i = 1; i <= kBase; ++i) model.push_back({i, false});
  {
    DbfTable t(path);
    int step = 0;
    for (const CacheStep& s : c.steps) {
      const std::string where = std::string(c.what) + ", step " + std::to_string(++step);
      switch (s.op) {
        case CacheOp::Read:  // warms the cache on that record
          ASSERT_TRUE(t.GOTO(s.recno));
          break;
        case CacheOp::Put:
          ASSERT_TRUE(t.GOTO(s.recno));
          ASSERT_TRUE(t.FIELDPUT(1, Value(static_cast<double>(s.value))));
          model[static_cast<std::size_t>(s.recno - 1)].n = s.value;
          break;
        case CacheOp::Delete:
        case CacheOp::Recall:
          ASSERT_TRUE(t.GOTO(s.recno));
          ASSERT_TRUE(s.op == CacheOp::Delete ? t.DELETE() : t.RECALL());
          model[static_cast<std::size_t>(s.recno - 1)].deleted = s.op == CacheOp::Delete;
          break;
        case CacheOp::Append:
          // For Append and AppendDb the recno member is a number of records, and value is the
          // first number given to them.
          for (long i = 0; i < s.recno; ++i) {
            ASSERT_TRUE(t.APPEND());
            t.FIELDPUT(1, Value(static_cast<double>(s.value + i)));
            model.push_back({s.value + i, false});
          }
          break;
        case CacheOp::Commit: ASSERT_TRUE(t.COMMIT()); break;
        case CacheOp::Pack:
          ASSERT_TRUE(t.PACK());
          // PACK closes the gaps and keeps the order, as erasing from the model does, so the
          // indexes match the new record numbers.
          std::erase_if(model, [](const CacheRec& m) { return m.deleted; });
          break;
        case CacheOp::Zap:
          ASSERT_TRUE(t.ZAP());
          model.clear();
          break;
        case CacheOp::AppendDb: {
          // The step number in the name gives each source table of a case its own file.
          const std::string other = makeTable("other" + std::to_string(step) + ".dbf", s.recno, s.value);
          ASSERT_TRUE(t.APPENDDB(other));
          for (long i = 0; i < s.recno; ++i) model.push_back({s.value + i, false});
          break;
        }
      }
      // A full comparison reads the whole table and so replaces what the case has put in the
      // cache. After steps on a single record it is left out, so that the next step meets the
      // cache as the case arranged it.
      if (s.op != CacheOp::Read && s.op != CacheOp::Put && s.op != CacheOp::Delete && s.op != CacheOp::Recall)
        expectModel(t, model, where);
    }
    expectModel(t, model, std::string(c.what) + ", at the end");
  }
  DbfTable again(path);
  expectModel(again, model, std::string(c.what) + ", reopened");
}

const long kFar = 1 + kShareDistance;  // shares record 1's place
// In the pack case three deletions leave 8298 of 8301 records, and old record 2 becomes record 1,
// which then takes 951. Two appends make 8300, and the second PACK finds nothing to remove. In the
// batch case kBase + 5 is the fourth of the 700 appended, since one record was added before them.
const CacheCase kCacheCases[] = {
    {"a cached record written, read back after a jump",
     {{CacheOp::Read, 1, 0},
      {CacheOp::Read, 5000, 0},
      {CacheOp::Put, 1, 901},
      {CacheOp::Read, 5000, 0},
      {CacheOp::Read, 1, 0},
      {CacheOp::Put, 2, 902},
      {CacheOp::Commit, 0, 0}}},
    {"a record written after its place was taken by a far one",
     {{CacheOp::Read, 1, 0},
      {CacheOp::Read, kFar, 0},
      {CacheOp::Put, 1, 911},
      {CacheOp::Read, kFar, 0},
      {CacheOp::Put, kFar, 912},
      {CacheOp::Read, 1, 0},
      {CacheOp::Commit, 0, 0}}},
    {"appends in batches past the half-full last block",
     {{CacheOp::Read, kBase, 0},
      {CacheOp::Read, 10, 0},
      {CacheOp::Append, 1, 100001},
      {CacheOp::Read, kBase, 0},
      {CacheOp::Commit, 0, 0},
      {CacheOp::Append, 700, 200001},
      {CacheOp::Put, kBase + 5, 777},
      {CacheOp::Commit, 0, 0}}},
    {"appends read before and after their batch is written",
     {{CacheOp::Append, 300, 300001},
      {CacheOp::Read, kBase + 299, 0},
      {CacheOp::Read, 3, 0},
      {CacheOp::Append, 10, 400001}}},
    {"delete and recall flags",
     {{CacheOp::Read, 7, 0},
      {CacheOp::Delete, 7, 0},
      {CacheOp::Read, 7 + kShareDistance, 0},
      {CacheOp::Delete, 8, 0},
      {CacheOp::Delete, kBase, 0},
      {CacheOp::Recall, 7, 0},
      {CacheOp::Delete, 4000, 0},
      {CacheOp::Commit, 0, 0}}},
    {"pack renumbers cached records",
     {{CacheOp::Read, 1, 0},
      {CacheOp::Read, 2, 0},
      {CacheOp::Read, kBase, 0},
      {CacheOp::Delete, 1, 0},
      {CacheOp::Delete, 3000, 0},
      {CacheOp::Delete, kBase - 1, 0},
      {CacheOp::Pack, 0, 0},
      {CacheOp::Put, 1, 951},
      {CacheOp::Append, 2, 500001},
      {CacheOp::Pack, 0, 0}}},
    {"zap then new records in the old places",
     {{CacheOp::Read, 1, 0},
      {CacheOp::Read, 2, 0},
      {CacheOp::Zap, 0, 0},
      {CacheOp::Append, 5, 600001},
      {CacheOp::Commit, 0, 0},
      {CacheOp::Read, 1, 0},
      {CacheOp::Zap, 0, 0},
      {CacheOp::Append, 3, 700001}}},
    {"records appended from another table",
     {{CacheOp::Read, kBase, 0},
      {CacheOp::AppendDb, 40, 800001},
      {CacheOp::Put, kBase + 1, 961},
      {CacheOp::AppendDb, 300, 900001}}},
};

INSTANTIATE_TEST_SUITE_P(WritePaths, RecordCache, ::testing::ValuesIn(kCacheCases));

// Compared with FIELDGET and not with a fixed text, because Dos850 has no euro sign and gives a
// question mark there.
TEST_F(DbfTest, KeyTextOfCharacterFieldsIsTheFieldValue) {
  const std::string path = dir.file("k.dbf");
  for (const CodePage cp : {CodePage::Windows1252, CodePage::Dos850}) {
    DbfTable::create(path, allTypes(), cp);
    DbfTable t(path);
    ASSERT_TRUE(t.APPEND());
    t.FIELDPUT("NOMBRE", Value(std::string("Peña ñ€")));
    t.FIELDPUT("IMPORTE", Value(12.5));
    for (int pos : {1, 2}) {
      // The leading x shows that the text is added to the string and does not replace it.
      std::string key = "x";
      if (t.fieldDef(pos).type == 'C') {
        t.appendFieldText(pos, key);
        EXPECT_EQ(key, "x" + t.FIELDGET(pos).asText());
      } else {
        EXPECT_THROW(t.appendFieldText(pos, key), Error);  // as the default: not text
      }
    }
    std::string plain;
    t.FIELDPUT("NOMBRE", Value(std::string("ABC")));
    t.appendFieldText(1, plain);
    // The key keeps the padding to the field's full ten columns.
    EXPECT_EQ(plain, "ABC       ");
    t.GOTO(2);  // the phantom reads blank
    plain.clear();
    t.appendFieldText(1, plain);
    EXPECT_EQ(plain, std::string(10, ' '));
    // Closed before the next pass creates the table again under the same name.
    t.CLOSE();
  }
}

}  // namespace
