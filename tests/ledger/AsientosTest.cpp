// The entry writer: merging of postings, positional reuse of old records,
// texts by account, deletion of what is left, closing, and a failing write
// taken back whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DiarioPrueba.h"
#include "ledger/Asientos.h"
#include "ledger/ComprobacionDiario.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace pruebadiario {
namespace {

struct Apunte {
  std::string cuenta;
  double importe;
  bool operator==(const Apunte&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Apunte& a) { return os << "{" << a.cuenta << ", " << a.importe << "}"; }

std::vector<APUNTECONTABLE> apuntes(const std::vector<Apunte>& a) {
  std::vector<APUNTECONTABLE> r;
  for (const Apunte& x : a) r.push_back({x.cuenta, x.importe});
  return r;
}
std::vector<Apunte> comoApuntes(const std::vector<APUNTECONTABLE>& a) {
  std::vector<Apunte> r;
  for (const APUNTECONTABLE& x : a) r.push_back({x.cuenta, x.importe});
  return r;
}
std::vector<Apunte> lineas(const ASIENTOS& w) {
  std::vector<Apunte> r;
  for (const LINEAASIENTO& l : w.AAPUNTES()) r.push_back({l.cuenta, l.importe});
  return r;
}
// The journal as {account, amount} in natural order.
std::vector<Apunte> asiento(const std::vector<Fila>& filas) {
  std::vector<Apunte> r;
  for (const Fila& f : filas) r.push_back({f.cuenta, f.importe});
  return r;
}
// Old records as GRABA takes them: record arrays whose element 1 is the number.
Array antiguos(std::initializer_list<long> recnos) {
  Array r;
  for (long n : recnos) r.add(Array{Value(n)});
  return r;
}

class AsientosTest : public EmpresaPrueba {};

struct CasoReduce {
  const char* nombre;
  std::vector<Apunte> entrada;
  std::vector<Apunte> lineas;
  std::vector<Apunte> lista;  // the caller's list afterwards
};

TEST_F(AsientosTest, ReduceMergesEachAccountIntoItsFirstNonZeroPosting) {
  const std::vector<CasoReduce> casos{
      {"merge", {{"a", 100}, {"b", -60}, {"a", -40}, {"b", 0}}, {{"a", 60}, {"b", -60}}, {{"a", 60}, {"b", -60}, {"a", 0}, {"b", 0}}},
      {"leading zero skipped", {{"a", 0}, {"a", 30}, {"a", 20}}, {{"a", 50}}, {{"a", 0}, {"a", 50}, {"a", 0}}},
      {"cancelling", {{"a", 50}, {"a", -50}}, {}, {{"a", 0}, {"a", 0}}},
      {"all zero", {{"a", 0}, {"b", 0}}, {}, {{"a", 0}, {"b", 0}}},
      {"empty", {}, {}, {}},
      // The journal holds an account in the company's length (7 here): a
      // code as stored (filled to 12) or longer is the same account.
      {"accounts compare in the company's length",
       {{"4770001", 10}, {"4770001     ", 5}, {"47700019", 1}, {"430 ", 2}, {"430", 3}},
       {{"4770001", 16}, {"430", 5}},
       {{"4770001", 16}, {"4770001     ", 0}, {"47700019", 0}, {"430 ", 5}, {"430", 0}}},
      {"leading blanks count", {{" 430", 1}, {"430", 2}}, {{" 430", 1}, {"430", 2}}, {{" 430", 1}, {"430", 2}}},
      {"single", {{"a", 7}}, {{"a", 7}}, {{"a", 7}}},
  };
  ASIENTOS w;
  for (const CasoReduce& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::vector<APUNTECONTABLE> lista = apuntes(c.entrada);
    w.REDUCEAPUNTES(lista);
    EXPECT_EQ(lineas(w), c.lineas);
    EXPECT_EQ(comoApuntes(lista), c.lista);
  }
}

// 0.1 + 0.2 - 0.3 is not 0 in binary: it must not leave a line of 0.00.
TEST_F(AsientosTest, SumThatCancelsButForBinaryResidueGivesNoLine) {
  ASIENTOS w;
  std::vector<APUNTECONTABLE> lista = apuntes({{"a", 0.1}, {"a", 0.2}, {"a", -0.3}, {"b", 1}});
  w.REDUCEAPUNTES(lista);
  EXPECT_EQ(lineas(w), (std::vector<Apunte>{{"b", 1}}));
}

TEST_F(AsientosTest, GrabaWritesHeaderThenLinesWithTheEntryKey) {
  ASIENTOS w;
  std::vector<APUNTECONTABLE> lista = apuntes({{"4300001", 100}, {"7000001", -60}, {"4300001", -40}, {"7000001", 0}});
  w.GRABA("X", 15, fecha(3, 2, 2024), "M", "M001", lista, Array{}, Array{});
  const std::vector<Fila> d = diario();
  EXPECT_EQ(asiento(d), (std::vector<Apunte>{{"", 0}, {"4300001", 60}, {"7000001", -60}}));
  for (const Fila& f : d) {
    EXPECT_EQ(f.tipo, "X");
    EXPECT_EQ(f.numero, 15);
    EXPECT_EQ(f.multi, " ");  // the default sub-entry code
    EXPECT_EQ(f.fecha, fecha(3, 2, 2024));
    EXPECT_EQ(f.tpasiento, "M");
    EXPECT_EQ(f.claveOri, "M001");
    EXPECT_EQ(f.asiento, 0);
  }
  ASSERT_EQ(w.AAPUNTES().size(), 3u);
  EXPECT_EQ(w.AAPUNTES()[0].cuenta, "       ");
  EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)), IsEmpty());
}

