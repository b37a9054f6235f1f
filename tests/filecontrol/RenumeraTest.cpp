// The renumbering of repeated lines of miscellaneous entries (flag 20): the
// new numbers, the limit of six digits, and a run killed while it writes.
#include <gmock/gmock.h>

#include <sstream>

#include "CheckEmpresa.h"
#include "filecontrol/EmpresaControl.h"
#include "platform/runtime/Text.h"

namespace {

using namespace testfc;
using namespace testsupport;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kManualRenumera = "corregirlo usando la opción correspondiente en la pantalla de control manual";
const std::string kNuevo =
    "se corrige asignando nuevo número, comprobad posteriormente que los dos registros están correctos, en especial "
    "si han tenido vencimientos asignados";

class Renumera : public EmpresaControl {
 protected:
  // Lines 5, 5, 5, 9 of a third entry (records 3 to 6), plus `mayor` as the
  // number of one more line when given.
  void lineas(double mayor = 0) {
    extraFc(2, "Segundo", Date::fromYmd(2026, 2, 1));
    lineaExtraFc(5, 2, "4300000", 10, "D", "Uno");
    lineaExtraFc(5, 2, "5720000", 10, "H", "Dos");
    lineaExtraFc(5, 2, "4300000", 5, "D", "Tres");
    lineaExtraFc(9, 2, "5720000", 5, "H", "Cuatro");
    if (mayor > 0) {
      lineaExtraFc(0, 2, "4300000", 0, "D", "Alto");
      auto t = GSERVIDORES->N<FEXAPUNTES>(5);
      t->GOBOTTOM();
      t->GOTO(t->RECCOUNT());
      t->NUMERO(mayor);
      t->COMMIT();
    }
  }
  // The numbers of records 3 to 6, in record order.
  std::vector<double> numeros() {
    auto t = GSERVIDORES->N<FEXAPUNTES>(5);
    std::vector<double> r;
    for (long rec = 3; rec <= 6; ++rec) {
      t->GOTO(rec);
      r.push_back(t->NUMERO());
    }
    return r;
  }
  std::vector<std::string> soluciones() const {
    std::vector<std::string> r;
    for (const std::string& s : informe())
      if (s.starts_with("p Solución propuesta : "))
        r.push_back(s.substr(std::string("p Solución propuesta : ").size()));
    return r;
  }
  OpcionesControl conRenumeracion() {
    OpcionesControl o = solo({&OpcionesControl::EXTRAS});
    o.CORRAPEXTRAS = true;
    return o;
  }
};

TEST_F(Renumera, RepeatedLinesCountOnFromTheHighestNumber) {
  escribeEmpresaLimpia();
  lineas();
  EXPECT_EQ(corre(conRenumeracion()), 2);
  EXPECT_THAT(soluciones(), ElementsAre(kNuevo + ".", kNuevo + "."));
  EXPECT_THAT(numeros(), ElementsAre(5, 10, 11, 9));
  // Renumbered, they are no repeats any more.
  EXPECT_EQ(corre(conRenumeracion()), 1);
}

TEST_F(Renumera, WithoutTheFlagNothingChanges) {
  escribeEmpresaLimpia();
  lineas();
  EXPECT_EQ(corre(solo({&OpcionesControl::EXTRAS})), 2);
  EXPECT_THAT(soluciones(), ElementsAre(kManualRenumera + ".", kManualRenumera + "."));
  EXPECT_THAT(numeros(), ElementsAre(5, 5, 5, 9));
}

// 999998 and two repeats would need 1000000: no line is renumbered, the
// entries say so and the run tells why.
TEST_F(Renumera, NumbersPastSixDigitsRenumberNothing) {
  escribeEmpresaLimpia();
  lineas(999998);
  EXPECT_EQ(corre(conRenumeracion()), 2);
  EXPECT_THAT(soluciones(), ElementsAre(kManualRenumera + ".", kManualRenumera + "."));
  EXPECT_THAT(numeros(), ElementsAre(5, 5, 5, 9));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(kNoSeRenumera));
}

TEST_F(Renumera, OneRepeatBelowTheLimitStillFits) {
  escribeEmpresaLimpia();
  lineas(999997);
  EXPECT_EQ(corre(conRenumeracion()), 2);
  EXPECT_THAT(numeros(), ElementsAre(5, 999998, 999999, 9));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), IsEmpty());
}

// Many repeats, so that a kill can fall between two writes: every listed
// line renumbered or none, and the folder clean either way.
TEST_F(Renumera, ARunKilledWhileRenumberingLeavesAllOrNone) {
  escribeEmpresaLimpia();
  extraFc(2, "Segundo", Date::fromYmd(2026, 2, 1));
  {
    auto t = GSERVIDORES->N<FEXAPUNTES>(5);
    for (int i = 0; i < 400; ++i) {
      t->APPEND();
      t->NUMERO(7);
      t->EXTRA(2);
      t->CUENTA("4300000");
      t->AYUDA("Repetido");
      t->DH(i % 2 == 0 ? "D" : "H");
      t->IMPORTE(1);
    }
    t->COMMIT();
  }
  guardaCarpeta();
  // {lines still numbered 7, highest number}.
  const auto cuenta = [&] {
    auto t = GSERVIDORES->N<FEXAPUNTES>(5, Value(1));
    long sietes = 0;
    for (t->GOTOP(); !t->EOF_(); t->SKIP(1))
      if (t->NUMERO() == 7) ++sietes;
    t->GOBOTTOM();
    const double mayor = t->NUMERO();
    GSERVIDORES->CERRAR();
    return std::make_pair(sietes, mayor);
  };
  const auto comprueba = [&] {
    std::ostringstream out;
    const int r = dbftool::checkEmpresa(producto.empresa(), out);
    return std::to_string(r) + " " + out.str();
  };

  const auto t0 = std::chrono::steady_clock::now();
  const int entero = corridaHija(conRenumeracion(), std::chrono::microseconds(-1));
  const auto duracion = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_TRUE(WIFEXITED(entero));
  ASSERT_EQ(WEXITSTATUS(entero), 2);
  EXPECT_EQ(cuenta(), std::make_pair(1L, 7.0 + 399));

  // The renumbering ends the run: the kills fall over its second half.
  constexpr int kCortes = 10;
  for (int i = 1; i <= kCortes; ++i) {
    SCOPED_TRACE(i);
    restauraCarpeta();
    corridaHija(conRenumeracion(), duracion * (kCortes + i) / (2 * kCortes + 1));
    const auto [sietes, mayor] = cuenta();  // opening recovers a journal left behind
    EXPECT_TRUE((sietes == 400 && mayor == 7) || (sietes == 1 && mayor == 406)) << sietes << " " << mayor;
    const std::string check = comprueba();
    EXPECT_EQ(check.substr(0, 2), "0 ") << check;
  }
}

}  // namespace
