// A rebuild killed while it writes its scratch file (the index built beside
// the old one, the packed table) leaves that file behind; the next
// exclusive open of the table removes it, and the table is as its last
// commit left it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/AsciiCase.h"
#include "support/TempDir.h"

namespace {

constexpr int kKilled = 86;

// The operating system's files, but the process dies (as if killed) at
// its nth write to a file whose name ends with `ending`.
class DyingFileSystem final : public os::FileSystem {
 public:
  DyingFileSystem(const std::string& ending, int nth) : ending_(upperAscii(ending)), left_(nth) {}
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& options, int& err) override {
    auto inner = os::osFileSystem().open(path, options, err);
    if (!inner) return inner;
    const std::string lower = upperAscii(path);
    if (lower.size() < ending_.size() || lower.compare(lower.size() - ending_.size(), ending_.size(), ending_) != 0)
      return inner;
    return std::make_unique<Backend>(std::move(inner), left_);
  }

 private:
  struct Backend final : os::FileBackend {
    Backend(std::unique_ptr<os::FileBackend> inner, int& left) : inner(std::move(inner)), left(left) {}
    int read(void* b, std::size_t n, std::uint64_t o, std::size_t& d) override { return inner->read(b, n, o, d); }
    int write(const void* b, std::size_t n, std::uint64_t o, std::size_t& d) override {
      if (--left == 0) ::_exit(kKilled);
      return inner->write(b, n, o, d);
    }
    int size(std::uint64_t& out) override { return inner->size(out); }
    int truncate(std::uint64_t s) override { return inner->truncate(s); }
    int sync() override { return inner->sync(); }
    int stamp(os::FileStamp& out) override { return inner->stamp(out); }
    std::unique_ptr<os::FileBackend> inner;
    int& left;
  };
  std::string ending_;
  int left_;
};

std::vector<OrderDef> scratchOrders() {
  return {{"N", "STR(N,6)", "", false}, {"T", "T+STR(N,6)", "", false}, {"D", "T", "N > 100", true}};
}

std::string makeScratchTable(const testsupport::TempDir& dir) {
  const std::string path = dir.file("LIBRO.dbf");
  DBSERVER::DBCREATE(path, std::vector<FieldDef>{{"N", 'N', 6, 0}, {"T", 'C', 40, 0}});
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 3000; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(i));
    s.FIELDPUT(2, Value("Línea " + std::to_string(i * 7 % 1000)));
    if (i % 4 == 0) s.DELETE();
  }
  for (const OrderDef& o : scratchOrders()) {
    s.SETORDERCONDITION(o.forCondition, o.descending);
    s.CREATEORDER(o.tag, {}, o.key);
  }
  s.CLOSE();
  return path;
}

std::vector<std::string> scratchFiles(const testsupport::TempDir& dir) {
  std::vector<std::string> out;
  for (const os::DirEntry& e : os::listDir(dir.path(), "*.tmp")) out.push_back(e.name);
  return out;
}

TEST(ScratchFiles, KilledRebuildLeavesNoScratchFileAfterTheNextOpen) {
  const struct {
    const char* name;
    const char* ending;  // of the scratch file
    std::function<void(const std::string&)> run;
  } cases[] = {
      {"rebuild of the orders", ".cdx.tmp",
       [](const std::string& path) { DBSERVER::rebuildOrders(path, scratchOrders()); }},
      {"REINDEX through the open table", ".cdx.tmp",
       [](const std::string& path) {
         DBSERVER s(path, DBSERVER::Share::Exclusive);
         s.rebuildOrders(scratchOrders());
       }},
      {"PACK", ".tmp",
       [](const std::string& path) {
         DBSERVER s(path, DBSERVER::Share::Exclusive);
         s.PACK();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string path = makeScratchTable(dir);
    const std::string dbf = dir.read("LIBRO.dbf"), cdx = dir.read("LIBRO.cdx");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      DyingFileSystem dying(c.ending, 3);
      os::setFileSystem(&dying);
      try {
        c.run(path);
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kKilled);
    ASSERT_EQ(scratchFiles(dir).size(), 1u);  // what the kill left
    {
      DBSERVER reopened(path, DBSERVER::Share::Exclusive);
    }
    EXPECT_TRUE(scratchFiles(dir).empty());
    EXPECT_TRUE(dir.read("LIBRO.dbf") == dbf);
    EXPECT_TRUE(dir.read("LIBRO.cdx") == cdx);
    std::ostringstream out, err;
    EXPECT_EQ(dbftool::runDbfTool({"check", path}, out, err), 0) << out.str() << err.str();
  }
}

}  // namespace
