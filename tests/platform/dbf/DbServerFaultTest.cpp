// Every write path of DBSERVER (and so of DbfTable and MemoFile under it)
// against a failing disk: the Nth write fails with "disk full" or an I/O
// error, or stops short on a full disk. The operation must give a clear
// Error, the files must stay readable with sound orders, and the same
// server must succeed when asked again and close cleanly.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "OrderTools.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "support/TempDir.h"

namespace {

std::vector<FieldDef> faultFields() { return {{"N", 'N', 5, 0}, {"T", 'C', 10, 0}, {"M", 'M', 10, 0}}; }
std::vector<OrderDef> faultOrders() { return {{"N", "N", "", false}, {"T", "T", "N > 2", true}}; }

std::string memoText(int i) { return "memo " + std::string(static_cast<std::size_t>(40 + i * 7), 'a' + i % 26); }

// A table of `n` records with a memo each and two orders, closed.
std::string makeFaultTable(const testsupport::TempDir& dir, int n) {
  const std::string path = dir.file("T.dbf");
  DBSERVER::DBCREATE(path, faultFields());
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= n; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(i));
    s.FIELDPUT(2, Value("r" + std::to_string(i)));
    s.FIELDPUT(3, Value(memoText(i)));
  }
  for (const OrderDef& o : faultOrders()) {
    s.SETORDERCONDITION(o.forCondition, o.descending);
    s.CREATEORDER(o.tag, {}, o.key);
  }
  s.CLOSE();
  return path;
}

// What an operation leaves when it succeeded, checked on the reopened table.
using Check = std::function<void(DBSERVER&)>;

struct Operation {
  const char* name;
  std::function<void(DBSERVER&)> run;    // on the open server; throws on failure
  std::function<void(DBSERVER&)> retry;  // what the caller does again after a failure
  Check after;
};

long countRecords(DBSERVER& s) {
  long n = 0;
  s.SETORDER(0);
  for (s.GOTOP(); !s.EOF_(); s.SKIP(1)) ++n;
  return n;
}

double fieldOf(DBSERVER& s, long recno, int pos) {
  s.GOTO(recno);
  return s.FIELDGET(pos).toNumber();
}

std::vector<Operation> operations() {
  const auto commit = [](DBSERVER& s) { s.COMMIT(); };
  const auto writeMemo = [](DBSERVER& s) {
    s.GOTO(5);
    s.FIELDPUT(3, Value(std::string(700, 'x')));
    s.COMMIT();
  };
  return {
      {"field write and COMMIT",
       [](DBSERVER& s) {
         s.GOTO(3);
         s.FIELDPUT(1, Value(300));
         s.FIELDPUT(2, Value("CAMBIADO"));
         s.COMMIT();
       },
       commit, [](DBSERVER& s) { EXPECT_EQ(fieldOf(s, 3, 1), 300); }},
      {"APPEND and COMMIT",
       [](DBSERVER& s) {
         s.APPEND();
         s.FIELDPUT(1, Value(99));
         s.FIELDPUT(2, Value("nuevo"));
         s.COMMIT();
       },
       commit, [](DBSERVER& s) { EXPECT_EQ(s.RECCOUNT(), 31); }},
      // A memo is written by FIELDPUT itself: a failed one changed nothing,
      // and the caller writes it again.
      {"memo write and COMMIT", writeMemo, writeMemo,
       [](DBSERVER& s) {
         s.GOTO(5);
         EXPECT_EQ(s.FIELDGET(3).toText(), std::string(700, 'x'));
       }},
      {"PACK",
       [](DBSERVER& s) {
         s.GOTO(2);
         s.DELETE();
         s.COMMIT();
         s.PACK();
       },
       [](DBSERVER& s) { s.PACK(); }, [](DBSERVER& s) { EXPECT_EQ(s.RECCOUNT(), 29); }},
      {"ZAP", [](DBSERVER& s) { s.ZAP(); }, [](DBSERVER& s) { s.ZAP(); },
       [](DBSERVER& s) { EXPECT_EQ(s.RECCOUNT(), 0); }},
      {"CREATEORDER",
       [](DBSERVER& s) { s.CREATEORDER("MEMOS", {}, "STR(N,5)+T"); },
       [](DBSERVER& s) { s.CREATEORDER("MEMOS", {}, "STR(N,5)+T"); },
       [](DBSERVER& s) { EXPECT_EQ(s.orderCount(), 3); }},
      {"REINDEX", [](DBSERVER& s) { s.REINDEX(); }, [](DBSERVER& s) { s.REINDEX(); },
       [](DBSERVER& s) { EXPECT_EQ(s.orderCount(), 2); }},
  };
}

struct ServerFault {
  const char* name;
  std::function<void(os::FaultyFileSystem&, int)> plan;
  int oscode;
};

std::vector<ServerFault> faults() {
  return {
      {"disk full", [](os::FaultyFileSystem& fs, int n) { fs.fail(os::FaultyFileSystem::Op::Write, n, ENOSPC); },
       112},
      {"I/O error", [](os::FaultyFileSystem& fs, int n) { fs.fail(os::FaultyFileSystem::Op::Write, n, EIO); }, 1117},
      {"short write on a full disk", [](os::FaultyFileSystem& fs, int n) { fs.shortWrite(n, true); }, 112},
  };
}

