// Layout facts and the orders of the ledger's tables that other parts rely
// on: descending party orders, right-aligned numbers in keys, the bank part
// of the movements' key and kinds kept apart by the kind letter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FixtureLedger.h"
#include "platform/os/Path.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

using ::testing::ElementsAre;
using testledger::agrega;
using testledger::recorre;

namespace {

class OrdenesLedgerTest : public testledger::FixtureLedger {};

// One expected field of a table: the catalogue class, how many fields its row must declare, and
// the name, type, length and decimals of the field at a zero-based position.
struct Hecho {
  const char* clase;
  std::size_t campos;
  int posicion;  // 0..: the field checked
  FieldDef campo;
};

TEST_F(OrdenesLedgerTest, LayoutFactsOfTheirOwnDeclarations) {
  const Hecho hechos[] = {
      {"FPROVEEDORES", 22, 7, {"AP_CORREOS", 'C', 4, 0}},
      {"FPROVEEDORES", 22, 15, {"CTAIRPF", 'C', 12, 0}},
      {"FPROVEEDORES", 22, 21, {"NOTAS", 'M', 10, 0}},
      {"FCLIENTES", 25, 7, {"AP_CORREOS", 'C', 5, 0}},
      {"FCLIENTES", 25, 13, {"PENDIENTE", 'N', 14, 2}},
      {"FRECIBOS", 8, 6, {"IMPORTE", 'C', 30, 0}},
      {"FANALITICA", 5, 3, {"ACTIVIDAD", 'N', 2, 0}},
      {"FDIARIOTXT", 9, 8, {"NOTAS", 'M', 10, 0}},
      {"FLBI", 15, 9, {"COEFI", 'N', 6, 2}},
      {"FEMPRESAS", 3, 0, {"NUMERO", 'N', 3, 0}},
  };
  // Position and count work together: FPROVEEDORES has 22 fields and NOTAS is checked at 21, which
  // also proves it is the last one.
  for (const Hecho& h : hechos) {
    SCOPED_TRACE(std::string(h.clase) + " " + h.campo.name);
    const std::vector<FieldDef> campos = camposTabla(filaTablaObligada(h.clase));
    // The count is asserted, not just expected, because the next line indexes the vector
    // unchecked; a shorter table ends the test here instead of reading past the end.
    ASSERT_EQ(campos.size(), h.campos);
    const FieldDef& c = campos[static_cast<std::size_t>(h.posicion)];
    EXPECT_EQ(c.name, h.campo.name);
    EXPECT_EQ(c.type, h.campo.type);
    EXPECT_EQ(c.length, h.campo.length);
    EXPECT_EQ(c.decimals, h.campo.decimals);
  }
}

// The account fields, read cut to the account length, are exactly these;
// every memo keeps the blanks-only empty rule.
TEST_F(OrdenesLedgerTest, AccountAndMemoFieldsByClass) {
  // A class with an empty set is a real check, not a filler: it must declare no account field at
  // all. A class that is not a key of this map is not looked at.
  const std::map<std::string, std::set<std::string>> cuentas = {
      {"FAJUSTES", {"CUENTA"}},
      {"FANALITICA", {"CUENTA"}},
      {"FBANCOS", {"CUENTA"}},
      {"FCLIENTES", {"CUENTA", "ANTICIPO"}},
      {"FCUENTAS", {"CUENTA"}},
      {"FDIARIO", {"CUENTA"}},
      {"FDIARIOTXT", {"CUENTA"}},
      {"FDIRECTOS", {"CUENTA"}},
      {"FEMITIDAS", {"CLCUENTA", "TOCUENTA"}},
      {"FERIVA", {"IVA_CTA", "RE_CTA"}},
      {"FEXAPUNTES", {"CUENTA"}},
      {"FIVA", {"CTA_IVA", "CTA_IVA_RE"}},
      {"FLBI", {"CUENBIEN", "CUENDOTA", "CUENAMORT"}},
      {"FOPERACIONES", {"CUENTA"}},
      {"FPAGOS", {"DIRSUBCTA"}},
      {"FPROVEEDORES", {"CUENTA", "CTAIRPF", "ANTICIPO"}},
      {"FRECIBIDAS", {"PRCUENTA", "TOCUENTA"}},
      {"FVENCIMIENTOS", {"CUENTA", "CUENTADEF"}},
      {"FEXTRAS", {}},
      {"FMOVBANCOS", {}},
      {"FREFERENCIAS", {}},
      {"FREFAPUNTES", {}},
      {"FTIPOVTOS", {}},
      {"FRECIBOS", {}},
      {"FACTIVIDAD", {}},
      {"FEMPRESAS", {}},
  };
  for (const auto& [clase, esperadas] : cuentas) {
    SCOPED_TRACE(clase);
    std::set<std::string> declaradas;
    for (const CampoCatalogo& c : filaTablaObligada(clase).campos) {
      // The test runs from the catalogue to the list, so a field newly marked as an account breaks
      // the comparison until it is added above. Each one must also be a 12-character field,
      // whatever account length the company uses.
      if (c.propiedad == PropiedadCampo::Cuenta) {
        declaradas.insert(std::string(c.nombre));
        EXPECT_EQ(c.tipo, 'C');
        EXPECT_EQ(c.longitud, 12);
      }
      // This holds in both directions: an M field with another property fails, and so does the
      // memo property on a field of another type.
      EXPECT_EQ(c.tipo == 'M', c.propiedad == PropiedadCampo::Memo) << c.nombre;
    }
    EXPECT_EQ(declaradas, esperadas);
  }
}

TEST_F(OrdenesLedgerTest, TablesWithoutOrdersHaveNoIndexModel) {
  for (const char* fichero : {"Directos", "Actividad"}) {
    SCOPED_TRACE(fichero);
    // The data file must exist, otherwise the absent index below would prove nothing more than an
    // absent table.
    EXPECT_TRUE(os::exists(producto->enEmpresa(std::string(fichero) + ".dbf")));
    EXPECT_FALSE(os::exists(producto->enEmpresa(std::string(fichero) + ".cdx")));
  }
}

TEST_F(OrdenesLedgerTest, PartyOrdersOfTheInvoicesAreDescending) {
  auto emi = tabla<FEMITIDAS>(4);
  // The records go in as 3, -5, 12, so neither the order of entry nor its reverse (12, -5, 3)
  // matches the expected 12, 3, -5. The negative number shows that the key sorts by value, sign
  // included.
  for (double cliente : {3.0, -5.0, 12.0}) agrega<FEMITIDAS>(*emi, [&](FEMITIDAS& t) { t.CLIENTE(cliente); });
  ASSERT_TRUE(emi->SETORDER("cliente"));
  EXPECT_THAT(recorre(*emi, [](FEMITIDAS& t) { return t.CLIENTE(); }), ElementsAre(12, 3, -5));

  auto rec = tabla<FRECIBIDAS>(14);
  for (double proveedor : {3.0, 0.0, 12.0})
    agrega<FRECIBIDAS>(*rec, [&](FRECIBIDAS& t) { t.PROVEEDOR(proveedor); });
  // This order is chosen by its number, the issued one above by its tag; renumbering the received
  // orders would break this line. A supplier of 0 comes last.
  ASSERT_TRUE(rec->SETORDER(3));
  EXPECT_THAT(recorre(*rec, [](FRECIBIDAS& t) { return t.PROVEEDOR(); }), ElementsAre(12, 3, 0));
}

TEST_F(OrdenesLedgerTest, InvoicesByPlanNumberGoByYearThenPlanThenNumber) {
  struct Factura {
    double numero;
    int anyo;
    const char* plan;
    double cnumero;
  };
  auto emi = tabla<FEMITIDAS>(4);
  // Every date is 31 December, so only the year tells the dates apart. Invoice 4 (2005, plan "0",
  // number 1) precedes 3 (same plan, number 2), then 2 (plan "1"), and 1 comes last because 2006
  // outranks its lower plan and number.
  for (Factura f : {Factura{1, 2006, "0", 1}, Factura{2, 2005, "1", 1}, Factura{3, 2005, "0", 2},
                    Factura{4, 2005, "0", 1}})
    agrega<FEMITIDAS>(*emi, [&](FEMITIDAS& t) {
      t.NUMERO(f.numero);
      t.FECHA(Date::fromYmd(f.anyo, 12, 31));
      t.TIPONUM(f.plan);
      t.CNUMERO(f.cnumero);
    });
  ASSERT_TRUE(emi->SETORDER("CNUMERO"));
  EXPECT_THAT(recorre(*emi, [](FEMITIDAS& t) { return t.NUMERO(); }), ElementsAre(4, 3, 2, 1));
}

TEST_F(OrdenesLedgerTest, VatLinesOfAnInvoiceAreFoundByKindAndNumber) {
  auto eriva = tabla<FERIVA>(22);
  struct Linea {
    const char* tipo;
    double factura, base;
  };
  for (Linea l : {Linea{"R", 15, 1}, Linea{"S", 15, 2}, Linea{"S", 150, 3}, Linea{"S", 15, 4}})
    agrega<FERIVA>(*eriva, [&](FERIVA& t) {
      t.TIPO(l.tipo);
      t.FACTURA(l.factura);
      t.BASE(l.base);
    });
  std::vector<double> bases;
  // The seek lands on the first line of the invoice and the loop walks on while kind and number
  // still match. Str(15, 6) pads on the left, giving "S    15"; unpadded, "S15" would also be the
  // beginning of "S150". Lines with equal keys come in the order they were added.
  for (eriva->SEEK(Value("S" + Str(15, 6))); !eriva->EOF_() && eriva->TIPO() == "S" && eriva->FACTURA() == 15;
       eriva->SKIP())
    bases.push_back(eriva->BASE());
  EXPECT_THAT(bases, ElementsAre(2, 4));
}

// The record readers and lookups seek these orders by tag or number.
TEST_F(OrdenesLedgerTest, LookupsFindTheirRecordsThroughTheirOrders) {
  auto clientes = tabla<FCLIENTES>(2);
  auto proveedores = tabla<FPROVEEDORES>(13);
  auto cuentas = tabla<FCUENTAS>(3);
  auto bancos = tabla<FBANCOS>(1);
  auto tipos = tabla<FTIPOVTOS>(25);
  // The numbers share digits and go in unsorted, so a seek that compared them as loose text could
  // stop at 70 or 17 when asked for 7.
  for (double n : {17.0, 7.0, 70.0}) {
    agrega<FCLIENTES>(*clientes, [&](FCLIENTES& t) { t.NUMERO(n); });
    agrega<FPROVEEDORES>(*proveedores, [&](FPROVEEDORES& t) { t.NUMERO(n); });
    agrega<FBANCOS>(*bancos, [&](FBANCOS& t) { t.NUMERO(n); });
    agrega<FTIPOVTOS>(*tipos, [&](FTIPOVTOS& t) { t.NUMERO(n); });
  }
  // The codes are added in descending order, so the prefix seek below can only give 4300001 if it
  // follows the index and not the record order.
  for (const char* cuenta : {"4310000", "4300002", "4300001"})
    agrega<FCUENTAS>(*cuentas, [&](FCUENTAS& t) { t.CUENTA(cuenta); });

  ASSERT_TRUE(clientes->SETORDER("numero"));
  ASSERT_TRUE(clientes->SEEK(Value(7)));
  EXPECT_EQ(clientes->NUMERO(), 7);
  ASSERT_TRUE(proveedores->SETORDER("numero"));
  ASSERT_TRUE(proveedores->SEEK(Value(70)));
  EXPECT_EQ(proveedores->NUMERO(), 70);
  // No order is set for the banks or the due-date types: these seeks depend on the order that is
  // active when the table is opened.
  ASSERT_TRUE(bancos->SEEK(Value(17)));
  EXPECT_EQ(bancos->NUMERO(), 17);
  // 8 lies between the existing 7 and 17, and a seek must report it as missing even though a next
  // higher key exists.
  EXPECT_FALSE(tipos->SEEK(Value(8)));
  ASSERT_TRUE(cuentas->SETORDER("cuenta"));
  ASSERT_TRUE(cuentas->SEEK(Value("430")));  // a prefix finds the first code that begins with it
  EXPECT_EQ(RTrim(cuentas->CUENTA()), "4300001");
}

TEST_F(OrdenesLedgerTest, TheFirstMarkedTypeOfAKindInNumberOrder) {
  auto iva = tabla<FIVA>(8);
  struct Tipo {
    const char* tipo;
    double numero;
    bool defecto;
  };
  for (Tipo x : {Tipo{"S", 1, true}, Tipo{"R", 3, true}, Tipo{"R", 1, false}, Tipo{"R", 2, true}})
    agrega<FIVA>(*iva, [&](FIVA& t) {
      t.TIPO(x.tipo);
      t.NUMERO(x.numero);
      t.PORDEFECTO(x.defecto);
    });
  // The kind alone lands on its lowest number, R 1, which is not marked. The loop steps to R 2 and
  // stops there, so R 3, also marked, is not reached, and the marked S 1 is outside the kind.
  ASSERT_TRUE(iva->SEEK(Value("R")));
  while (!iva->EOF_() && iva->TIPO() == "R" && !iva->PORDEFECTO()) iva->SKIP();
  EXPECT_EQ(iva->NUMERO(), 2);
}

TEST_F(OrdenesLedgerTest, MovementsByBankPutTheCommonBankAndEmptyDatesFirst) {
  struct Mov {
    double banco, numero;
    Date fecha;
    const char* clave;
  };
  // Expected order, traced: bank -1 comes first (3); bank 0 has two movements of the same day,
  // split by CLAVE "A" before "B" (5, 2); in bank 1 the empty date precedes 2004 (4, 1).
  const Mov movs[] = {
      {1, 1, Date::fromYmd(2004, 1, 1), ""},  {0, 2, Date::fromYmd(2005, 1, 2), "B"},
      {-1, 3, Date::fromYmd(2006, 5, 5), ""}, {1, 4, Date(), ""},
      {0, 5, Date::fromYmd(2005, 1, 2), "A"},
  };
  auto mov = tabla<FMOVBANCOS>(9);
  for (const Mov& m : movs)
    agrega<FMOVBANCOS>(*mov, [&](FMOVBANCOS& t) {
      t.BANCO(m.banco);
      t.NUMERO(m.numero);
      t.FECHA(m.fecha);
      t.CLAVE(m.clave);
    });
  ASSERT_TRUE(mov->SETORDER("FECHA"));
  EXPECT_THAT(recorre(*mov, [](FMOVBANCOS& t) { return t.NUMERO(); }), ElementsAre(3, 5, 2, 4, 1));
  // orderKey reads the current record, so the table must stand on movement 3 first. Its key is "
  // 99" for bank -1, "20060505" for the date and three blanks for the empty CLAVE; the bank part
  // carries no minus sign.
  mov->GOTOP();
  EXPECT_EQ(mov->orderKey(2), " 9920060505   ");
}

// The key that `orden` gives the record `rellena` writes.
template <class T>
std::string claveDe(std::shared_ptr<T> t, int orden, const std::function<void(T&)>& rellena) {
  agrega<T>(*t, rellena);
  // The key belongs to the record just added, which is the current one. A record that has no key
  // in this order yields "<fuera>", so the comparison fails with a readable text.
  return t->orderKey(orden).value_or("<fuera>");
}

TEST_F(OrdenesLedgerTest, NumbersInKeysAreRightAligned) {
  // The number takes six positions after the kind: 7 gets five blanks in front, and 123456 in the
  // next check fills the width exactly, with nothing between kind and number.
  EXPECT_EQ(claveDe<FVENCIMIENTOS>(tabla<FVENCIMIENTOS>(21), 2, [](FVENCIMIENTOS& t) {
              t.TIPO("R");
              t.TPNUMERO(7);
            }),
            "R     7");
  EXPECT_EQ(claveDe<FVENCIMIENTOS>(tabla<FVENCIMIENTOS>(21), 2, [](FVENCIMIENTOS& t) {
              t.TIPO("R");
              t.TPNUMERO(123456);
            }),
            "R123456");
  // Here the agent takes five positions, one fewer than the due-date number above, so a key built
  // with the wrong Str width would not be found.
  EXPECT_EQ(claveDe<FRECIBOS>(tabla<FRECIBOS>(43), 1, [](FRECIBOS& t) {
              t.TIPO("C");
              t.AGENTE(42);
            }),
            "C   42");
  // The account keeps its full 12 characters inside the key: "4300001" is followed by its five
  // blanks and then by the activity in two positions, " 3", which makes six blanks in a row.
  EXPECT_EQ(claveDe<FANALITICA>(tabla<FANALITICA>(46), 1, [](FANALITICA& t) {
              t.TIPO("X");
              t.NUMERO(15);
              t.CUENTA("4300001");
              t.ACTIVIDAD(3);
            }),
            "X        154300001      3");
  EXPECT_EQ(claveDe<FAJUSTES>(tabla<FAJUSTES>(27), 1, [](FAJUSTES& t) {
              t.TIPO("E");
              t.NUMERO(15);
            }),
            "E    15");
}

TEST_F(OrdenesLedgerTest, DocumentReferencesSortByNumberNotByText) {
  auto refa = tabla<FREFAPUNTES>(16, Value(2));
  // As left-aligned text "100" would come before "12"; padded on the left, the blank in front of
  // 12 sorts below the 1 of 100.
  for (double doc : {100.0, 12.0})
    agrega<FREFAPUNTES>(*refa, [&](FREFAPUNTES& t) {
      t.TIPO("E");
      t.TPNUMERO(doc);
    });
  EXPECT_THAT(recorre(*refa, [](FREFAPUNTES& t) { return t.TPNUMERO(); }), ElementsAre(12, 100));
}

TEST_F(OrdenesLedgerTest, AVatTypeIsSoughtWithinItsKind) {
  auto iva = tabla<FIVA>(8);
  struct Tipo {
    const char* tipo;
    double numero;
  };
  // The number 5 exists only for kind S, while R has its neighbours 4 and 6. Seeking R 5 must
  // therefore fail, without settling for R 6 or for the 5 of the other kind.
  for (Tipo x : {Tipo{"S", 5}, Tipo{"R", 4}, Tipo{"R", 6}})
    agrega<FIVA>(*iva, [&](FIVA& t) {
      t.TIPO(x.tipo);
      t.NUMERO(x.numero);
    });
  EXPECT_FALSE(iva->SEEK(Value("R" + Str(5, 3))));
  EXPECT_TRUE(iva->SEEK(Value("S" + Str(5, 3))));
  EXPECT_EQ(iva->TIPO(), "S");
  // The record is added through the same open table, so the seek that failed above must now
  // succeed: the index follows each append without being reopened.
  agrega<FIVA>(*iva, [](FIVA& t) {
    t.TIPO("R");
    t.NUMERO(5);
  });
  ASSERT_TRUE(iva->SEEK(Value("R" + Str(5, 3))));
  EXPECT_EQ(iva->TIPO(), "R");
  EXPECT_EQ(iva->NUMERO(), 5);
}

TEST_F(OrdenesLedgerTest, CustomerTypesByTitleAreTheAccountGroupsOfOneKind) {
  auto op = tabla<FOPERACIONES>(10, Value("TEXTO"));
  struct Tipo {
    const char* tipo;
    const char* texto;
    const char* grupo;
  };
  // The other kinds D, E and P all sort after C, so it is the bottom scope that keeps them out.
  // "Detallistas" is added after "Mayoristas" but must come first by title.
  for (Tipo x : {Tipo{"C", "Mayoristas", "430"}, Tipo{"P", "Agrícolas", "400"}, Tipo{"E", "Ventas", "7000000"},
                 Tipo{"C", "Detallistas", "431"}, Tipo{"D", "Aparte", "999"}})
    agrega<FOPERACIONES>(*op, [&](FOPERACIONES& t) {
      t.TIPO(x.tipo);
      t.TEXTO(x.texto);
      t.CUENTA(x.grupo);
    });
  // Both limits hold just the kind, the leading part of a key that goes on with the title, so the
  // scope takes in every title of kind C.
  op->ORDERSCOPE(DBSERVER::TOPSCOPE, Value("C"));
  op->ORDERSCOPE(DBSERVER::BOTTOMSCOPE, Value("C"));
  EXPECT_THAT(recorre(*op, [](FOPERACIONES& t) { return RTrim(t.TEXTO()) + " " + Left(t.CUENTA(), 3); }),
              ElementsAre("Detallistas 431", "Mayoristas 430"));
}

}  // namespace
