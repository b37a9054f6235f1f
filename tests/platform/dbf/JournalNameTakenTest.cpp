// What stands at a table's journal name when it is no journal: a FIFO, a
// socket, a folder, a link (to a file of root's alone, or to nothing), a
// text of the user's. Every way in meets it with the same verdict, in the
// same words, and waits for nothing: an open of the table (for writing or
// only to read), the check a report makes before it writes, a creation
// over the table or where none is, a copy onto it, and the table tool. The
// thing stays as it was, and so does everything else in the folder; what
// a link leads to is neither read nor changed.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/dbf/TableFiles.h"
#include "platform/dbf/TableNames.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "support/EsperaHijo.h"
#include "support/LookAlikes.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace journalnametaken {

using testsupport::LookAlike;
using testsupport::TempDir;

const LookAlike kLookAlikes[] = {LookAlike::Fifo,       LookAlike::Socket,        LookAlike::Folder,
                                 LookAlike::LinkToFile, LookAlike::LinkToNothing, LookAlike::UsersText};

// How one way in ended, run in a child that may not wait: "refused: " and
// the sentence of a refusal as the damaged journal's (SUBCODE
// kJournalDamaged), or what else happened.
std::string outcome(const TempDir& dir, const std::function<void()>& way) {
  const testsupport::OrdenHecha r = testsupport::ordenEnHijo(
      [&](std::ostream& err) {
        try {
          way();
          err << "done";
        } catch (const Error& e) {
          err << (e.SUBCODE == dbf::kJournalDamaged ? "refused: " : "failed: ") << e.DESCRIPTION;
        }
        return 0;
      },
      dir.file("salida.txt"), std::chrono::seconds(20));
  std::filesystem::remove(dir.file("salida.txt"));
  return r.fin.colgado ? "waited without end" : r.err;
}

// The table tool's answer, in a child too: its status, then what it said.
std::string tool(const TempDir& dir, const std::vector<std::string>& args) {
  const testsupport::OrdenHecha r = testsupport::ordenEnHijo(
      [&](std::ostream& err) {
        std::ostringstream out;
        const int status = dbftool::runDbfTool(args, out, err);
        err << "|" << out.str();
        return status;
      },
      dir.file("salida.txt"), std::chrono::seconds(20));
  std::filesystem::remove(dir.file("salida.txt"));
  return r.fin.colgado ? "waited without end" : std::to_string(r.fin.estado) + " " + r.err;
}

class JournalNameTaken : public ::testing::TestWithParam<LookAlike> {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
};

TEST_P(JournalNameTaken, EveryWayInRefusesTheTableInTheSameWordsAndChangesNothing) {
  const LookAlike kind = GetParam();
  for (const bool tableThere : {true, false}) {
    SCOPED_TRACE(tableThere ? "beside its table" : "where a new table is to be made");
    TempDir dir, roots;
    const testsupport::RootsFile victim(roots.file("root"));
    const std::string table = dir.file("K.dbf");
    if (tableThere) {
      DBSERVER::DBCREATE(table, {{"CODIGO", 'C', 8, 0}, {"NOTA", 'M', 10, 0}}, {{"CODIGO", "CODIGO", "", false}});
      DBSERVER s(table, DBSERVER::Share::Exclusive);
      s.APPEND();
      s.FIELDPUT(1, Value("uno"));
      s.CLOSE();
    }
    TempDir model;
    DbfTable::create(model.file("M.dbf"), {{"OTRO", 'C', 4, 0}});
    testsupport::makeLookAlike(kind, dir.file("K.vrj"), victim.path());
    const auto before = testsupport::lookAtFolder(dir.path());
    const std::string says = "El diario de cambios K.vrj de la tabla K.dbf " + testsupport::lookAlikeWords(kind);

    std::map<std::string, std::function<void()>> ways = {
        {"the report's check before writing",
         [&] {
           Error e(EG_CORRUPTION, "CHECK", dbf::unusableJournalCause(DbfTable::pathOf(table)), table);
           if (!e.DESCRIPTION.empty()) e.SUBCODE = dbf::kJournalDamaged;
           throw e;
         }},
        {"a creation", [&] { DbfTable::create(table, {{"N", 'N', 5, 0}}); }},
        {"a creation with orders", [&] { DBSERVER::DBCREATE(table, {{"N", 'N', 5, 0}}, {{"N", "N", "", false}}); }},
        {"a copy onto it", [&] { dbf::TableFiles::copyTable(model.file("M.dbf"), table, "COPY"); }},
    };
    if (tableThere) {
      ways["an open to write"] = [&] { DbfTable t(table); };
      ways["an open to read"] = [&] { DbfTable t(table, TableOptions{ShareMode::Shared, true}); };
    }
    for (const auto& [name, way] : ways) {
      SCOPED_TRACE(name);
      const std::string got = outcome(dir, way);
      // The report's check says it as the end of its own sentence, the
      // rest as the data layer's whole.
      EXPECT_EQ(got.rfind("refused: " + says, 0), 0u) << got;
      if (kind == LookAlike::UsersText) {
        EXPECT_NE(got.find("\"dbftool journal K.dbf --discard\""), std::string::npos);
      }
      EXPECT_EQ(testsupport::changedEntries(before, testsupport::lookAtFolder(dir.path())), "");
    }
    const std::string records = tool(dir, {"records", table});
    EXPECT_EQ(records.rfind("2 dbftool: " + (tableThere ? says : std::string()), 0), 0u) << records;
    if (tableThere) {
      const std::string check = tool(dir, {"check", table});
      EXPECT_EQ(check.rfind("2 dbftool: " + says, 0), 0u) << check;
    }
    const std::string inspect = tool(dir, {"journal", table});
    EXPECT_EQ(inspect.rfind(kind == LookAlike::UsersText ? "1 |hot journal" : "2 dbftool: " + says, 0), 0u) << inspect;
    EXPECT_EQ(testsupport::changedEntries(before, testsupport::lookAtFolder(dir.path())), "");
    victim.expectUntouched();
  }
}

INSTANTIATE_TEST_SUITE_P(EachLookAlike, JournalNameTaken, ::testing::ValuesIn(kLookAlikes),
                         [](const auto& info) {
                           std::string n = testsupport::lookAlikeName(info.param);
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace journalnametaken
