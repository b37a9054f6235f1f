/*
 * Runs the import of accounting entries from a source journal and subaccount file into a company's
 * tables, then reads those tables back. A test writes the source files, sets the answers in sel
 * and calls importa(), which hands the import a factory for EscritorPrueba. That writer commits
 * through a GrupoImportacion and leaves in posteados the number and balance of each entry it
 * posts. The checks then compare the entries, lines, accounts, messages and counts with what the
 * source should give. Refused imports must leave the tables as they were.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "EmpresaTransfer.h"
#include "core/Parametros.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "transfer/EscritorAsientos.h"
#include "transfer/Importadores.h"

using namespace testtransfer;
using namespace testsupport;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

namespace {

// A writer without a journal: the joined tables commit per posting, and
// each posted Extra's number and signed total are recorded.
class EscritorPrueba : public EscritorAsientos {
 public:
  // The vector belongs to the fixture and is held here by reference, so the recorded postings can
  // still be read after the import has destroyed its writer.
  explicit EscritorPrueba(std::vector<std::pair<long, double>>& p) : posteados(p) {}
  // Tables gather here until the first enUnidad builds the group from the list, so the import has
  // to join them before it opens a unit.
  void UNEALGRUPO(const std::shared_ptr<JSERVER>& t) override { tablas.push_back(t); }
  // The group is created at the first unit, and the batch limits are passed to it only then. A
  // CONFIRMARCADA that came later would change the two fields but not the group already running.
  void enUnidad(const std::function<void()>& f) override {
    if (!grupo) {
      grupo = std::make_unique<GrupoImportacion>(tablas);
      grupo->porLotes(cada, cadaIntervalo);
    }
    grupo->unidad(f);
  }
  // Takes the number of the entry at the current FEXTRAS record and adds up the lines that carry
  // it, debits as positive and the rest as negative. An entry with 100 on D and 100 on H is
  // recorded with 0, so a total other than zero means an unbalanced posting.
  void UNEXTRA() override {
    auto extras = GSERVIDORES->N<FEXTRAS>(7);
    auto apuntes = GSERVIDORES->N<FEXAPUNTES>(5);
    const long n = std::lround(extras->NUMERO());
    double saldo = 0;
    // The scan moves the record pointer, so the position is kept here and restored after the loop
    // for whoever was using the table.
    const long recno = apuntes->RECNO();
    for (apuntes->GOTOP(); !apuntes->EOF_(); apuntes->SKIP())
      if (std::lround(apuntes->EXTRA()) == n) saldo += apuntes->DH() == "D" ? apuntes->IMPORTE() : -apuntes->IMPORTE();
    apuntes->GOTO(recno);
    posteados.emplace_back(n, saldo);
  }
  void CONFIRMARCADA(long postings, std::chrono::milliseconds intervalo) override {
    cada = postings;
    cadaIntervalo = intervalo;
  }
  // The group answers while it exists. After CIERRA has dropped it, the count comes from the copy
  // saved there.
  long CONFIRMADAS() const override { return grupo ? grupo->confirmadas() : confirmadas; }
  void CIERRA() override {
    if (grupo) {
      // Pending postings are confirmed before the count is copied, and the copy is made before the
      // group is reset. In another order the final batch would be missing from the count, or there
      // would be no group left to ask.
      grupo->confirmaPendientes();
      confirmadas = grupo->confirmadas();
    }
    grupo.reset();
    tablas.clear();
    cerrado = true;
  }
  std::vector<std::shared_ptr<JSERVER>> tablas;
  std::unique_ptr<GrupoImportacion> grupo;
  std::vector<std::pair<long, double>>& posteados;
  bool cerrado = false;
  // Without a call to CONFIRMARCADA the group gets batches of one posting and a zero interval.
  long cada = 1, confirmadas = 0;
  std::chrono::milliseconds cadaIntervalo{0};
};

// Stands in for the user's answers to the import's questions. An empty optional is a cancelled
// question, which ends the import without a message.
class EleccionesAsientos : public EleccionesGuion {
 public:
  // With 2 the entries are chosen by number, using rangoNumeros; with 1 they are chosen by date,
  // using rangoFechas.
  std::optional<int> que = 2;
  std::optional<std::pair<Date, Date>> rangoFechas;
  std::optional<std::pair<long, long>> rangoNumeros = std::make_pair(1L, 999999L);
  std::optional<int> queImportar() override { return que; }
  std::optional<std::pair<Date, Date>> fechas() override { return rangoFechas; }
  std::optional<std::pair<long, long>> numeros() override { return rangoNumeros; }
};

const Date kDiaImporta = Date::fromYmd(2024, 5, 10);

// One row of FEXAPUNTES as plain values. The numeric keys are rounded from double to long so they
// compare exactly, and ayuda loses its trailing padding.
struct Linea {
  long numero, extra;
  std::string cuenta, ayuda, dh;
  double importe;
};

class ImportaAsientos : public EmpresaTransfer {
 protected:
  // Clears the recorded postings first, so posteados describes the latest run only. The company's
  // tables are not cleared, and a test that imports twice sees the rows of both runs.
  ResultadoImportacion importa() {
    posteados.clear();
    return IMPORTARASIENTOSFENTORIX(opciones, sel, [this] { return std::make_unique<EscritorPrueba>(posteados); });
  }
  // Returns the rows in the order GOTOP and SKIP visit them. Tests depend on that order when they
  // index the result or take back() as the newest line.
  std::vector<Linea> lineas() {
    auto t = GSERVIDORES->N<FEXAPUNTES>(5, Value(1));
    std::vector<Linea> v;
    for (t->GOTOP(); !t->EOF_(); t->SKIP())
      v.push_back(
          {std::lround(t->NUMERO()), std::lround(t->EXTRA()), t->CUENTA(), RTrim(t->AYUDA()), t->DH(), t->IMPORTE()});
    return v;
  }
  // Each tuple holds NUMERO, CNUMERO, TIPO and the trimmed TEXTO, in that order.
  std::vector<std::tuple<long, long, std::string, std::string>> extras() {
    auto t = GSERVIDORES->N<FEXTRAS>(7, Value(1));
    std::vector<std::tuple<long, long, std::string, std::string>> v;
    for (t->GOTOP(); !t->EOF_(); t->SKIP())
      v.emplace_back(std::lround(t->NUMERO()), std::lround(t->CNUMERO()), t->TIPO(), RTrim(t->TEXTO()));
    return v;
  }
  // Writes both source files with the same account width. The subaccounts repeat 4300001 under a
  // second name, and the tests expect the first one, Peña Ibáñez, to win. The accented names also
  // check that text survives the trip through the source files.
  void fuente(const std::vector<ApunteOrigen>& diario, int ancho = 7) {
    escribeDiarioOrigen(fichero("pscon"), ancho, diario);
    escribeSubcuentas(fichero("pscue"), ancho,
                      {{"4300001", "Peña Ibáñez"},
                       {"7000000", "Ventas façade"},
                       {"5720000", "Caja nº 1 Müller"},
                       {"4300001", "repetida: no cuenta"}});
  }
  EleccionesAsientos sel;
  std::vector<std::pair<long, double>> posteados;
};

// Source entries 10 and 11 become company entries 1 and 2, because numbers come from the company
// and not from the source. The entry's text is the reference of its first row; the "x" of the
// second rows must not show up.
TEST_F(ImportaAsientos, DosAsientosConSusLineasYSuPosteo) {
  fuente({{"10", kDiaImporta, "Venta Ñ", "4300001", 100, "D"},
          {"10", kDiaImporta, "x", "7000000", 100, "H"},
          {"11", kDiaImporta, "Cobro", "5720000", 50, "D"},
          {"11", kDiaImporta, "x", "4300001", 50, "H"}});
  // Snapshot of the source folder, compared after the import to show that it is only read.
  const auto antes = contenidoCarpeta(origen.path());
  const ResultadoImportacion r = importa();
  EXPECT_TRUE(r.mensaje.empty()) << r.mensaje;
  EXPECT_EQ(r.unidades, 2);
  EXPECT_THAT(extras(), ElementsAre(std::make_tuple(1L, 1L, "M", "Venta Ñ"), std::make_tuple(2L, 2L, "M", "Cobro")));
  const auto l = lineas();
  ASSERT_EQ(l.size(), 4u);
  // Lines are numbered in one run across entries, 1 to 4 here, and do not restart with each entry.
  for (std::size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i].numero, static_cast<long>(i + 1));
  // The line's help text is the name of its subaccount, not the reference of the journal row.
  EXPECT_EQ(l[0].ayuda, "Peña Ibáñez");
  EXPECT_EQ(l[2].ayuda, "Caja nº 1 Müller");
  EXPECT_THAT(posteados, ElementsAre(Pair(1, 0.0), Pair(2, 0.0)));
  // Account 4300001 appears in both entries but is created once, with the name from the source.
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300001", "Peña Ibáñez"), Pair("5720000", "Caja nº 1 Müller"),
                                     Pair("7000000", "Ventas façade")));
  EXPECT_EQ(contenidoCarpeta(origen.path()), antes);
  // Again: new entries with new numbers.
  importa();
  EXPECT_EQ(extras().size(), 4u);
  EXPECT_EQ(lineas().back().numero, 8);
  EXPECT_EQ(cuentas().size(), 3u);
}

// When the two sides differ, the last line of the entry takes the amount that balances it. In
// entry 1, 100 D against 90 H turns the 90 into 100; in entry 2, 90 H against 80 D turns the 80
// into 90. The correction works for a last line on either side, and both postings total 0.
TEST_F(ImportaAsientos, CuadraLaUltimaLinea) {
  fuente({{"1", kDiaImporta, "a", "4300001", 100, "D"},
          {"1", kDiaImporta, "a", "7000000", 90, "h"},
          {"2", kDiaImporta, "b", "4300001", 90, "H"},
          {"2", kDiaImporta, "b", "7000000", 80, "D"}});
  importa();
  const auto l = lineas();
  ASSERT_EQ(l.size(), 4u);
  // The source row has a lower-case h, which is stored in upper case.
  EXPECT_EQ(l[1].dh, "H");
  EXPECT_EQ(l[1].importe, 100);
  EXPECT_EQ(l[3].dh, "D");
  EXPECT_EQ(l[3].importe, 90);
  EXPECT_THAT(posteados, ElementsAre(Pair(1, 0.0), Pair(2, 0.0)));
}

// Codes shorter than the company's seven digits are filled with zeros on the right: 572 becomes
// 5720000 and 430 becomes 4300000.
TEST_F(ImportaAsientos, CodigoCortoSeNormalizaComoEnLasOtrasImportaciones) {
  {
    auto c = GSERVIDORES->N<FCUENTAS>(3);
    c->APPEND();
    c->CUENTA("5720000");
    c->TEXTO("Caja existente");
    c->COMMIT();
  }
  fuente({{"1", kDiaImporta, "a", "572", 10, "D"},
          {"1", kDiaImporta, "a", "430", 10, "H"},
          {"2", kDiaImporta, "b", "430", 5, "D"},
          {"2", kDiaImporta, "b", "999", 5, "H"}});
  importa();
  const auto l = lineas();
  EXPECT_EQ(l[0].cuenta, "5720000");
  // The source also names 5720000, as Caja nº 1 Müller, but an account the company already has
  // keeps its own name, and the line takes that one.
  EXPECT_EQ(l[0].ayuda, "Caja existente");
  EXPECT_EQ(l[1].cuenta, "4300000");
  // 430 and 999 are not subaccounts of the source: blank names, each added
  // once.
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300000", ""), Pair("5720000", "Caja existente"), Pair("9990000", "")));
}

TEST_F(ImportaAsientos, RechazosAntesDeEscribir) {
  // Each case breaks one condition of the import. In the last two the trouble is the size of the
  // credits: 10000000000.00 takes 14 characters but 15 with its minus sign, and the two credits of
  // 6000000000 reach 12000000000 only when added together for their account.
  const struct {
    const char* caso;
    std::vector<ApunteOrigen> diario;
    std::function<void()> prepara;
    std::string mensaje;
  } casos[] = {
      {"sin diario",
       {},
       [&] { std::filesystem::remove(fichero("pscon")); },
       "No existe el fichero Diario :[" + fichero("pscon") + "]"},
      {"fuera de límites",
       {{"5", kDiaImporta, "a", "4300001", 1, "D"}},
       [&] {
         // The journal's only entry is number 5, just below this range.
         sel.rangoNumeros = {{6, 9}};
       },
       "No hay ningún asiento entre estos límites\r\nDesde 6 hasta 9"},
      {"fechas fuera",
       {{"5", kDiaImporta, "a", "4300001", 1, "D"}},
       [&] {
         // Switches the selection from numbers to dates. The range covers 2023 and the entry is
         // from 2024, so nothing is selected.
         sel.que = 1;
         sel.rangoFechas = {{Date::fromYmd(2023, 1, 1), Date::fromYmd(2023, 12, 31)}};
       },
       "No hay ningún asiento entre estos límites\r\nDesde 01/01/23 hasta "
       "31/12/23"},
      {"sin subcuentas",
       {{"5", kDiaImporta, "a", "4300001", 1, "D"}},
       [&] { std::filesystem::remove(fichero("pscue")); },
       "No existe el fichero de subcuentas :[" + fichero("pscue") + "]"},
      {"lado malo",
       {{"5", kDiaImporta, "a", "4300001", 1, "D"}, {"6", kDiaImporta, "a", "4300001", 1, " "}},
       [] {},
       "registro 2"},
      {"cuenta en blanco",
       {{"5", kDiaImporta, "a", "4300001", 1, "D"}, {"5", kDiaImporta, "a", "", 1, "H"}},
       [] {},
       "El registro 2 de " + fichero("pscon") + " no tiene cuenta"},
      {"sin fecha",
       {{"5", Date(), "a", "4300001", 1, "D"}},
       [] {},
       "El registro 1 de " + fichero("pscon") + " no tiene fecha"},
      {"abono que no cabe en el diario",
       {{"5", kDiaImporta, "a", "4300001", 1, "D"},
        {"5", kDiaImporta, "a", "4300001", 1, "H"},
        {"6", kDiaImporta, "a", "5720000", 10000000000.0, "D"},
        {"6", kDiaImporta, "a", "7000000", 10000000000.0, "H"}},
       [] {},
       "El asiento 6 de " + fichero("pscon") + " llevaría a la cuenta 7000000 un apunte de -10000000000.00"},
      {"dos abonos a una cuenta",
       {{"5", kDiaImporta, "a", "5720000", 12000000000.0, "D"},
        {"5", kDiaImporta, "a", "7000000", 6000000000.0, "H"},
        {"5", kDiaImporta, "a", "7000000", 6000000000.0, "H"}},
       [] {},
       "El asiento 5 de " + fichero("pscon")},
  };
  for (const auto& c : casos) {
    // The order matters: the files are written and the answers reset first, because prepara then
    // deletes one of those files or changes sel. Nothing done for one case is left for the next.
    fuente(c.diario);
    sel = EleccionesAsientos{};
    c.prepara();
    ui.clear();
    const ResultadoImportacion r = importa();
    EXPECT_FALSE(r.ejecutada) << c.caso;
    EXPECT_THAT(r.mensaje, HasSubstr(c.mensaje)) << c.caso;
    // The tables are not emptied between cases, so a row written by any refused import would also
    // fail the cases after it.
    EXPECT_TRUE(extras().empty()) << c.caso;
    EXPECT_TRUE(lineas().empty()) << c.caso;
    EXPECT_TRUE(cuentas().empty()) << c.caso;
  }
}

// The package's amounts against the decimals the company keeps: an amount
// that carries more is refused before anything is written, neither stored
// past what the company shows (and loses at the entry's next edit) nor
// rounded; trailing zeros carry nothing.
TEST_F(ImportaAsientos, ImportesConMasDecimalesQueLaEmpresa) {
  const struct {
    const char* caso;
    bool euros;
    // Kept as text so the field holds exactly these digits, trailing zeros included, with no
    // conversion from double.
    const char* importe;              // as stored in IMP (N 16.4)
    std::optional<double> importado;  // none: refused
    const char* mensaje;
  } casos[] = {
      {"milésimas en euros", true, "1377.2150", std::nullopt, "y la empresa lleva los importes con 2 decimales"},
      {"céntimos en pesetas", false, "1377.2100", std::nullopt, "y la empresa lleva los importes sin decimales"},
      {"una milésima en pesetas", false, "-0.0010", std::nullopt,
       "y la empresa lleva los importes sin decimales"},
      {"céntimos en euros", true, "1377.2100", 1377.21, ""},
      {"entero en pesetas", false, "1377.0000", 1377.0, ""},
  };
  // The subaccounts are the same for every case, so they are written once; only the journal is
  // rewritten in the loop.
  escribeSubcuentas(fichero("pscue"), 7, {{"4300001", "Cliente"}, {"7000000", "Ventas"}});
  for (const auto& c : casos) {
    // The currency is saved and read back before each case, because it decides how many decimals
    // are accepted: two in euros and none in pesetas. So 1377.2100 passes in the first and is
    // refused in the second.
    GPARAMETROS->ENEUROS(c.euros);
    GPARAMETROS->GRABAR(false);
    GPARAMETROS->LEER();
    escribeDbfOrigen(fichero("pscon"),
                     {{"ASI", 'C', 6, 0},
                      {"FEC", 'D', 8, 0},
                      {"REF", 'C', 25, 0},
                      {"CTA", 'C', 7, 0},
                      {"IMP", 'N', 16, 4},
                      {"TIP", 'C', 1, 0}},
                     {{{"1", "20240510", "Venta", "4300001", c.importe, "D"}},
                      {{"1", "20240510", "Venta", "7000000", c.importe, "H"}}});
    // Lines from earlier accepted cases stay in the table, so each case counts from here and looks
    // at its own two rows from index antes.
    const std::size_t antes = lineas().size();
    ui.clear();
    const ResultadoImportacion r = importa();
    const auto l = lineas();
    if (c.importado) {
      EXPECT_TRUE(r.mensaje.empty()) << c.caso << ": " << r.mensaje;
      ASSERT_EQ(l.size(), antes + 2) << c.caso;
      // Compared without tolerance, since an accepted amount must arrive unrounded.
      EXPECT_EQ(l[antes].importe, *c.importado) << c.caso;
      EXPECT_EQ(l[antes + 1].importe, *c.importado) << c.caso;
    } else {
      EXPECT_FALSE(r.ejecutada) << c.caso;
      // The message quotes the amount as the source stores it, with its trailing zeros, for
      // example 1377.2150.
      EXPECT_THAT(r.mensaje, HasSubstr("El registro 1 de " + fichero("pscon") + " tiene el importe " +
                                       AllTrim(c.importe) + " " + c.mensaje))
          << c.caso;
      EXPECT_EQ(l.size(), antes) << c.caso;
    }
  }
  // Two of the five cases are accepted, and each adds one entry.
  EXPECT_EQ(extras().size(), 2u);
}

// Three ways to back out: no kind chosen, no range given, and a range starting at 0. The range 0
// to 5 does contain entry 5, so the import would run if the lower limit were not checked. None of
// them may show a message.
TEST_F(ImportaAsientos, CanceladoNoHaceNada) {
  fuente({{"5", kDiaImporta, "a", "4300001", 1, "D"}});
  for (int caso = 0; caso < 3; ++caso) {
    sel = EleccionesAsientos{};
    if (caso == 0) sel.que.reset();
    if (caso == 1) sel.rangoNumeros.reset();
    if (caso == 2) sel.rangoNumeros = {{0, 5}};
    const ResultadoImportacion r = importa();
    EXPECT_FALSE(r.ejecutada);
    EXPECT_TRUE(r.mensaje.empty());
  }
  EXPECT_TRUE(ui.texts().empty());
}

// The hook throws before the second unit is confirmed. Entry 1 stays, entry 2 disappears whole and
// entry 3 is never tried.
TEST_F(ImportaAsientos, UnFalloDentroDeUnAsientoLoQuitaEntero) {
  fuente({{"1", kDiaImporta, "a", "4300001", 10, "D"},
          {"1", kDiaImporta, "a", "7000000", 10, "H"},
          {"2", kDiaImporta, "b", "5720000", 5, "D"},
          {"2", kDiaImporta, "b", "4300001", 5, "H"},
          {"3", kDiaImporta, "c", "5720000", 7, "D"},
          {"3", kDiaImporta, "c", "7000000", 7, "H"}});
  opciones.antesDeConfirmar = [](long unidad) {
    if (unidad == 2) throw Error(EG_WRITE, "PRUEBA", "fallo de prueba", "");
  };
  const ResultadoImportacion r = importa();
  EXPECT_EQ(r.unidades, 1);
  // The message gives the source entry and the record reached, which is 4 because entry 2 fills
  // rows 3 and 4, together with the original error and what was already imported.
  EXPECT_THAT(r.mensaje, AllOf(HasSubstr("asiento 2"), HasSubstr("registro 4"), HasSubstr("fallo de prueba"),
                               HasSubstr("Se importaron 1 asientos")));
  EXPECT_EQ(extras().size(), 1u);
  EXPECT_EQ(lineas().size(), 2u);
  // Account 5720000 was first needed by entry 2, so its creation is undone along with the entry.
  // The two accounts of entry 1 remain.
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300001", "Peña Ibáñez"), Pair("7000000", "Ventas façade")));
}

}  // namespace

// Source numbers are whole numbers of ASI's full width: an 8-digit number
// in a wider field is an entry of its own, selected exactly, and named in
// full in messages. Nothing of it reaches the company, whose numbers come
// from its own numbering.
TEST_F(ImportaAsientos, NumerosDeOrigenDeMasDeSieteCifras) {
  // Date, reference and amount are fixed, so rows differ only in entry number, account and side.
  const auto linea = [](const char* asi, const char* cta, const char* tip) {
    return RegistroOrigen{{asi, "20240510", "Ref", cta, "10.00", tip}};
  };
  // ASI is ten characters wide here, which leaves room for 12345678 with leading spaces and for
  // 4294967297, which is 2^32 + 1. Row 6 has the side X, yet the ranges that leave its entry out
  // still import, so only selected rows are held to that rule.
  escribeDbfOrigen(fichero("pscon"),
                   {{"ASI", 'C', 10, 0},
                    {"FEC", 'D', 8, 0},
                    {"REF", 'C', 25, 0},
                    {"CTA", 'C', 7, 0},
                    {"IMP", 'N', 16, 2},
                    {"TIP", 'C', 1, 0}},
                   {linea("1234567", "4300001", "D"), linea("1234567", "7000000", "H"),
                    linea("  12345678", "5720000", "D"), linea("  12345678", "7000000", "H"),
                    linea("4294967297", "5720000", "D"), linea("4294967297", "7000000", "X")});
  escribeSubcuentas(fichero("pscue"), 7, {});
  const struct {
    long desde, hasta;
    std::vector<std::string> cuentas;  // of the lines written
    std::string mensaje;
  } casos[] = {
      {1234567, 1234567, {"4300001", "7000000"}, ""},
      {12345678, 12345678, {"5720000", "7000000"}, ""},
      {1234567, 12345678, {"4300001", "7000000", "5720000", "7000000"}, ""},
      // Cut to 32 bits this would be entry 1.
      {1, 1, {}, "No hay ningún asiento entre estos límites\r\nDesde 1 hasta 1"},
      {4294967297, 4294967297, {}, "El registro 6"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.desde) + "-" + std::to_string(c.hasta));
    sel.rangoNumeros = {{c.desde, c.hasta}};
    // Lines and entries are emptied so that numbering starts again for each range. The widest
    // range imports two entries, hence the limit of 2 on the numbers below.
    GSERVIDORES->ZAP(5);
    GSERVIDORES->ZAP(7);
    ui.clear();
    const ResultadoImportacion r = importa();
    // An empty substring is found in any text, so the cases that expect no message need this
    // separate check.
    if (c.mensaje.empty()) {
      EXPECT_TRUE(r.mensaje.empty()) << r.mensaje;
    }
    EXPECT_THAT(r.mensaje, HasSubstr(c.mensaje));
    std::vector<std::string> cuentas;
    for (const Linea& l : lineas()) cuentas.push_back(l.cuenta);
    EXPECT_EQ(cuentas, c.cuentas);
    for (const auto& [numero, cnumero, tipo, texto] : extras()) EXPECT_LE(numero, 2);
  }
}

// The company's Extra and Exapun number their records in N 6: an import
// whose numbers would pass 999999 is refused before anything is written
// (they would be stored as asterisks).
TEST_F(ImportaAsientos, NumeracionDeLaEmpresaLlena) {
  fuente({{"1", kDiaImporta, "a", "4300001", 10, "D"},
          {"1", kDiaImporta, "a", "7000000", 10, "H"},
          {"2", kDiaImporta, "b", "5720000", 5, "D"},
          {"2", kDiaImporta, "b", "4300001", 5, "H"}});
  // Each entry brings two lines, so importing both uses two entry numbers and four line numbers.
  // From 999997 the entries end at 999999 and fit, while from 999998 they would reach 1000000. For
  // lines, 999995 + 4 fits and 999996 + 4 does not. A 0 leaves that table unseeded.
  const struct {
    long ultimoExtra, ultimaLinea, hasta;
    bool importa;
    std::string mensaje;
  } casos[] = {
      {999997, 0, 2, true, ""},
      {999998, 0, 1, true, ""},
      {999998, 0, 2, false, "Extra.dbf:\r\nel último número sería 1000000 y el mayor posible es 999999"},
      {0, 999995, 2, true, ""},
      {0, 999996, 2, false, "Exapun.dbf:\r\nel último número sería 1000000 y el mayor posible es 999999"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.ultimoExtra) + " " + std::to_string(c.ultimaLinea) + " " + std::to_string(c.hasta));
    GSERVIDORES->ZAP(5);
    GSERVIDORES->ZAP(7);
    // The accounts go too, because a refused case expects to find none and an earlier accepted
    // case has created some.
    GSERVIDORES->ZAP(3);
    if (c.ultimoExtra) {
      // One record with nothing but its number is enough to move the numbering up to the limit.
      auto x = GSERVIDORES->N<FEXTRAS>(7);
      x->APPEND();
      x->NUMERO(static_cast<double>(c.ultimoExtra));
      x->COMMIT();
    }
    if (c.ultimaLinea) {
      auto l = GSERVIDORES->N<FEXAPUNTES>(5);
      l->APPEND();
      l->NUMERO(static_cast<double>(c.ultimaLinea));
      l->COMMIT();
    }
    // Counted after seeding, so the seeded record is part of the starting point.
    const std::size_t extrasAntes = extras().size(), lineasAntes = lineas().size();
    sel.rangoNumeros = {{1, c.hasta}};
    ui.clear();
    const ResultadoImportacion r = importa();
    EXPECT_EQ(r.ejecutada, c.importa);
    if (c.importa) {
      EXPECT_TRUE(r.mensaje.empty()) << r.mensaje;
      EXPECT_EQ(extras().size(), extrasAntes + static_cast<std::size_t>(c.hasta));
      EXPECT_LE(std::get<0>(extras().back()), 999999);
      EXPECT_LE(lineas().back().numero, 999999);
    } else {
      EXPECT_THAT(r.mensaje, HasSubstr(c.mensaje));
      // The refusal is shown exactly once, as an error, with the same text the result carries.
      EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(r.mensaje));
      EXPECT_EQ(extras().size(), extrasAntes);
      EXPECT_EQ(lineas().size(), lineasAntes);
      EXPECT_TRUE(cuentas().empty());
    }
  }
}