// The journal's IMPORTE is N 14.2: a merged credit reaches only
// -9,999,999,999.99. A posting past it is refused naming the entry, and
// the entry it would replace stays as it was (no asterisks).
TEST_F(AsientosTest, APostingTooWideForTheJournalIsRefusedBeforeTheEntryIsTouched) {
  ASIENTOS w;
  std::vector<APUNTECONTABLE> buena = apuntes({{"4300001", 9999999999.99}, {"7000001", -9999999999.99}});
  w.GRABA("X", 15, fecha(3, 2, 2024), "M", "M001", buena, Array{}, Array{});
  const std::vector<Fila> antes = diario();
  ASSERT_EQ(asiento(antes), (std::vector<Apunte>{{"", 0}, {"4300001", 9999999999.99}, {"7000001", -9999999999.99}}));
  std::vector<APUNTECONTABLE> mala =
      apuntes({{"4300001", 12000000000.0}, {"7000001", -6000000000.0}, {"7000001", -6000000000.0}});
  Array viejos;
  for (const Fila& f : antes) viejos.add(Array{Value(f.recno)});
  try {
    w.GRABA("X", 15, fecha(3, 2, 2024), "M", "M001", mala, Array{}, viejos);
    ADD_FAILURE() << "posted";
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_DATAWIDTH);
    EXPECT_EQ(e.DESCRIPTION,
              "El asiento X 15 llevaría a la cuenta 7000001 un apunte de -12000000000.00 que no cabe en el diario");
  }
  EXPECT_EQ(asiento(diario()), asiento(antes));
  EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)), IsEmpty());
}

TEST_F(AsientosTest, NothingToPostDeletesEveryOldRecordAndText) {
  ASIENTOS w;
  std::vector<APUNTECONTABLE> lista = apuntes({{"a", 10}, {"b", -10}});
  Array txt{textoNuevo("", "Concepto")};
  w.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", lista, txt, Array{});
  ASSERT_EQ(diario().size(), 3u);
  ASSERT_EQ(textos().size(), 1u);

  for (const std::vector<Apunte>& nada : {std::vector<Apunte>{}, std::vector<Apunte>{{"a", 0}, {"b", 0}}}) {
    std::vector<APUNTECONTABLE> vacia = apuntes(nada);
    Array viejos;
    for (const Fila& f : diario()) viejos.add(Array{Value(f.recno)});
    Array viejosTxt;
    for (const Texto& t : textos())
      viejosTxt.add(Array{Value(t.recno), Value("X"), Value(1), Value(""), Value(""), Value(""), Value(" "), Value(""),
                          Value(""), Value("")});
    w.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", vacia, viejosTxt, viejos);
    EXPECT_THAT(diario(), IsEmpty());
    EXPECT_THAT(textos(), IsEmpty());
    for (const Value& v : viejos.items()) EXPECT_EQ(v.asArray().at(1).toNumber(), 0);
  }
}

