// The builder of entries from documents: miscellaneous entries, issued and
// received invoices with VAT and adjustment lines, further entries, texts
// across a re-post, and the rebuild of every document of a kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DiarioPrueba.h"
#include "core/MensEspera.h"
#include "ledger/ComprobacionDiario.h"
#include "ledger/RegeneraAsientos.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace pruebadiario {
namespace {

// One journal record as the tests compare it. The sign of the amount tells the side: debits are
// positive, credits negative. A record with no account and amount 0 is the heading that opens each
// entry. Amounts are compared exactly, with no tolerance.
struct Linea {
  std::string multi;
  std::string cuenta;
  double importe;
  bool operator==(const Linea&) const = default;
};
// Lets gmock print the lines in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Linea& l) {
  return os << "{'" << l.multi << "', " << l.cuenta << ", " << l.importe << "}";
}

class RegeneraAsientosTest : public EmpresaPrueba {
 protected:
  // The journal of one document in order NUMERO: {MULTI, account, amount}.
  std::vector<Linea> documento(const std::string& tipo, double numero) {
    std::vector<Linea> r;
    std::vector<Fila> filas = diario();
    // Only MULTI is compared, and the sort is stable, so the records of one entry keep the order
    // in which diario() gives them. The main entry, with a blank, sorts before "1", "2" and so on.
    std::stable_sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) { return a.multi < b.multi; });
    for (const Fila& f : filas)
      if (f.tipo == tipo && f.numero == numero) r.push_back({f.multi, f.cuenta, f.importe});
    return r;
  }
  // Runs the journal's own check over the entries (17) and their texts (18) and expects no
  // findings; tests call it after posting.
  void sinHallazgos() { EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)), IsEmpty()); }

  // Appends an issued invoice and leaves it as the current record, which is the one UNAEMITIDA
  // posts. VAT and adjustment lines go to other tables, so they can be added afterwards without
  // moving it.
  void emitida(double numero, double total, const std::string& cliente = "4300001",
               const std::string& ingreso = "7000001") {
    std::shared_ptr<FEMITIDAS> e = GSERVIDORES->N<FEMITIDAS>(4);
    e->APPEND();
    e->NUMERO(numero);
    e->CNUMERO(numero);
    e->FECHA(fecha(10, 3, 2024));
    e->CLIENTE(1);
    e->CLCUENTA(cliente);
    e->TOCUENTA(ingreso);
    e->TOTAL(total);
  }
  // The received counterpart in table 14, posted by UNARECIBIDA: supplier 4000001 against expense
  // 6000001.
  void recibida(double numero, double total) {
    std::shared_ptr<FRECIBIDAS> r = GSERVIDORES->N<FRECIBIDAS>(14);
    r->APPEND();
    r->NUMERO(numero);
    r->CNUMERO(numero);
    r->FECHA(fecha(11, 3, 2024));
    r->PROVEEDOR(1);
    r->PRCUENTA("4000001");
    r->TOCUENTA("6000001");
    r->TOTAL(total);
  }
  // Mind the letters: VAT lines of issued invoices have kind "R" and those of received ones "S",
  // while the journal calls the same documents "E" and "R".
  void iva(const std::string& tipo, double factura, double cuota, double recargo, const std::string& nodedu) {
    std::shared_ptr<FERIVA> t = GSERVIDORES->N<FERIVA>(22);
    t->APPEND();
    t->TIPO(tipo);
    t->FACTURA(factura);
    t->IVA_CTA("4770001");
    t->IVA_TOTAL(cuota);
    t->RE_CTA("4770002");
    t->RE_TOTAL(recargo);
    t->NODEDU(nodedu);
  }
  // Makes an invoice current again by number, in order 1, before it is posted a second time. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  void enEmitida(double numero) {
    std::shared_ptr<JSERVER> e = GSERVIDORES->N(4, Value(1));
    ASSERT_TRUE(e->SEEK(Value(numero)));
  }
};

