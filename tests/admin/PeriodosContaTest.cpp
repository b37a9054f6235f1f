// The texts and commands that offer the accounting periods.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EmpresaContaPrueba.h"
#include "admin/PeriodosConta.h"
#include "core/MenuEmergente.h"
#include "platform/runtime/Settings.h"

using ::testing::ElementsAre;

namespace pruebaconta {
namespace {

// The periods are not stored anywhere by these tests: they follow from the journal entries written
// by tresPeriodos. From those entries come the popup, the ledger menu and the list for the dialog,
// each checked for its order and for what it does at its limits.
class PeriodosContaTest : public EmpresaConta {
 protected:
  // Three periods: from 15/03/2003, 01/01/2004 and 01/01/2005 to 20/06/2005.
  void tresPeriodos() {
    // The first period starts at this first entry and not on 1 January. It ends on 31/12/03
    // although it has no later entry, while the last period ends at its last entry, 20/06/2005.
    apunteDiario("X", 1, fecha(15, 3, 2003), "M", "", 0);
    apunteDiario("X", 2, fecha(1, 1, 2004), "A", "", 0);
    apunteDiario("X", 3, fecha(1, 1, 2005), "A", "", 0);
    apunteDiario("X", 4, fecha(20, 6, 2005), "M", "", 0);
  }
  static std::vector<std::string> textos(const Array& a) {
    std::vector<std::string> r;
    // Array counts its elements from 1.
    for (std::size_t i = 1; i <= a.size(); ++i) r.push_back(a.at(i).toText());
    return r;
  }
};

TEST_F(PeriodosContaTest, ThePopupListsThePeriodsFirstToLastAsCommandsFrom1005) {
  tresPeriodos();
  const auto periodos = LEEPERIODOSCONTABLES();
  const Array menu = PERIODOSCONTABLESMENU(periodos);
  EXPECT_THAT(textos(menu), ElementsAre("De 15/03/03 a 31/12/03", "%De 01/01/04 a 31/12/04", "%De 01/01/05 a 20/06/05"));
  // Commands are numbered from kComandoPrimerPeriodo, in the order of the texts.
  // PERIODOSCONTABLESESCRIBE relies on that order to get back from command to period, so both must
  // be given the same list.
  const auto entradas = definicionMenu(menu, kComandoPrimerPeriodo);
  std::vector<int> comandos;
  for (const ElementoMenu& e : entradas)
    if (e.tipo == ElementoMenu::Tipo::Opcion) comandos.push_back(e.comando);
  EXPECT_THAT(comandos, ElementsAre(1005, 1006, 1007));
  struct Caso {
    int comando;
    std::optional<std::array<std::string, 2>> fechas;
  };
  // A command past the list named no period and indexed past it.
  for (const Caso& c : {Caso{1005, {{"15/03/03", "31/12/03"}}}, Caso{1007, {{"01/01/05", "20/06/05"}}},
                        Caso{1008, std::nullopt}, Caso{1004, std::nullopt}, Caso{100, std::nullopt}}) {
    SCOPED_TRACE(c.comando);
    // The distance from 1005 picks the period: 1007 is two further on and gives the third. 1008 is
    // one past the three periods, and 1004 and 100 lie before the first, so these give no dates.
    EXPECT_EQ(PERIODOSCONTABLESESCRIBE(c.comando, periodos), c.fechas);
  }
}

TEST_F(PeriodosContaTest, TheLedgerMenuListsThePeriodsFromTheLastBetweenItsTwoItems) {
  tresPeriodos();
  // Here the newest period comes first, the reverse of the popup.
  EXPECT_THAT(textos(AMENUMAYOR()), ElementsAre("%Mayor", "De 01/01/05 a 20/06/05", "De 01/01/04 a 31/12/04",
                                                "De 15/03/03 a 31/12/03", "%De un periodo concreto"));
}

TEST_F(PeriodosContaTest, TheDialogStartsOnTheLastPeriodAndAnEmptyJournalOpensNothing) {
  // This must come before tresPeriodos, while the journal is still empty. The ledger menu is then
  // just empty, without a message; the single error box comes from periodosParaDialogo.
  EXPECT_TRUE(AMENUMAYOR().empty());
  EXPECT_FALSE(periodosParaDialogo(nullptr));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre("No hay datos en contabilidad"));
  tresPeriodos();
  const auto periodos = periodosParaDialogo(nullptr);
  ASSERT_TRUE(periodos);
  // The list keeps its order from first to last, so the latest period is at the back.
  EXPECT_EQ(periodos->back(), (PERIODOCONTABLE{fecha(1, 1, 2005), fecha(20, 6, 2005)}));
}

}  // namespace
}  // namespace pruebaconta
