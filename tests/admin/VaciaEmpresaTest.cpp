// The emptying of a company in both modes.
#include <gtest/gtest.h>

#include <vector>

#include "EmpresaPrueba.h"
#include "admin/VaciaEmpresa.h"
#include "core/Parametros.h"

namespace {

constexpr int kBancos = 1, kEmi = 4, kDiario = 17, kEriva = 22, kLbi = 26, kAjustes = 27, kArticulos = 28,
              kAlbEmi = 30, kAlbRec = 31, kAlbPre = 33, kAlbInv = 34, kApu = 35, kApuPre = 36, kAlbPed = 40;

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
    bool operator==(const Linea&) const = default;
  };
  std::vector<Linea> lineas() {
    std::vector<Linea> l;
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(kApu);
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
    for (int slot : {kAlbEmi, kAlbRec}) {
      anade(slot, {{"NUMERO", Value(5)}, {"FACTURA", Value(0)}});
      anade(slot, {{"NUMERO", Value(6)}, {"FACTURA", Value(12)}});
    }
    for (const Linea& l : {Linea{5, "E", 1}, Linea{6, "E", 2}, Linea{6, "R", 3}, Linea{5, "R", 4}, Linea{9, "T", 5},
                           Linea{0, "%", 6}, Linea{6, "E", 7}})
      anade(kApu, {{"ALBARAN", Value(l.albaran)}, {"TALBARAN", Value(l.tipo)}, {"CANTIDAD", Value(l.cantidad)}});
    anade(kAlbInv, {{"NUMERO", Value(3)}});
    anade(kAlbPre, {{"NUMERO", Value(1)}});
    anade(kAlbPed, {{"NUMERO", Value(1)}});
    anade(kApuPre, {{"TEXTO", Value("presupuesto")}});
    anade(kArticulos, {{"NUMERO", Value(1)}, {"NOMBRE", Value("Tornillo")}, {"QINVENT", Value(2.0)},
                       {"QCOMPRAS", Value(1.0)}, {"QVENTAS", Value(6.0)}});
    anade(kArticulos, {{"NUMERO", Value(2)}, {"NOMBRE", Value("Polvo")}, {"QINVENT", Value(0.0005)}});
    anade(kArticulos, {{"NUMERO", Value(3)}, {"NOMBRE", Value("Agotado")}, {"QCOMPRAS", Value(4.0)},
                       {"QVENTAS", Value(4.0)}});
  }
  void movimientos() {
    anade(kBancos, {{"SALDOINI", Value(1000.0)}, {"SALDOACT", Value(250.0)}});
    for (int slot : {kEmi, kDiario, kEriva, kAjustes, kLbi}) anade(slot, {});
    GPARAMETROS->LEER();
    GPARAMETROS->SOLOLECTURA(true);
    GPARAMETROS->FECHAINICIO(Date::fromYmd(2025, 1, 1));
    GPARAMETROS->GRABAR(false);
  }
};

TEST_F(VaciaEmpresaTest, FullModeEmptiesMovementsNotesAndBalances) {
  movimientos();
  documentos();
  GSERVIDORES->CERRAR();
  VACIAEMPRESA(1, true, Date{});

  for (int slot : {kEmi, kDiario, kEriva, kAjustes, kLbi, kAlbEmi, kAlbRec, kAlbInv, kApu, kAlbPre, kApuPre, kAlbPed})
    EXPECT_EQ(GSERVIDORES->N(slot)->RECCOUNT(), 0) << slot;
  std::shared_ptr<JSERVER> b = GSERVIDORES->N(kBancos);
  b->GOTOP();
  EXPECT_EQ(b->RECCOUNT(), 1);
  EXPECT_EQ(b->FIELDGET("SALDOINI").toNumber(), 0.0);
  EXPECT_EQ(b->FIELDGET("SALDOACT").toNumber(), 0.0);
  EXPECT_EQ(GSERVIDORES->N(kArticulos)->RECCOUNT(), 3);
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

  for (int slot : {kEmi, kDiario, kEriva, kAjustes}) EXPECT_EQ(GSERVIDORES->N(slot)->RECCOUNT(), 0) << slot;
  EXPECT_EQ(GSERVIDORES->N(kLbi)->RECCOUNT(), 1);
  EXPECT_EQ(notas(kAlbEmi), std::vector<double>{5});
  EXPECT_EQ(notas(kAlbRec), std::vector<double>{5});
  // Note 6's lines of each kind go with it; inventory and "%" lines all go.
  EXPECT_EQ(lineas(), (std::vector<Linea>{{5, "E", 1}, {5, "R", 4}, {1, "T", -3}}));
  std::shared_ptr<JSERVER> inv = GSERVIDORES->N(kAlbInv);
  ASSERT_EQ(inv->RECCOUNT(), 1);
  inv->GOTOP();
  EXPECT_EQ(inv->FIELDGET("NUMERO").toNumber(), 1);
  EXPECT_EQ(RTrim(inv->FIELDGET("TIPO").toText()), "T");
  EXPECT_EQ(inv->FIELDGET("FECHA").toDate(), fecha);
  EXPECT_EQ(inv->FIELDGET("APUNTES").toNumber(), 1);
  for (int slot : {kAlbPre, kApuPre, kAlbPed}) EXPECT_EQ(GSERVIDORES->N(slot)->RECCOUNT(), 1) << slot;
  std::shared_ptr<JSERVER> b = GSERVIDORES->N(kBancos);
  b->GOTOP();
  EXPECT_EQ(b->FIELDGET("SALDOINI").toNumber(), 1250.0);
  EXPECT_EQ(b->FIELDGET("SALDOACT").toNumber(), 0.0);
  std::shared_ptr<JSERVER> a = GSERVIDORES->N(kArticulos);
  a->GOTOP();
  EXPECT_EQ(a->FIELDGET("QVENTAS").toNumber(), 6.0);
}

TEST_F(VaciaEmpresaTest, CarryOverWithoutArticlesStillWritesAnEmptyStockNote) {
  GSERVIDORES->CERRAR();
  VACIAEMPRESA(1, false, Date::fromYmd(2026, 1, 1));
  std::shared_ptr<JSERVER> inv = GSERVIDORES->N(kAlbInv);
  ASSERT_EQ(inv->RECCOUNT(), 1);
  inv->GOTOP();
  EXPECT_EQ(inv->FIELDGET("APUNTES").toNumber(), 0);
  EXPECT_EQ(GSERVIDORES->N(kApu)->RECCOUNT(), 0);
}

}  // namespace