TEST_F(RegeneraAsientosTest, ExtraGivesOneEntryWithTheExtrasKindAndCode) {
  extra(3, fecha(5, 4, 2024), {{"4300001", "D", 100}, {"7000001", "H", 80}, {"4770001", "H", 20}}, "M", "007");
  REGENERAASIENTOS r;
  r.UNEXTRA();
  EXPECT_THAT(documento("X", 3), ElementsAre(Linea{" ", "", 0}, Linea{" ", "4300001", 100},
                                             Linea{" ", "7000001", -80}, Linea{" ", "4770001", -20}));
  // The loop covers the heading as well as the lines. The origin key is the kind followed by the
  // code: "M" and "007" give "M007".
  for (const Fila& f : diario()) {
    EXPECT_EQ(f.tpasiento, "M");
    EXPECT_EQ(f.claveOri, "M007");
    EXPECT_EQ(f.fecha, fecha(5, 4, 2024));
  }
  sinHallazgos();
}

TEST_F(RegeneraAsientosTest, LineWhoseDhIsNeitherDNorHIsADebit) {
  // The side "x" must post as +10, just as "D" would; only then does the entry balance with the
  // -10 of the "H" line.
  extra(1, fecha(5, 4, 2024), {{"4300001", "x", 10}, {"7000001", "H", 10}});
  REGENERAASIENTOS r;
  r.UNEXTRA();
  EXPECT_THAT(documento("X", 1), ElementsAre(Linea{" ", "", 0}, Linea{" ", "4300001", 10}, Linea{" ", "7000001", -10}));
}

TEST_F(RegeneraAsientosTest, RepostingAnExtraGrowsNothing) {
  extra(1, fecha(5, 4, 2024), {{"4300001", "D", 10}, {"7000001", "H", 10}});
  REGENERAASIENTOS r;
  r.UNEXTRA();
  // The count after the first posting is the baseline: two further postings must reuse those
  // records, not add new ones. The entry itself stays at its heading and two lines.
  const long n = registrosDiario();
  r.UNEXTRA();
  r.UNEXTRA();
  EXPECT_EQ(registrosDiario(), n);
  EXPECT_EQ(diario().size(), 3u);
}

// One invoice with a single VAT line. The flag emitida selects the table, the kind letter of the
// VAT line and the builder's method; esperado is the whole document in journal order.
struct CasoFactura {
  const char* nombre;
  bool emitida;
  double cuota, recargo;
  const char* nodedu;
  std::vector<Linea> esperado;
};

TEST_F(RegeneraAsientosTest, InvoicesPostTheirBaseAndVatLines) {
  // The party always gets the full 121, and the other side gets what the posted VAT leaves: 121 -
  // 21 = 100, or 121 - 21 - 5.2 = 94.8 with surcharge. Only a capital "S" marks the VAT as not
  // deductible; then no VAT line is written and the base is the whole 121. Zero amounts give no
  // line either. Received invoices carry the opposite signs.
  const std::vector<CasoFactura> casos{
      {"issued", true, 21, 0, "N", {{" ", "", 0}, {" ", "4300001", 121}, {" ", "7000001", -100}, {" ", "4770001", -21}}},
      {"issued, not deductible", true, 21, 0, "S", {{" ", "", 0}, {" ", "4300001", 121}, {" ", "7000001", -121}}},
      {"issued, VAT and surcharge",
       true,
       21,
       5.2,
       "N",
       {{" ", "", 0}, {" ", "4300001", 121}, {" ", "7000001", -94.8}, {" ", "4770001", -21}, {" ", "4770002", -5.2}}},
      {"issued, both zero", true, 0, 0, "N", {{" ", "", 0}, {" ", "4300001", 121}, {" ", "7000001", -121}}},
      {"received", false, 21, 0, "N", {{" ", "", 0}, {" ", "6000001", 100}, {" ", "4000001", -121}, {" ", "4770001", 21}}},
      {"received, lower-case s deducts", false, 21, 0, "s",
       {{" ", "", 0}, {" ", "6000001", 100}, {" ", "4000001", -121}, {" ", "4770001", 21}}},
  };
  double numero = 0;
  for (const CasoFactura& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case takes a new number, so the invoices don't mix and all of them are still in the
    // journal for the final check.
    ++numero;
    REGENERAASIENTOS r;
    if (c.emitida) {
      emitida(numero, 121);
      iva("R", numero, c.cuota, c.recargo, c.nodedu);
      r.UNAEMITIDA();
    } else {
      recibida(numero, 121);
      iva("S", numero, c.cuota, c.recargo, c.nodedu);
      r.UNARECIBIDA();
    }
    EXPECT_EQ(documento(c.emitida ? "E" : "R", numero), c.esperado);
  }
  sinHallazgos();
}