TEST_F(AsientosTest, OldRecordsAreReusedByPositionAndTheRestDeleted) {
  ASIENTOS w;
  std::vector<APUNTECONTABLE> tres = apuntes({{"a", 10}, {"b", -10}});
  w.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", tres, Array{}, Array{});
  // A renumbering put 7 in ASIENTO.
  std::shared_ptr<FDIARIO> d = GSERVIDORES->N<FDIARIO>(17);
  for (long r = 1; r <= 3; ++r) {
    d->GOTO(r);
    d->ASIENTO(7);
  }

  Array viejos = antiguos({1, 2, 3});
  std::vector<APUNTECONTABLE> una = apuntes({{"c", 5}});
  w.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", una, Array{}, viejos);
  std::vector<Fila> f = diario();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].recno, 1);
  EXPECT_EQ(f[0].cuenta, "");
  EXPECT_EQ(f[1].recno, 2);
  EXPECT_EQ(f[1].cuenta, "c");
  EXPECT_EQ(f[1].asiento, 7);  // kept on reuse
  for (const Value& v : viejos.items()) EXPECT_EQ(v.asArray().at(1).toNumber(), 0);

  // One old record: the header takes it, the line is appended with 0.
  Array uno = antiguos({1});
  std::vector<APUNTECONTABLE> otra = apuntes({{"e", 3}});
  w.GRABA("X", 2, fecha(1, 1, 2024), "M", "M001", otra, Array{}, uno);
  f = diario();
  ASSERT_EQ(f.size(), 3u);  // record 2 of entry 1, and the two of entry 2
  EXPECT_EQ(f[0].recno, 1);
  EXPECT_EQ(f[0].numero, 2);
  EXPECT_EQ(f[0].asiento, 7);
  EXPECT_EQ(f[2].cuenta, "e");
  EXPECT_GT(f[2].recno, 3);
  EXPECT_EQ(f[2].asiento, 0);
}

// An old record whose number is 0 names no record: GRABA appends instead
// of going anywhere, and a list it already used is not reused again.
TEST_F(AsientosTest, OldRecordNumberedZeroNamesNoRecord) {
  ASIENTOS w;
  std::vector<APUNTECONTABLE> lista = apuntes({{"a", 10}, {"b", -10}});
  Array usados = antiguos({0, 0, 0});
  w.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", lista, Array{}, usados);
  EXPECT_EQ(registrosDiario(), 3);
  EXPECT_EQ(asiento(diario()), (std::vector<Apunte>{{"", 0}, {"a", 10}, {"b", -10}}));
}

TEST_F(AsientosTest, TextsGoToTheRecordOfTheirAccountOnce) {
  ASIENTOS w;
  std::vector<APUNTECONTABLE> lista = apuntes({{"4300001", 10}, {"7000001", -10}});
  Array txt{textoNuevo("", "Factura", "F-1", "notas"), textoNuevo("7000001", "Ventas"), textoNuevo("999", "Nadie")};
  w.GRABA("E", 4, fecha(1, 1, 2024), "M", "   1", lista, txt, Array{}, "2");
  const std::vector<Texto> t = textos();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].cuenta, "");
  EXPECT_EQ(t[0].texto, "Factura");
  EXPECT_EQ(t[0].docu, "F-1");
  EXPECT_EQ(t[0].notas, "notas");
  EXPECT_EQ(t[0].multi, "2");
  EXPECT_EQ(t[1].cuenta, "7000001");
  EXPECT_EQ(t[1].texto, "Ventas");
  EXPECT_EQ(txt.at(1).asArray().at(1).toNumber(), 0);
  EXPECT_EQ(txt.at(3).asArray().at(1).toNumber(), 0);  // matched nothing: not written
}

