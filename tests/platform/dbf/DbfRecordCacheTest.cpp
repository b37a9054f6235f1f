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
constexpr long kShareDistance = 8200;

std::vector<FieldDef> wide() {
  return {{"N", 'N', 6, 0}, {"A", 'C', 254, 0}, {"B", 'C', 254, 0}, {"C", 'C', 254, 0}, {"D", 'C', 254, 0}};
}

struct Rec {
  long n;
  bool deleted;
};

enum class Op { Put, Delete, Recall, Append, Commit, Pack, Zap, AppendDb, Read };

struct Step {
  Op op;
  long recno;  // Put, Delete, Recall, Read; records for Append and AppendDb
  long value;  // Put; first value for Append and AppendDb
};

struct CacheCase {
  const char* what;
  std::vector<Step> steps;
};

void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.what; }

class RecordCache : public DbfTest, public ::testing::WithParamInterface<CacheCase> {
 protected:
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
void expectModel(DbfTable& t, const std::vector<Rec>& model, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_EQ(t.RECCOUNT(), static_cast<long>(model.size()));
  const long n = static_cast<long>(model.size());
  long stride = 7919;
  while (n > 0 && std::gcd(stride, n) != 1) stride += 2;
  for (long k = 0; k < n; ++k) {
    const long r = (k * stride) % n + 1;
    const Rec& m = model[static_cast<std::size_t>(r - 1)];
    const std::string_view peeked = t.peekRecord(r);
    ASSERT_EQ(peeked[0] == '*', m.deleted) << "peek " << r;
    ASSERT_EQ(std::stol(std::string(peeked.substr(1, 6))), m.n) << "peek " << r;
    ASSERT_TRUE(t.GOTO(r));
    ASSERT_EQ(t.FIELDGET(1).asNumber(), m.n) << "goto " << r;
    ASSERT_EQ(t.DELETED(), m.deleted) << "goto " << r;
  }
  long r = 0;
  for (t.GOTOP(); !t.EOF_(); t.SKIP()) {
    ASSERT_LT(r, n);
    ASSERT_EQ(t.FIELDGET(1).asNumber(), model[static_cast<std::size_t>(r)].n) << "skip " << r + 1;
    ++r;
  }
  ASSERT_EQ(r, n);
}

TEST_P(RecordCache, ReadsFollowEveryWrite) {
  const CacheCase& c = GetParam();
  const std::string path = makeTable("t.dbf", kBase, 1);
  std::vector<Rec> model;
  for (long i = 1; i <= kBase; ++i) model.push_back({i, false});
  {
    DbfTable t(path);
    int step = 0;
    for (const Step& s : c.steps) {
      const std::string where = std::string(c.what) + ", step " + std::to_string(++step);
      switch (s.op) {
        case Op::Read:  // warms the cache on that record
          ASSERT_TRUE(t.GOTO(s.recno));
          break;
        case Op::Put:
          ASSERT_TRUE(t.GOTO(s.recno));
          ASSERT_TRUE(t.FIELDPUT(1, Value(static_cast<double>(s.value))));
          model[static_cast<std::size_t>(s.recno - 1)].n = s.value;
          break;
        case Op::Delete:
        case Op::Recall:
          ASSERT_TRUE(t.GOTO(s.recno));
          ASSERT_TRUE(s.op == Op::Delete ? t.DELETE() : t.RECALL());
          model[static_cast<std::size_t>(s.recno - 1)].deleted = s.op == Op::Delete;
          break;
        case Op::Append:
          for (long i = 0; i < s.recno; ++i) {
            ASSERT_TRUE(t.APPEND());
            t.FIELDPUT(1, Value(static_cast<double>(s.value + i)));
            model.push_back({s.value + i, false});
          }
          break;
        case Op::Commit: ASSERT_TRUE(t.COMMIT()); break;
        case Op::Pack:
          ASSERT_TRUE(t.PACK());
          std::erase_if(model, [](const Rec& m) { return m.deleted; });
          break;
        case Op::Zap:
          ASSERT_TRUE(t.ZAP());
          model.clear();
          break;
        case Op::AppendDb: {
          const std::string other = makeTable("other" + std::to_string(step) + ".dbf", s.recno, s.value);
          ASSERT_TRUE(t.APPENDDB(other));
          for (long i = 0; i < s.recno; ++i) model.push_back({s.value + i, false});
          break;
        }
      }
      if (s.op != Op::Read && s.op != Op::Put && s.op != Op::Delete && s.op != Op::Recall)
        expectModel(t, model, where);
    }
    expectModel(t, model, std::string(c.what) + ", at the end");
  }
  DbfTable again(path);
  expectModel(again, model, std::string(c.what) + ", reopened");
}

const long kFar = 1 + kShareDistance;  // shares record 1's place
const CacheCase kCacheCases[] = {
    {"a cached record written, read back after a jump",
     {{Op::Read, 1, 0}, {Op::Read, 5000, 0}, {Op::Put, 1, 901}, {Op::Read, 5000, 0}, {Op::Read, 1, 0},
      {Op::Put, 2, 902}, {Op::Commit, 0, 0}}},
    {"a record written after its place was taken by a far one",
     {{Op::Read, 1, 0}, {Op::Read, kFar, 0}, {Op::Put, 1, 911}, {Op::Read, kFar, 0}, {Op::Put, kFar, 912},
      {Op::Read, 1, 0}, {Op::Commit, 0, 0}}},
    {"appends in batches past the half-full last block",
     {{Op::Read, kBase, 0}, {Op::Read, 10, 0}, {Op::Append, 1, 100001}, {Op::Read, kBase, 0},
      {Op::Commit, 0, 0}, {Op::Append, 700, 200001}, {Op::Put, kBase + 5, 777}, {Op::Commit, 0, 0}}},
    {"appends read before and after their batch is written",
     {{Op::Append, 300, 300001}, {Op::Read, kBase + 299, 0}, {Op::Read, 3, 0}, {Op::Append, 10, 400001}}},
    {"delete and recall flags",
     {{Op::Read, 7, 0}, {Op::Delete, 7, 0}, {Op::Read, 7 + kShareDistance, 0}, {Op::Delete, 8, 0},
      {Op::Delete, kBase, 0}, {Op::Recall, 7, 0}, {Op::Delete, 4000, 0}, {Op::Commit, 0, 0}}},
    {"pack renumbers cached records",
     {{Op::Read, 1, 0}, {Op::Read, 2, 0}, {Op::Read, kBase, 0}, {Op::Delete, 1, 0}, {Op::Delete, 3000, 0},
      {Op::Delete, kBase - 1, 0}, {Op::Pack, 0, 0}, {Op::Put, 1, 951}, {Op::Append, 2, 500001}, {Op::Pack, 0, 0}}},
    {"zap then new records in the old places",
     {{Op::Read, 1, 0}, {Op::Read, 2, 0}, {Op::Zap, 0, 0}, {Op::Append, 5, 600001}, {Op::Commit, 0, 0},
      {Op::Read, 1, 0}, {Op::Zap, 0, 0}, {Op::Append, 3, 700001}}},
    {"records appended from another table",
     {{Op::Read, kBase, 0}, {Op::AppendDb, 40, 800001}, {Op::Put, kBase + 1, 961}, {Op::AppendDb, 300, 900001}}},
};

INSTANTIATE_TEST_SUITE_P(WritePaths, RecordCache, ::testing::ValuesIn(kCacheCases));

TEST_F(DbfTest, KeyTextOfCharacterFieldsIsTheFieldValue) {
  const std::string path = dir.file("k.dbf");
  for (const CodePage cp : {CodePage::Windows1252, CodePage::Dos850}) {
    DbfTable::create(path, allTypes(), cp);
    DbfTable t(path);
    ASSERT_TRUE(t.APPEND());
    t.FIELDPUT("NOMBRE", Value(std::string("Peña ñ€")));
    t.FIELDPUT("IMPORTE", Value(12.5));
    for (int pos : {1, 2}) {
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
    EXPECT_EQ(plain, "ABC       ");
    t.GOTO(2);  // the phantom reads blank
    plain.clear();
    t.appendFieldText(1, plain);
    EXPECT_EQ(plain, std::string(10, ' '));
    t.CLOSE();
  }
}

}  // namespace
