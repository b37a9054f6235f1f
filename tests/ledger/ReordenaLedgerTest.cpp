// Reorganising the ledger's tables rebuilds their indexes from the rows:
// no index for a table without orders, the journal's for-condition kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "FixtureLedger.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"

using testledger::agrega;

namespace {

class ReordenaLedgerTest : public testledger::FixtureLedger {
 protected:
  // Replaces the whole file; binary mode keeps the bytes exactly as given.
  void escribe(const std::string& fichero, const std::string& bytes) {
    std::ofstream f(os::native(producto->enEmpresa(fichero)), std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  ui::ScriptedUi ui;
};

TEST_F(ReordenaLedgerTest, DamagedIndexesComeBackFromTheRowsAndOrderlessTablesGetNone) {
  GSERVIDORES = std::make_unique<SERVIDORES>(std::vector<int>{17, 39, 45});
  auto diario = tabla<FDIARIO>(17);
  // Two rows that differ only in TPASIENTO, to tell below which rows that order takes in.
  for (const char* tp : {"A", "M"})
    agrega<FDIARIO>(*diario, [&](FDIARIO& t) {
      t.TPASIENTO(tp);
      t.FECHA(Date::fromYmd(2005, 1, 1));
    });
  // The tables are closed before their index files are overwritten.
  GSERVIDORES->CERRAR();
  escribe("Diario.cdx", std::string(1024, '\x5A'));
  // Actividad has no orders, so this planted index must be deleted, not rebuilt.
  escribe("Actividad.cdx", std::string(512, '\0'));
  escribe("reindex.dat", "");

  GSERVIDORES->REORDENATODOS(nullptr);
  EXPECT_FALSE(os::exists(producto->enEmpresa("Actividad.cdx")));
  EXPECT_FALSE(os::exists(producto->enEmpresa("Directos.cdx")));
  EXPECT_FALSE(os::exists(producto->enEmpresa("reindex.dat")));
  diario = tabla<FDIARIO>(17, Value("TPASIENTO"));
  EXPECT_EQ(diario->orderCount(), 5);
  // One key for two rows: the rebuilt order still applies its condition. An index rebuilt without
  // it would hold both.
  EXPECT_EQ(diario->ORDERKEYCOUNT(), 1);
  EXPECT_EQ(tabla<FACTIVIDAD>(45)->orderCount(), 0);
}

}  // namespace