// The VAT line hands over its account as stored (12 characters), the
// adjustment line in the company's length: still one line per account.
TEST_F(RegeneraAsientosTest, VatAccountAlsoPostedByAnAdjustmentIsOneLine) {
  emitida(3, 121);
  iva("R", 3, 21, 0, "N");
  // The adjustment of 1 comes off the customer, 121 - 1 = 120, and joins the VAT already on that
  // account, -21 + 1 = -20. If the two forms of the account were not matched, there would be two
  // lines, -21 and 1.
  ajuste("E", 3, "4770001", 1, "C", "N", "N");
  REGENERAASIENTOS r;
  r.UNAEMITIDA();
  EXPECT_THAT(documento("E", 3), ElementsAre(Linea{" ", "", 0}, Linea{" ", "4300001", 120},
                                             Linea{" ", "7000001", -100}, Linea{" ", "4770001", -20}));
  sinHallazgos();
}

TEST_F(RegeneraAsientosTest, AdjustmentLinesOpenFurtherEntriesAndRemovedOnesGo) {
  // The letter after the amount picks the account that balances the adjustment, "C" the customer
  // and "I" the income; the next one, "S", gives it an entry of its own. So 150 lowers the
  // customer to 850 within the main entry, while 300 and 20 each get a heading and two lines.
  emitida(8, 1000);
  ajuste("E", 8, "4730001", 150, "C", "N", "N");   // entry " ": off the customer
  ajuste("E", 8, "5720001", 300, "C", "S", "N");   // entry "1"
  ajuste("E", 8, "6260001", 20, "I", "S", "N");    // entry "2"
  {
    REGENERAASIENTOS r;
    r.UNAEMITIDA();
  }
  EXPECT_THAT(documento("E", 8),
              ElementsAre(Linea{" ", "", 0}, Linea{" ", "4300001", 850}, Linea{" ", "7000001", -1000},
                          Linea{" ", "4730001", 150}, Linea{"1", "", 0}, Linea{"1", "4300001", -300},
                          Linea{"1", "5720001", 300}, Linea{"2", "", 0}, Linea{"2", "7000001", -20},
                          Linea{"2", "6260001", 20}));
  sinHallazgos();

  // The third line goes: only " " and "1" stay, with no text of "2".
  {
    std::shared_ptr<FAJUSTES> a = GSERVIDORES->N<FAJUSTES>(27);
    a->GOTO(3);
    a->BORRAREGISTRO();
    // A text is planted for entry "2", so that the re-post has one to remove together with the
    // entry.
    std::shared_ptr<FDIARIOTXT> x = GSERVIDORES->N<FDIARIOTXT>(18);
    x->APPEND();
    x->TIPO("E");
    x->NUMERO(8);
    x->MULTI("2");
    x->TEXTO("Texto del 2");
  }
  enEmitida(8);
  REGENERAASIENTOS r;
  r.UNAEMITIDA();
  std::vector<std::string> multis;
  for (const Linea& l : documento("E", 8)) multis.push_back(l.multi);
  // Four records of the main entry (heading, customer, income, 4730001) and three of entry "1".
  EXPECT_THAT(multis, ElementsAre(" ", " ", " ", " ", "1", "1", "1"));
  EXPECT_THAT(textos(), IsEmpty());
  sinHallazgos();
}

// The main entry's records hold nothing (its amounts cancel) while a
// further entry has records: a re-post without adjustments leaves nothing.
TEST_F(RegeneraAsientosTest, MainEntryWithoutRecordsDoesNotKeepOldFurtherEntries) {
  // Customer and income are the same account and the total is 0, so the main entry nets to nothing
  // and not even its heading is written.
  emitida(9, 0, "4300001", "4300001");
  ajuste("E", 9, "5720001", 30, "C", "S", "N");
  {
    REGENERAASIENTOS r;
    r.UNAEMITIDA();
  }
  std::vector<std::string> multis;
  for (const Linea& l : documento("E", 9)) multis.push_back(l.multi);
  // Heading, customer and bank of the further entry. With no main entry beside them, a re-post
  // can't rely on finding the main one to know that old records exist.
  EXPECT_THAT(multis, ElementsAre("1", "1", "1"));
  GSERVIDORES->N<FAJUSTES>(27)->GOTO(1);
  GSERVIDORES->N<FAJUSTES>(27)->BORRAREGISTRO();
  enEmitida(9);
  REGENERAASIENTOS r;
  r.UNAEMITIDA();
  EXPECT_THAT(documento("E", 9), IsEmpty());
}