// The files as a later opener finds them: readable, every record and memo,
// and orders that agree with the records (dbftool check's test).
void expectSound(const std::string& path, const Check& after) {
  DBSERVER s(path, DBSERVER::Share::Shared, true);
  const long n = countRecords(s);
  EXPECT_EQ(n, s.RECCOUNT());
  for (s.GOTOP(); !s.EOF_(); s.SKIP(1)) s.FIELDGET(3);
  const auto found = dbftool::checkOrders(s);
  for (const auto& f : found) ADD_FAILURE() << f.text();
  if (after) after(s);
}

TEST(DbServerFaults, EveryWritePathSurvivesAFailingDiskAndSucceedsWhenRetried) {
  for (const Operation& op : operations()) {
    for (const ServerFault& fault : faults()) {
      for (const int nth : {1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE(std::string(op.name) + ", " + fault.name + " at write " + std::to_string(nth));
        testsupport::TempDir dir;
        const std::string path = makeFaultTable(dir, 30);
        os::FaultyFileSystem fs;
        os::UseFileSystem use(fs);
        {
          DBSERVER s(path, DBSERVER::Share::Exclusive);
          fault.plan(fs, nth);
          bool failed = false;
          try {
            op.run(s);
          } catch (const Error& e) {
            failed = true;
            EXPECT_EQ(e.OSCODE, fault.oscode) << e.DESCRIPTION;
            EXPECT_FALSE(e.DESCRIPTION.empty());
          }
          fs.clearFaults();
          // The same server retries (the unit taken back instead: below).
          if (failed) op.retry(s);
          s.COMMIT();
          s.CLOSE();
        }
        expectSound(path, op.after);
      }
    }
  }
}

// A failure at close still closes: the files are released and sound.
TEST(DbServerFaults, AFailingCloseReleasesTheTable) {
  testsupport::TempDir dir;
  const std::string path = makeFaultTable(dir, 10);
  os::FaultyFileSystem fs;
  os::UseFileSystem use(fs);
  {
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    s.GOTO(4);
    s.FIELDPUT(1, Value(400));
    fs.fail(os::FaultyFileSystem::Op::Write, 1, ENOSPC);
    try {
      s.CLOSE();
      ADD_FAILURE() << "the failed write was not reported";
    } catch (const Error& e) {
      EXPECT_EQ(e.OSCODE, 112);
    }
    EXPECT_FALSE(s.isOpen());
    DBSERVER again(path, DBSERVER::Share::Exclusive);  // no lock was left behind
  }
  expectSound(path, nullptr);
}

}  // namespace

namespace {

std::string bytesOf(const testsupport::TempDir& dir) {
  return dir.read("T.dbf") + "|" + dir.read("T.fpt") + "|" + dir.read("T.cdx");
}

// A failed unit taken back leaves the table, its memos and its index byte
// for byte as the last commit left them, whatever write failed and how.
TEST(DbServerFaults, AFailedUnitTakenBackLeavesTheFilesAsTheLastCommit) {
  using Step = std::function<void(DBSERVER&)>;
  const struct {
    const char* name;
    Step prepare;  // committed before the files are taken as the last commit
    Step run;
  } cases[] = {
      {"field write", {},
       [](DBSERVER& s) {
         s.GOTO(3);
         s.FIELDPUT(1, Value(300));
         s.FIELDPUT(2, Value("CAMBIADO"));
         s.COMMIT();
       }},
      {"append", {},
       [](DBSERVER& s) {
         s.APPEND();
         s.FIELDPUT(1, Value(99));
         s.FIELDPUT(3, Value(std::string(300, 'n')));
         s.COMMIT();
       }},
      {"memo", {},
       [](DBSERVER& s) {
         s.GOTO(5);
         s.FIELDPUT(3, Value(std::string(700, 'x')));
         s.COMMIT();
       }},
      {"PACK",
       [](DBSERVER& s) {
         s.GOTO(2);
         s.DELETE();
       },
       [](DBSERVER& s) { s.PACK(); }},
      {"ZAP", {}, [](DBSERVER& s) { s.ZAP(); }},
      {"CREATEORDER", {}, [](DBSERVER& s) { s.CREATEORDER("MEMOS", {}, "STR(N,5)+T"); }},
      {"REINDEX", {}, [](DBSERVER& s) { s.REINDEX(); }},
  };
  for (const auto& c : cases) {
    for (const ServerFault& fault : faults()) {
      for (const int nth : {1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE(std::string(c.name) + ", " + fault.name + " at write " + std::to_string(nth));
        testsupport::TempDir dir;
        const std::string path = makeFaultTable(dir, 30);
        if (c.prepare) {
          DBSERVER s(path, DBSERVER::Share::Exclusive);
          c.prepare(s);
          s.CLOSE();
        }
        const std::string committed = bytesOf(dir);
        os::FaultyFileSystem fs;
        os::UseFileSystem use(fs);
        {
          DBSERVER s(path, DBSERVER::Share::Exclusive);
          fault.plan(fs, nth);
          bool failed = false;
          try {
            c.run(s);
          } catch (const Error&) {
            failed = true;
          }
          fs.clearFaults();
          if (failed) {
            s.rollbackUnit();
            EXPECT_TRUE(bytesOf(dir) == committed) << "the files differ from the last commit";
          }
          s.CLOSE();
        }
        expectSound(path, {});
      }
    }
  }
}

}  // namespace