TEST_F(AsientosTest, AfterCierraTheRegistryHandsOutFreshInstances) {
  auto w = std::make_unique<ASIENTOS>();
  std::shared_ptr<JSERVER> antes = GSERVIDORES->N(17);
  w->CIERRA();
  EXPECT_FALSE(antes->isOpen());
  std::shared_ptr<JSERVER> despues = GSERVIDORES->N(17);
  EXPECT_NE(antes, despues);
  EXPECT_TRUE(despues->isOpen());
  std::vector<APUNTECONTABLE> lista = apuntes({{"a", 1}});
  EXPECT_THROW(w->GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", lista, Array{}, Array{}), Error);
  // A new writer works on the fresh instances.
  ASIENTOS otro;
  otro.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", lista, Array{}, Array{});
  EXPECT_EQ(diario().size(), 2u);
}

TEST_F(AsientosTest, TwoWritersOnTheSameTablesShareOneCommit) {
  ASIENTOS a;
  ASIENTOS b;
  std::vector<APUNTECONTABLE> uno = apuntes({{"a", 1}, {"b", -1}});
  std::vector<APUNTECONTABLE> dos = apuntes({{"a", 2}, {"b", -2}});
  a.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", uno, Array{}, Array{});
  b.GRABA("X", 2, fecha(1, 1, 2024), "M", "M001", dos, Array{}, Array{});
  EXPECT_EQ(diario().size(), 6u);
}

// A write that fails half-way (an old record that does not exist, after
// the header was already written over another) takes the whole posting back.
TEST_F(AsientosTest, FailingPostingLeavesTheJournalAsBefore) {
  ASIENTOS w;
  std::vector<APUNTECONTABLE> lista = apuntes({{"a", 10}, {"b", -10}});
  Array txt{textoNuevo("", "Primero")};
  w.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", lista, txt, Array{});
  const std::vector<Fila> antes = diario();
  const std::vector<Texto> antesTxt = textos();

  Array viejos = antiguos({1, 999});
  Array txt2{Array{Value(1), Value("X"), Value(1), Value(""), Value("Otro"), Value(""), Value(" "), Value(""), Value(""),
                   Value("")}};
  lista = apuntes({{"c", 5}, {"d", -5}});
  EXPECT_THROW(w.GRABA("X", 1, fecha(2, 2, 2024), "A", "A002", lista, txt2, viejos), Error);
  const std::vector<Fila> despues = diario();
  ASSERT_EQ(despues.size(), antes.size());
  for (std::size_t i = 0; i < antes.size(); ++i) {
    EXPECT_EQ(despues[i].cuenta, antes[i].cuenta);
    EXPECT_EQ(despues[i].fecha, antes[i].fecha);
    EXPECT_EQ(despues[i].claveOri, antes[i].claveOri);
  }
  ASSERT_EQ(textos().size(), 1u);
  EXPECT_EQ(textos()[0].texto, "Primero");
  // The writer goes on.
  lista = apuntes({{"c", 5}, {"d", -5}});
  w.GRABA("X", 2, fecha(2, 2, 2024), "M", "M001", lista, Array{}, Array{});
  EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)), IsEmpty());
}

// The journal import's Extra joins the posting's commits: a posting that
// fails takes back the Extra written for it, one that succeeds keeps both.
TEST_F(AsientosTest, JoinedTableGoesBackWithAFailingPosting) {
  ASIENTOS w;
  std::shared_ptr<FEXTRAS> e = GSERVIDORES->N<FEXTRAS>(7);
  w.UNEALGRUPO(e);
  w.UNEALGRUPO(e);  // once is enough
  e->APPEND();
  e->NUMERO(1);
  std::vector<APUNTECONTABLE> lista = apuntes({{"a", 10}, {"b", -10}});
  w.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", lista, Array{}, Array{});
  e->APPEND();
  e->NUMERO(2);
  lista = apuntes({{"a", 10}, {"b", -10}});
  EXPECT_THROW(w.GRABA("X", 2, fecha(1, 1, 2024), "M", "M001", lista, Array{}, antiguos({999})), Error);
  EXPECT_EQ(e->RECCOUNT(), 1);
  EXPECT_EQ(diario().size(), 3u);
  GSERVIDORES->CERRAR();
  EXPECT_EQ(GSERVIDORES->N(7)->RECCOUNT(), 1);
}

// The disk fails while the posting commits: after reopening, the journal
// is the last commit's.
TEST_F(AsientosTest, DiskFailureDuringTheCommitLeavesTheLastCommit) {
  {
    ASIENTOS w;
    std::vector<APUNTECONTABLE> lista = apuntes({{"a", 10}, {"b", -10}});
    w.GRABA("X", 1, fecha(1, 1, 2024), "M", "M001", lista, Array{}, Array{});
  }
  os::FaultyFileSystem fs;
  {
    os::UseFileSystem usa(fs);
    GSERVIDORES->CERRAR();
    ASIENTOS w;
    fs.fail(os::FaultyFileSystem::Op::Sync, 2, EIO);
    std::vector<APUNTECONTABLE> lista = apuntes({{"c", 20}, {"d", -20}});
    Array txt{textoNuevo("", "Segundo")};
    EXPECT_THROW(w.GRABA("X", 2, fecha(1, 1, 2024), "M", "M001", lista, txt, Array{}), Error);
    GSERVIDORES->CERRAR();
  }
  EXPECT_EQ(asiento(diario()), (std::vector<Apunte>{{"", 0}, {"a", 10}, {"b", -10}}));
  EXPECT_THAT(textos(), IsEmpty());
  EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)), IsEmpty());
}

}  // namespace
}  // namespace pruebadiario