TEST_F(RegeneraAsientosTest, MoreThanTenEntriesIsRefusedBeforeWriting) {
  emitida(4, 100);
  // Each adjustment opens its own entry, so ten of them and the main entry make eleven, one above
  // the limit.
  for (int i = 0; i < 10; ++i) ajuste("E", 4, "5720001", 1, "C", "S", "N");
  REGENERAASIENTOS r;
  try {
    r.UNAEMITIDA();
    ADD_FAILURE() << "no Error";
  } catch (const Error& e) {
    EXPECT_NE(e.DESCRIPTION.find("E 4"), std::string::npos) << e.DESCRIPTION;
  }
  // The limit has to be checked before the first write: a refused invoice must not leave part of
  // its entries behind.
  EXPECT_THAT(diario(), IsEmpty());
}

// One invoice that needs eleven entries neither stops the rebuild of the
// others nor goes unsaid: every one left out is named at the end.
TEST_F(RegeneraAsientosTest, RebuildOfAllInvoicesGoesPastARefusedOneAndNamesEach) {
  // Both passes share one journal; the invoices of the first stay there while the second runs,
  // told apart by their kind letter.
  for (const bool emitidas : {true, false}) {
    SCOPED_TRACE(emitidas ? "issued" : "received");
    const std::string tipo = emitidas ? "E" : "R";
    for (double n = 1; n <= 4; ++n) {
      if (emitidas)
        emitida(n, 100);
      else
        recibida(n, 100);
    }
    // Invoice 2 needs 10 + 1 = 11 entries and invoice 4 needs 11 + 1 = 12. Invoices 1 and 3 stand
    // before and after a refused one, so they show that the rebuild continues.
    for (int i = 0; i < 10; ++i) ajuste(tipo, 2, "5720001", 1, emitidas ? "C" : "P", "S", "N");
    for (int i = 0; i < 11; ++i) ajuste(tipo, 4, "5720001", 1, emitidas ? "C" : "P", "S", "N");
    ui::ScriptedUi ui;
    MENSESPERA(nullptr, "", false, 0);
    REGENERAASIENTOS r;
    if (emitidas)
      r.TODOSEMITIDAS();
    else
      r.TODOSRECIBIDAS();
    FINMENSESPERA();
    const std::string fechaTexto = DToC(emitidas ? fecha(10, 3, 2024) : fecha(11, 3, 2024));
    EXPECT_THAT(r.REHUSADAS(), ElementsAre(tipo + " 2 del " + fechaTexto + ": 11 asientos",
                                           tipo + " 4 del " + fechaTexto + ": 12 asientos"));
    // All refusals come in a single message at the end, one line per invoice, not one message
    // each.
    EXPECT_THAT(ui.texts(ui::MessageKind::Error),
                ElementsAre("No se han contabilizado estas facturas: necesitarían más de diez asientos y el diario "
                            "admite diez por documento.\r\n" +
                            tipo + " 2 del " + fechaTexto + ": 11 asientos\r\n" + tipo + " 4 del " + fechaTexto +
                            ": 12 asientos"));
    EXPECT_EQ(documento(tipo, 1).size(), 3u);
    EXPECT_THAT(documento(tipo, 2), IsEmpty());
    EXPECT_EQ(documento(tipo, 3).size(), 3u);
    EXPECT_THAT(documento(tipo, 4), IsEmpty());
  }
  sinHallazgos();
}

