// The emptying of a company in both modes.
#include <gtest/gtest.h>

#include <vector>

#include "EmpresaPrueba.h"
#include "admin/VaciaEmpresa.h"
#include "core/Parametros.h"

namespace {

// Runs VACIAEMPRESA on company 1 in its two modes: true empties everything checked here but the
// bank and article records, false carries open notes, balances and stock over to a given date. The
// constants are the slot numbers that GSERVIDORES->N takes. Tests fill the slots through the
// fixture's helpers, close them with CERRAR, run the emptying and reopen the slots to see what is
// left. The expected figures depend on the exact records in movimientos and documentos, so a
// change there must be followed in both modes' tests.
constexpr int kVaciaBancos = 1, kVaciaEmi = 4, kVaciaDiario = 17, kVaciaEriva = 22, kVaciaLbi = 26, kVaciaAjustes = 27,
              kVaciaArticulos = 28, kVaciaAlbEmi = 30, kVaciaAlbRec = 31, kVaciaAlbPre = 33, kVaciaAlbInv = 34,
              kVaciaApu = 35, kVaciaApuPre = 36, kVaciaAlbPed = 40;

class VaciaEmpresaTest : public testadmin::EmpresaPrueba {
 protected:
  // Appends one record with the fields given to a slot of company 1.
  void anade(int slot, std::initializer_list<std::pair<const char*, Value>> campos) {
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
    t->APPEND();
    for (const auto& [campo, valor] : campos) t->FIELDPUT(campo, valor);
    t->COMMIT();
  }
  struct Linea {
    double albaran;
    std::string tipo;
    double cantidad;
    // Lets whole vectors of lines be compared at once, field by field, quantity included.
    bool operator==(const Linea&) const = default;
  };
  std::vector<Linea> lineas() {
    std::vector<Linea> l;
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(kVaciaApu);
    // Order 0 walks the records as they were appended, so the expected lists do not depend on an
    // index.
    t->SETORDER(0);
    for (t->GOTOP(); !t->EOF_(); t->SKIP(1))
      l.push_back({t->FIELDGET("ALBARAN").toNumber(), RTrim(t->FIELDGET("TALBARAN").toText()),
                   t->FIELDGET("CANTIDAD").toNumber()});
    return l;
  }
  std::vector<double> notas(int slot) {
    std::vector<double> n;
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
    for (t->GOTOP(); !t->EOF_(); t->SKIP(1)) n.push_back(t->FIELDGET("NUMERO").toNumber());
    return n;
  }
  // Notes 5 (not invoiced) and 6 (invoiced) of both kinds, their lines,
  // loose inventory lines, a quotation line, and three articles.
  void documentos() {
    for (int slot : {kVaciaAlbEmi, kVaciaAlbRec}) {
      anade(slot, {{"NUMERO", Value(5)}, {"FACTURA", Value(0)}});
      anade(slot, {{"NUMERO", Value(6)}, {"FACTURA", Value(12)}});
    }
    // Quantities 1 to 7 tell the lines apart. Note 6 of kind E has two lines with others between
    // them, so removing only the first or only adjacent ones would show.
    for (const Linea& l : {Linea{5, "E", 1}, Linea{6, "E", 2}, Linea{6, "R", 3}, Linea{5, "R", 4}, Linea{9, "T", 5},
                           Linea{0, "%", 6}, Linea{6, "E", 7}})
      anade(kVaciaApu, {{"ALBARAN", Value(l.albaran)}, {"TALBARAN", Value(l.tipo)}, {"CANTIDAD", Value(l.cantidad)}});
    anade(kVaciaAlbInv, {{"NUMERO", Value(3)}});
    anade(kVaciaAlbPre, {{"NUMERO", Value(1)}});
    anade(kVaciaAlbPed, {{"NUMERO", Value(1)}});
    anade(kVaciaApuPre, {{"TEXTO", Value("presupuesto")}});
    // Stock is QINVENT plus QCOMPRAS less QVENTAS: here 2 + 1 - 6 = -3, and a negative stock is
    // carried over too. The next two articles yield no line, one with 0.0005, too little to count,
    // the other with 4 - 4 = 0.
    anade(kVaciaArticulos, {{"NUMERO", Value(1)},
                            {"NOMBRE", Value("Tornillo")},
                            {"QINVENT", Value(2.0)},
                            {"QCOMPRAS", Value(1.0)},
                            {"QVENTAS", Value(6.0)}});
    anade(kVaciaArticulos, {{"NUMERO", Value(2)}, {"NOMBRE", Value("Polvo")}, {"QINVENT", Value(0.0005)}});
    anade(kVaciaArticulos,
          {{"NUMERO", Value(3)}, {"NOMBRE", Value("Agotado")}, {"QCOMPRAS", Value(4.0)}, {"QVENTAS", Value(4.0)}});
  }
  void movimientos() {
    // The two balances differ so that the modes can be told apart: full mode leaves 0 in both,
    // while the carry-over makes the opening one 1000 + 250 = 1250.
    anade(kVaciaBancos, {{"SALDOINI", Value(1000.0)}, {"SALDOACT", Value(250.0)}});
    for (int slot : {kVaciaEmi, kVaciaDiario, kVaciaEriva, kVaciaAjustes, kVaciaLbi}) anade(slot, {});
    GPARAMETROS->LEER();
    GPARAMETROS->SOLOLECTURA(true);
    GPARAMETROS->FECHAINICIO(Date::fromYmd(2025, 1, 1));
    GPARAMETROS->GRABAR(false);
  }
};

TEST_F(VaciaEmpresaTest, FullModeEmptiesMovementsNotesAndBalances) {
  movimientos();
  documentos();
  // Closes the tables just filled, so that the emptying does not find them still open here.
  GSERVIDORES->CERRAR();
  VACIAEMPRESA(1, true, Date{});

  for (int slot : {kVaciaEmi, kVaciaDiario, kVaciaEriva, kVaciaAjustes, kVaciaLbi, kVaciaAlbEmi, kVaciaAlbRec,
                   kVaciaAlbInv, kVaciaApu, kVaciaAlbPre, kVaciaApuPre, kVaciaAlbPed})
    EXPECT_EQ(GSERVIDORES->N(slot)->RECCOUNT(), 0) << slot;
  std::shared_ptr<JSERVER> b = GSERVIDORES->N(kVaciaBancos);
  b->GOTOP();
  EXPECT_EQ(b->RECCOUNT(), 1);
  EXPECT_EQ(b->FIELDGET("SALDOINI").toNumber(), 0.0);
  EXPECT_EQ(b->FIELDGET("SALDOACT").toNumber(), 0.0);
  EXPECT_EQ(GSERVIDORES->N(kVaciaArticulos)->RECCOUNT(), 3);
  // A separate object read afresh, since GPARAMETROS was given the old values by movimientos and
  // could still hold them.
  RPARAMETROS p;
  p.LEER();
  EXPECT_FALSE(p.SOLOLECTURA());
  EXPECT_TRUE(p.FECHAINICIO().isEmpty());
}

TEST_F(VaciaEmpresaTest, CarryOverKeepsOpenNotesAndWritesTheStockNote) {
  movimientos();
  documentos();
  GSERVIDORES->CERRAR();
  const Date fecha = Date::fromYmd(2026, 1, 1);
  VACIAEMPRESA(1, false, fecha);

  for (int slot : {kVaciaEmi, kVaciaDiario, kVaciaEriva, kVaciaAjustes})
    EXPECT_EQ(GSERVIDORES->N(slot)->RECCOUNT(), 0) << slot;
  // The one movement table of these that the carry-over leaves alone; full mode empties it.
  EXPECT_EQ(GSERVIDORES->N(kVaciaLbi)->RECCOUNT(), 1);
  EXPECT_EQ(notas(kVaciaAlbEmi), std::vector<double>{5});
  EXPECT_EQ(notas(kVaciaAlbRec), std::vector<double>{5});
  // Note 6's lines of each kind go with it; inventory and "%" lines all go.
  EXPECT_EQ(lineas(), (std::vector<Linea>{{5, "E", 1}, {5, "R", 4}, {1, "T", -3}}));
  std::shared_ptr<JSERVER> inv = GSERVIDORES->N(kVaciaAlbInv);
  // The old inventory note 3 is gone and a new one, numbered 1, takes its place, dated with the
  // day passed in and counting its single line.
  ASSERT_EQ(inv->RECCOUNT(), 1);
  inv->GOTOP();
  EXPECT_EQ(inv->FIELDGET("NUMERO").toNumber(), 1);
  EXPECT_EQ(RTrim(inv->FIELDGET("TIPO").toText()), "T");
  EXPECT_EQ(inv->FIELDGET("FECHA").toDate(), fecha);
  EXPECT_EQ(inv->FIELDGET("APUNTES").toNumber(), 1);
  for (int slot : {kVaciaAlbPre, kVaciaApuPre, kVaciaAlbPed}) EXPECT_EQ(GSERVIDORES->N(slot)->RECCOUNT(), 1) << slot;
  std::shared_ptr<JSERVER> b = GSERVIDORES->N(kVaciaBancos);
  b->GOTOP();
  EXPECT_EQ(b->FIELDGET("SALDOINI").toNumber(), 1250.0);
  EXPECT_EQ(b->FIELDGET("SALDOACT").toNumber(), 0.0);
  std::shared_ptr<JSERVER> a = GSERVIDORES->N(kVaciaArticulos);
  a->GOTOP();
  // The sales total stays as it was, even though the stock derived from it now stands in the new
  // note.
  EXPECT_EQ(a->FIELDGET("QVENTAS").toNumber(), 6.0);
}

// With no article there is no stock to write, yet the note itself must be made, with a line count
// of 0 and no lines behind it.
TEST_F(VaciaEmpresaTest, CarryOverWithoutArticlesStillWritesAnEmptyStockNote) {
  GSERVIDORES->CERRAR();
  VACIAEMPRESA(1, false, Date::fromYmd(2026, 1, 1));
  std::shared_ptr<JSERVER> inv = GSERVIDORES->N(kVaciaAlbInv);
  ASSERT_EQ(inv->RECCOUNT(), 1);
  inv->GOTOP();
  EXPECT_EQ(inv->FIELDGET("APUNTES").toNumber(), 0);
  EXPECT_EQ(GSERVIDORES->N(kVaciaApu)->RECCOUNT(), 0);
}

}  // namespace