TEST_F(RegeneraAsientosTest, UnchangedRebuildKeepsTheMainEntrysNumbers) {
  emitida(2, 121);
  iva("R", 2, 21, 0, "N");
  ajuste("E", 2, "5720001", 10, "C", "S", "N");
  {
    REGENERAASIENTOS r;
    r.UNAEMITIDA();
  }
  std::shared_ptr<FDIARIO> d = GSERVIDORES->N<FDIARIO>(17);
  // Numbers the entries by hand, 5 for the main one and 6 for the further one, to see what a
  // re-post keeps.
  for (d->GOTOP(); !d->EOF_(); d->SKIP()) d->ASIENTO(d->MULTI() == " " ? 5 : 6);
  enEmitida(2);
  REGENERAASIENTOS r;
  r.UNAEMITIDA();
  // Only the main entry keeps its number; the further entry is written again with 0, even though
  // nothing in the invoice changed.
  for (const Fila& f : diario()) EXPECT_EQ(f.asiento, f.multi == " " ? 5 : 0) << f.multi << f.cuenta;
}

class TextosRepost : public RegeneraAsientosTest, public ::testing::WithParamInterface<int> {};

// Texts stored with the account's 12 characters are matched to the written
// records of an account read back at the account length.
TEST_P(TextosRepost, TextsSurviveARepost) {
  // The account length must be set before any account is built or stored, since the extra and its
  // journal records depend on it.
  GDIGITOSCUENTA = static_cast<std::int16_t>(GetParam());
  // With length 7 the code stays "4300001"; with 12 it is filled with zeros to "430000100000".
  const std::string cliente = PadR("4300001", static_cast<long>(GetParam()), U'0');
  extra(6, fecha(1, 6, 2024), {{cliente, "D", 50}, {"7000001", "H", 50}});
  REGENERAASIENTOS r;
  r.UNEXTRA();
  {
    // The text with an empty account belongs to the heading, the other one to the customer's line.
    Array txt{EmpresaPrueba::textoNuevo("", "Concepto", "DOC-6", "nota"), EmpresaPrueba::textoNuevo(cliente, "Del cliente")};
    // The old entry is read first, because GRABA is handed what ADIAANTIGUOS gives from that
    // reading.
    r.LEEANTIGUO("X", 6);
    std::vector<APUNTECONTABLE> a{{cliente, 50}, {PadR("7000001", static_cast<long>(GetParam()), U'0'), -50}};
    r.GRABA("X", 6, fecha(1, 6, 2024), "M", "M001", a, txt, r.ADIAANTIGUOS());
  }
  ASSERT_EQ(textos().size(), 2u);
  const std::vector<Texto> antes = textos();
  // Makes extra 6 current again, as UNEXTRA posts the record under the cursor.
  GSERVIDORES->N(7, Value(1))->SEEK(Value(6));
  r.UNEXTRA();
  const std::vector<Texto> despues = textos();
  ASSERT_EQ(despues.size(), 2u);
  EXPECT_EQ(despues[0].texto, "Concepto");
  EXPECT_EQ(despues[0].docu, "DOC-6");
  EXPECT_EQ(despues[0].notas, "nota");
  EXPECT_EQ(despues[1].texto, "Del cliente");
  // The same record number shows that the text was kept in place, not deleted and added again.
  EXPECT_EQ(despues[0].recno, antes[0].recno);
  sinHallazgos();
}
// 7 is the length of the codes as written in these tests, 12 the full width of the account field.
INSTANTIATE_TEST_SUITE_P(LongitudCuenta, TextosRepost, ::testing::Values(7, 12));

TEST_F(RegeneraAsientosTest, TodosExtrasPostsEveryExtraUnderTheProgressWindow) {
  ui::ScriptedUi ui;
  extra(1, fecha(2, 1, 2024), {{"4300001", "D", 10}, {"7000001", "H", 10}});
  extra(2, fecha(1, 1, 2024), {{"4300002", "D", 20}, {"7000001", "H", 20}});
  MENSESPERA(nullptr, "", false, 0);
  REGENERAASIENTOS r;
  r.TODOSEXTRAS();
  // The progress is read before FINMENSESPERA closes the window; the total is the number of
  // extras.
  EXPECT_EQ(ui.progress().text, "Procesando Extras ...");
  EXPECT_EQ(ui.progress().total, 2);
  FINMENSESPERA();
  EXPECT_EQ(documento("X", 1).size(), 3u);
  EXPECT_EQ(documento("X", 2).size(), 3u);
  sinHallazgos();
}

}  // namespace
}  // namespace pruebadiario
