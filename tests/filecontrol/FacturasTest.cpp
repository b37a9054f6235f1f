// The invoice checks: one table of cases, run for issued and for received
// invoices; what differs between the two is a column of the side (texts,
// key letters, signs), so each row states its entries once.
#include <gmock/gmock.h>

#include <functional>
#include <sstream>

#include "CheckEmpresa.h"
#include "core/Parametros.h"
#include "core/Plantillas.h"
#include "filecontrol/EmpresaControl.h"
#include "platform/runtime/Text.h"

namespace {

using namespace testfc;
using namespace testsupport;
using ::testing::ElementsAreArray;
using OF = OpcionesControl;

// The columns are read while a row sows its data, states its entries and runs, so one row serves
// both sides. The last two columns use overlapping letters: "R" marks the VAT lines of issued
// invoices but the due dates of received ones, so the two must not be swapped.
struct Lado {
  const char* nombre;
  bool emitidas;
  // Pointer to the option that checks this side's invoices; corre sets it on each run, so the rows
  // list just their extra flags.
  bool OF::*comprueba;
  // The numbering option of the side. The rows name SINUMEROSEMI for both sides and corre puts
  // this one in its place.
  bool OF::*numeracion;
  // Number under which GSERVIDORES gives the side's invoice table; cuentaDe and the row that edits
  // TIPOOP open it this way, without naming its class.
  int slot;
  const char* campoCuenta;
  const char* tercero;   // "cliente" / "proveedor"
  const char* sinFecha;  // the entry of an invoice without date
  double signoVto;       // received due dates are payments: negative
  const char* letraIva;
  const char* letraVto;
};

// The initializers go by position, so a column added to Lado must be added to both sides in the
// same place.
const Lado kEmitidas{"emitidas", true, &OF::EMITIDAS, &OF::SINUMEROSEMI, 4, "CLCUENTA", "cliente", "no tiene fecha", 1,
                     "R",        "E"};
const Lado kRecibidas{
    "recibidas", false, &OF::RECIBIDAS, &OF::SINUMEROSREC, 14, "PRCUENTA", "proveedor", "no tiene fecha contable", -1,
    "S",         "R"};

// This date lies inside the January period of the table and kMarzo outside it; kMarzo is in turn
// inside the open period that starts on 1 February.
const Date kDiaEnero = Date::fromYmd(2026, 1, 15);
const Date kMarzo = Date::fromYmd(2026, 3, 1);

// An invoice of the side with its master 1 and that master's account.
void factura(const Lado& l, int numero, int cnumero, Date fecha, double total, int tercero = 1,
             const std::string& cuenta = "", const std::string& serie = "1") {
  // An account given by the row wins; without one, master 0 leaves the account empty and any other
  // master, even a missing one such as 8, gets the side's usual account. So factura(l, 2, 2,
  // kDiaEnero, 0, 8) on the issued side still carries 4300000, and the entry about its account
  // does not arise.
  const std::string c = !cuenta.empty() ? cuenta : tercero == 0 ? "" : l.emitidas ? "4300000" : "4000000";
  if (l.emitidas)
    emitidaFc(numero, cnumero, fecha, tercero, total, c, serie);
  else
    recibidaFc(numero, cnumero, fecha, tercero, total, c, serie);
}
void iva(const Lado& l, int factura, double base, double cuota) {
  // The row must keep the total equal to base plus cuota when it wants to see the VAT calculation
  // alone, since SIIVA compares that sum with the total as well.
  lineaIvaFc(l.letraIva, factura, 1, l.emitidas ? "4770000" : "4720000", "", base, cuota);
}
void vto(const Lado& l, int numero, int factura, double importe, const std::string& cuenta = "") {
  // Rows write positive amounts and the sign is put here: 50 is stored as 50 for an issued invoice
  // and as -50 for a received one.
  vencimientoFc(numero, l.letraVto, factura, l.signoVto * importe, cuenta);
}
// The label takes the invoice's cnumero, not the numero it is sought by: factura(l, 0, 7, ...) is
// reported as "la factura 7".
std::string eti(int cnumero, Date fecha) { return "la factura " + std::to_string(cnumero) + " de " + DToC(fecha); }

const std::string kModificar = "modificar la factura";
const std::string kSiError = "modificar la factura si realmente es un error";
// This text already holds the fault, the " | " that fallos puts between the parts, and the
// solution, so a row adds just the label in front. It is built from kSiError when the program
// starts, in order of definition, and so has to stay below it.
const std::string kVtos = "la suma de vencimientos no coincide con el total (puede no ser un error) | " + kSiError;
const std::string kTotal =
    "la suma de bases imponibles de IVA mas el importe de IVA no coinciden con el total de la factura (puede no ser "
    "un error) | " +
    kSiError;

// Rows are initialized by position; the dates come last and have defaults so that a row without a
// period can leave them out.
struct CasoFactura {
  const char* nombre;
  std::function<void(const Lado&)> siembra;
  // Options on top of the side's own check; an empty list runs just the tests that need no flag.
  std::vector<bool OF::*> flags;
  // The entries in report order, each as "label | fault | solution" without the final periods. An
  // empty list also means that the run must answer 1 and not 2.
  std::function<std::vector<std::string>(const Lado&)> esperado;
  // An empty date leaves that end of the period open, so the defaults cover all dates.
  Date desde{}, hasta{};
};

// The test library prints parameters through these operators; without them a failure would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CasoFactura& c) { return os << c.nombre; }
std::ostream& operator<<(std::ostream& os, const Lado& l) { return os << l.nombre; }

// The parameter pairs a side with a row. The corre declared here hides the base fixture's one,
// which takes the options directly.
class Facturas : public EmpresaControl, public ::testing::WithParamInterface<std::tuple<Lado, CasoFactura>> {
 protected:
  // GDECIMALES is global and some tests set it to 0 or 2. Putting it back in the destructor also
  // covers a test that leaves early on a failed assertion.
  ~Facturas() override { GDECIMALES = decimales_; }
  // Taken when the fixture is built, before any test body can change the global.
  const std::int16_t decimales_ = GDECIMALES;

  std::vector<std::string> fallos() const {
    const std::vector<std::string> v = informe();
    std::vector<std::string> r;
    // An entry is the heading, an opening "bq", the fault, the solution and a closing "/bq", so
    // the fault is two lines below the heading and the solution three. Adding 4 to i, instead of
    // subtracting it from the unsigned size, keeps a report of fewer than four lines from wrapping
    // round.
    for (std::size_t i = 0; i + 4 < v.size(); ++i) {
      if (!v[i].starts_with("h3 ")) continue;
      // The 13 is the length of ". Error en : ", so the entry's number goes too: "h3 2. Error en :
      // la factura 5" leaves "la factura 5". The numbering is therefore not tested here.
      const std::string donde = v[i].substr(v[i].find(". Error en : ") + 13);
      const std::string fallo = v[i + 2].substr(Len("p Tipo de error : "));
      // The prefix has an accented letter; size() counts bytes, which is what substr cuts by.
      const std::string solucion = v[i + 3].substr(std::string("p Solución propuesta : ").size());
      // Both texts lose their last character, the period that ends them in the report.
      r.push_back(donde + " | " + fallo.substr(0, fallo.size() - 1) + " | " + solucion.substr(0, solucion.size() - 1));
    }
    return r;
  }
  // Gives back PROCESA's result, which in these tests is 1 without entries and 2 with some.
  int corre(const Lado& l, std::vector<bool OF::*> flags, Date desde = {}, Date hasta = {}) {
    OF o;
    o.*l.comprueba = true;
    // SINUMEROSEMI stands for "the numbering of this side": on received invoices it turns on
    // SINUMEROSREC and leaves the issued option alone. The other flags are set as they come.
    for (auto f : flags) o.*(f == &OF::SINUMEROSEMI ? l.numeracion : f) = true;
    CONTROLFICHEROS c;
    return c.PROCESA(nullptr, o, desde, hasta);
  }
  std::string cuentaDe(const Lado& l, int numero) {
    auto t = GSERVIDORES->N(l.slot, Value(1));
    // A missing invoice gives "?", which matches no account, so the comparison in the test fails
    // with a readable value.
    if (!t->SEEK(Value(numero))) return "?";
    // Trailing blanks are cut so that the field compares equal to a plain code such as "4300000".
    return RTrim(t->FIELDGET(t->FIELDPOS(l.campoCuenta)).toText());
  }
};

TEST_P(Facturas, WriteTheExpectedEntries) {
  const auto& [lado, caso] = GetParam();
  escribeEmpresaLimpia();
  caso.siembra(lado);
  // The entries are worked out after the sowing and before the run, so a text that depends on what
  // the row has set up sees it in place.
  const std::vector<std::string> esperado = caso.esperado(lado);
  EXPECT_EQ(corre(lado, caso.flags, caso.desde, caso.hasta), esperado.empty() ? 1 : 2);
  // The comparison is exact and in order: an extra, missing or moved entry fails the row.
  EXPECT_THAT(fallos(), ElementsAreArray(esperado));
}

const auto kSinEntradas = [](const Lado&) { return std::vector<std::string>{}; };

// Combine pairs the two sides with the eleven rows, which makes 22 tests. Row names have blanks,
// which a test name cannot have, so the test is called by side and running index: the issued ones
// are 0 to 10 and the received ones 11 to 21. A new row shifts the received indexes; the row's own
// name appears in the printed parameter.
INSTANTIATE_TEST_SUITE_P(
    Casos, Facturas,
    ::testing::Combine(
        ::testing::Values(kEmitidas, kRecibidas),
        ::testing::Values(
            CasoFactura{"a first invoice numbered 0 repeats number 0",
                        [](const Lado& l) { factura(l, 0, 7, kDiaEnero, 0); },
                        {},
                        [](const Lado&) -> std::vector<std::string> {
                          // No invoice comes before number 0, so the entry has no label to name
                          // and says "Anterior = número 0".
                          return {eti(7, kDiaEnero) +
                                  " | está repetida con Anterior = número 0 | intentar borrar una de las dos "
                                  "y comprobar la otra"};
                        }},
            CasoFactura{"three equal numbers give two entries, each naming the one before",
                        [](const Lado& l) {
                          // The clean company already holds invoice 1, so two more numbered 1 make
                          // three. The different cnumero values 1, 5 and 6 show which one each
                          // entry names: 5 points to 1, and 6 points to 5 rather than back to 1.
                          factura(l, 1, 5, kDiaEnero, 0);
                          factura(l, 1, 6, kDiaEnero, 0);
                        },
                        {},
                        [](const Lado&) -> std::vector<std::string> {
                          const std::string s = " | intentar borrar una de las dos y comprobar la otra";
                          return {eti(5, kDiaEnero) + " | está repetida con " + eti(1, kDiaEnero) + s,
                                  eti(6, kDiaEnero) + " | está repetida con " + eti(5, kDiaEnero) + s};
                        }},
            CasoFactura{"no master and no date: the empty account is still looked up",
                        [](const Lado& l) { factura(l, 2, 2, Date{}, 0, 0); },
                        {},
                        [](const Lado& l) -> std::vector<std::string> {
                          // With an empty date the label would end in blanks, hence the RTrim.
                          // Master 0 is not reported as missing; its empty account is, and appears
                          // as seven blanks.
                          return {RTrim(eti(2, Date{})) + " | " + l.sinFecha + " | " + kModificar,
                                  RTrim(eti(2, Date{})) + " | tiene una cuenta de " + l.tercero +
                                      " inexistente = " + std::string(7, ' ') + " | " + kModificar};
                        }},
            CasoFactura{"a missing master, operation type and adjustment account",
                        [](const Lado& l) {
                          factura(l, 2, 2, kDiaEnero, 0, 8);
                          // factura has no argument for TIPOOP, so the row edits the stored
                          // record: SEEK must find invoice 2 before FIELDPUT writes to it, and
                          // COMMIT stores the change before the run reads the table.
                          auto t = GSERVIDORES->N(l.slot, Value(1));
                          t->SEEK(Value(2));
                          t->FIELDPUT(t->FIELDPOS("TIPOOP"), Value(9.0));
                          t->COMMIT();
                          ajusteFc(l.emitidas ? "E" : "R", 2, "6290009", 0, "", false);
                        },
                        {},
                        [](const Lado& l) -> std::vector<std::string> {
                          return {eti(2, kDiaEnero) + " | le falta el número de " + l.tercero + " | " + kModificar,
                                  eti(2, kDiaEnero) + " | tiene un tipo de Factura asignado erróneo | " + kModificar,
                                  eti(2, kDiaEnero) + " | tiene una cuenta de ajuste inexistente = 6290009 | " +
                                      kModificar};
                        }},
            CasoFactura{"the VAT tolerance in euros: 0.04 passes, 0.10 does not",
                        [](const Lado& l) {
                          // Euros and two decimals go together here. The VAT is 21% of 100, which
                          // is 21.00: 21.04 is 0.04 away and passes, 21.10 is 0.10 away and is
                          // reported. Both totals equal base plus VAT, so the entry about the
                          // total stays out.
                          GPARAMETROS->ENEUROS(true);
                          GDECIMALES = 2;
                          factura(l, 2, 2, kDiaEnero, 121.04);
                          iva(l, 2, 100, 21.04);
                          factura(l, 3, 3, kDiaEnero, 121.10);
                          iva(l, 3, 100, 21.10);
                        },
                        {&OF::SIIVA},
                        [](const Lado&) -> std::vector<std::string> {
                          return {
                              eti(3, kDiaEnero) +
                              " | el cálculo del IVA no es correcto (Base=100,00 x IVA=21,00% es distinto a 21,10) | "
                              "modificar el IVA factura"};
                        }},
            CasoFactura{"a date outside the period gets the due-date test only",
                        [](const Lado& l) { factura(l, 2, 2, kMarzo, 100); },
                        {&OF::SIIVA, &OF::SIVTOSFACTURAS},
                        [](const Lado&) -> std::vector<std::string> { return {eti(2, kMarzo) + " | " + kVtos}; },
                        Date::fromYmd(2026, 1, 1),
                        Date::fromYmd(2026, 1, 31)},
            // An empty end is an open end, not an empty period.
            CasoFactura{"a period from a date on reaches every later invoice",
                        [](const Lado& l) { factura(l, 2, 2, kMarzo, 100); },
                        {&OF::SIIVA, &OF::SIVTOSFACTURAS},
                        [](const Lado&) -> std::vector<std::string> {
                          // The same invoice and flags as in the row above, which gave the
                          // due-date entry alone. Now the date is inside the period, and the
                          // amounts are tested too: with no VAT lines the sum is 0 against 100,
                          // and with no due dates it is 0 again.
                          return {eti(2, kMarzo) + " | " + kTotal, eti(2, kMarzo) + " | " + kVtos};
                        },
                        Date::fromYmd(2026, 2, 1)},
            CasoFactura{"the due-date walk stops at the first due date with an account",
                        [](const Lado& l) {
                          // Invoice 3 reaches its total with due dates 22 and 23, 50 + 50 = 100;
                          // the 70 of number 24, which has an account, must not be added or the
                          // sum would be 170. On invoice 2 the due date with an account comes
                          // first, so the 100 is not reached and the entry appears.
                          factura(l, 2, 2, kDiaEnero, 100);
                          vto(l, 20, 2, 50, "4300000");
                          vto(l, 21, 2, 50);
                          factura(l, 3, 3, kDiaEnero, 100);
                          vto(l, 22, 3, 50);
                          vto(l, 23, 3, 50);
                          vto(l, 24, 3, 70, "4300000");
                        },
                        {&OF::SIVTOSFACTURAS},
                        [](const Lado&) -> std::vector<std::string> { return {eti(2, kDiaEnero) + " | " + kVtos}; }},
            CasoFactura{"without flag 6 every differing account is reported and nothing asked",
                        [](const Lado& l) {
                          // The other account has to exist, or the invoices would be reported for
                          // a missing account and not for a differing one.
                          cuentaFc(l.emitidas ? "4300009" : "4000009", "Otra");
                          factura(l, 2, 2, kDiaEnero, 0, 1, l.emitidas ? "4300009" : "4000009");
                          factura(l, 3, 3, kDiaEnero, 0, 1, l.emitidas ? "4300009" : "4000009");
                        },
                        {},
                        [](const Lado& l) -> std::vector<std::string> {
                          const std::string t = l.tercero;
                          const std::string c = l.emitidas ? "4300000" : "4000000";
                          const std::string o = l.emitidas ? "4300009" : "4000009";
                          const std::string e = " | tiene una cuenta de " + t + " = " + o + ", diferente a la del " +
                                                t + " = " + c + " | " + kModificar;
                          return {eti(2, kDiaEnero) + e, eti(3, kDiaEnero) + e};
                        }},
            CasoFactura{"numbering: a gap in one series and year; series 9 and a new year are no gap",
                        [](const Lado& l) {
                          INIGSPLANTILLAS();
                          // The template gives the labels their form: number 4 of 2026 reads
                          // "4/2026" in the expected text, not the plain "4" that eti writes.
                          GPARAMETROS->DAMEPLANTILLAS(l.emitidas ? 4 : 14) = {{"1", "General", "{FACTURA}/{AÑO}", "S"}};
                          factura(l, 2, 2, kDiaEnero, 0);
                          // Number 3 belongs to series 9, so it does not fill the hole between 2
                          // and 4 of series 1.
                          factura(l, 3, 3, kDiaEnero, 0, 1, "", "9");
                          factura(l, 4, 4, kDiaEnero, 0);
                          // This invoice starts again at number 1, but in 2027, so coming after
                          // 4/2026 it is no gap.
                          factura(l, 5, 1, Date::fromYmd(2027, 1, 10), 0);
                        },
                        {&OF::SINUMEROSEMI},
                        [](const Lado&) -> std::vector<std::string> {
                          return {"la factura 4/2026 de " + DToC(kDiaEnero) +
                                  " | no es consecutiva con la factura 2/2026 de " + DToC(kDiaEnero) +
                                  " | comprobar si es correcto"};
                        }},
            // Received invoices have no self-invoices: a negative supplier
            // only skips the supplier's tests.
            CasoFactura{"a self-invoice gets no amount test",
                        [](const Lado& l) { factura(l, 2, 2, kDiaEnero, 100, -1, "4000000"); },
                        {&OF::SIIVA, &OF::SIVTOSFACTURAS},
                        [](const Lado& l) -> std::vector<std::string> {
                          // Issued invoices with a negative master skip both amount tests. On
                          // received ones both still run, and with neither VAT lines nor due dates
                          // they find 0 against 100.
                          if (l.emitidas) return {};
                          return {eti(2, kDiaEnero) + " | " + kTotal, eti(2, kDiaEnero) + " | " + kVtos};
                        }})),
    [](const auto& i) { return std::string(std::get<0>(i.param).nombre) + "_caso" + std::to_string(i.index); });

// A fixture of its own lets the tests below run once for each side; written on Facturas they would
// be repeated for each row of the table.
class FacturasLado : public Facturas {};

// In pesetas the tolerance is 5 and amounts have no decimals.
TEST_P(FacturasLado, ThePesetaToleranceIsFive) {
  const Lado& l = std::get<0>(GetParam());
  escribeEmpresaLimpia();
  GPARAMETROS->ENEUROS(false);
  GDECIMALES = 0;
  // 21% of 10000 is 2100: the 2104 of invoice 2 is 4 away and passes, the 2106 of invoice 3 is 6
  // away and does not. Again the totals equal base plus VAT.
  factura(l, 2, 2, kDiaEnero, 12104);
  iva(l, 2, 10000, 2104);
  factura(l, 3, 3, kDiaEnero, 12106);
  iva(l, 3, 10000, 2106);
  EXPECT_EQ(corre(l, {&OF::SIIVA}), 2);
  EXPECT_THAT(fallos(), ElementsAreArray({eti(3, kDiaEnero) +
                                          " | el cálculo del IVA no es correcto (Base=10.000 x IVA=21% es distinto "
                                          "a 2.106) | modificar el IVA factura"}));
}

// One question with flag 6, answered yes: no agreement entry, every
// differing invoice takes its master's account.
TEST_P(FacturasLado, TheRepairAsksOnceAndWritesTheMastersAccount) {
  const Lado& l = std::get<0>(GetParam());
  escribeEmpresaLimpia();
  const std::string otra = l.emitidas ? "4300009" : "4000009";
  const std::string buena = l.emitidas ? "4300000" : "4000000";
  cuentaFc(otra, "Otra");
  factura(l, 2, 2, kDiaEnero, 0, 1, otra);
  factura(l, 3, 3, kDiaEnero, 0, 1, otra);
  // The warning asks whether to cancel, so "no" is the answer that lets the run go on.
  ui.answerNo("PROCESO MUY PELIGROSO");
  // The whole wording is given, with the side's word for its master in both places.
  ui.answerYes(std::string(kPreguntaCuentas) + l.tercero + "\r\n¿ Ponemos la cuenta del " + l.tercero +
               " a todas las facturas con el mismo problema ?");
  // The repaired differences leave no entries, hence 1. Invoice 1 had the right account from the
  // start and must still have it.
  EXPECT_EQ(corre(l, {&OF::INTERNOS}), 1);
  EXPECT_EQ(cuentaDe(l, 2), buena);
  EXPECT_EQ(cuentaDe(l, 3), buena);
  EXPECT_EQ(cuentaDe(l, 1), buena);
}

// Answered no, every difference is reported and no invoice changes.
TEST_P(FacturasLado, TheRepairAnsweredNoChangesNothing) {
  const Lado& l = std::get<0>(GetParam());
  escribeEmpresaLimpia();
  const std::string otra = l.emitidas ? "4300009" : "4000009";
  cuentaFc(otra, "Otra");
  factura(l, 2, 2, kDiaEnero, 0, 1, otra);
  factura(l, 3, 3, kDiaEnero, 0, 1, otra);
  ui.answerNo("PROCESO MUY PELIGROSO");
  // With this answer both differences become entries, so the run gives 2.
  ui.answerNo(kPreguntaCuentas);
  EXPECT_EQ(corre(l, {&OF::INTERNOS}), 2);
  EXPECT_EQ(fallos().size(), 2u);
  EXPECT_EQ(cuentaDe(l, 2), otra);
}

// The answer set for a run without a user stands only for such a run: a
// run whose options came from the dialog puts the question to the user.
TEST_P(FacturasLado, TheAccountQuestionReachesTheUserOfTheDialogWhateverAnswerWasSet) {
  const Lado& l = std::get<0>(GetParam());
  escribeEmpresaLimpia();
  const std::string otra = l.emitidas ? "4300009" : "4000009";
  const std::string buena = l.emitidas ? "4300000" : "4000000";
  cuentaFc(otra, "Otra");
  factura(l, 2, 2, kDiaEnero, 0, 1, otra);
  // The cases change invoice 2, so each one starts from this saved copy of the folder.
  guardaCarpeta();
  struct Caso {
    const char* nombre;
    bool dialogo;
    bool respuesta;             // the answer set for a run without a user
    // Empty means that the question must not appear; the count of questions below checks it.
    std::optional<bool> usuario;  // the user's answer, when asked
    const std::string& cuenta;  // invoice 2's account afterwards
  } casos[] = {
      {"dialog, set no, user yes", true, false, true, buena},
      {"dialog, set yes, user no", true, true, false, otra},
      {"no dialog, set yes", false, true, std::nullopt, buena},
      {"no dialog, set no", false, false, std::nullopt, otra},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    restauraCarpeta();
    OF o;
    o.*l.comprueba = true;
    o.INTERNOS = true;
    const PideOpcionesControl antes = ponPideOpcionesControl([o](ui::Window*) { return std::optional<OF>(o); });
    ui.answerNo("PROCESO MUY PELIGROSO");
    if (c.usuario) (*c.usuario ? ui.answerYes(kPreguntaCuentas) : ui.answerNo(kPreguntaCuentas));
    CONTROLFICHEROS control;
    // The answer is set in all four cases, so the dialog cases show that it is passed over there.
    // Without options PROCESA asks the dialog; with them it does not.
    control.RESPUESTACUENTAS(c.respuesta);
    control.PROCESA(nullptr, c.dialogo ? std::nullopt : std::optional<OF>(o));
    ponPideOpcionesControl(antes);
    EXPECT_EQ(cuentaDe(l, 2), c.cuenta);
    // The warning about the dangerous operation is always one question; the account question, when
    // put to the user, is the second.
    EXPECT_EQ(ui.texts(ui::MessageKind::Question).size(), c.usuario ? 2u : 1u);
    ui.clear();
    // Closing the tables lets the next case restore the folder without any file of it still open.
    GSERVIDORES->CERRAR();
  }
}

// The fixture inherits a parameter of side and row, so an empty row fills the second half. The
// tests do not read it, and the side alone is enough as a name.
INSTANTIATE_TEST_SUITE_P(Lados, FacturasLado,
                         ::testing::Combine(::testing::Values(kEmitidas, kRecibidas),
                                            ::testing::Values(CasoFactura{"", [](const Lado&) {}, {}, kSinEntradas})),
                         [](const auto& i) { return std::string(std::get<0>(i.param).nombre); });

using Autofacturas = EmpresaControl;

// A self-invoice asks with the wording that names suppliers too.
TEST_F(Autofacturas, TheQuestionNamesSuppliersAndTheRepairTakesTheSuppliersAccount) {
  escribeEmpresaLimpia();
  // Master -1 makes it a self-invoice of supplier 1. It carries the client's account 4300000, so
  // it differs from the supplier's 4000000, which the repair must write.
  emitidaFc(2, 2, kDiaEnero, -1, 0, "4300000");
  ui.answerNo("PROCESO MUY PELIGROSO");
  ui.answerYes(std::string(kPreguntaCuentas) +
               "cliente\r\n¿ Ponemos la cuenta del cliente (o proveedor en autofacturas) a todas las facturas con el "
               "mismo problema ?");
  OF o;
  o.EMITIDAS = true;
  o.INTERNOS = true;
  EXPECT_EQ(corre(o), 1);
  auto t = GSERVIDORES->N<FEMITIDAS>(4, Value(1));
  ASSERT_TRUE(t->SEEK(Value(2)));
  EXPECT_EQ(t->CLCUENTA(), "4000000");
}

using CuentasMatadas = EmpresaControl;

// Each repaired account is committed with its invoice: a run killed while
// repairing leaves every invoice with its old account or its new one, the
// repaired ones those met first, and the folder clean.
TEST_F(CuentasMatadas, EachInvoiceKeepsItsOldOrItsNewAccount) {
  escribeEmpresaLimpia();
  cuentaFc("4300009", "Otra");
  {
    auto t = GSERVIDORES->N<FEMITIDAS>(4);
    // Numbers 2 to 301 have no holes; the prefix check below rests on that and on the 302 that
    // follows the last one.
    for (int n = 2; n < 302; ++n) {
      t->APPEND();
      t->NUMERO(n);
      t->CNUMERO(n);
      t->TIPONUM("1");
      t->FECHA(kDiaEnero);
      t->CLIENTE(1);
      t->CLCUENTA("4300009");
    }
    t->COMMIT();
  }
  guardaCarpeta();
  OF o;
  o.EMITIDAS = true;
  o.INTERNOS = true;
  const auto responde = [this] {
    ui.answerNo("PROCESO MUY PELIGROSO");
    ui.answerYes(kPreguntaCuentas);
  };
  // {invoices with the old account, the first one, every account old or new}.
  struct Estado {
    long viejas = 0;
    double primera = 0;
    bool validas = true;
  };
  // Counts the invoices that still have the old account and notes the first in number order. It
  // closes the tables at the end, so the folder can be restored and the next child starts with
  // none open here.
  const auto lee = [] {
    Estado e;
    auto t = GSERVIDORES->N<FEMITIDAS>(4, Value(1));
    for (t->GOTOP(); !t->EOF_(); t->SKIP(1)) {
      const std::string c = t->CLCUENTA();
      if (c == "4300009") {
        if (e.viejas++ == 0) e.primera = t->NUMERO();
      } else if (c != "4300000") {
        e.validas = false;
      }
    }
    GSERVIDORES->CERRAR();
    return e;
  };

  const auto t0 = std::chrono::steady_clock::now();
  // The negative time means no kill: this run must end by itself with result 1, and how long it
  // takes sets where the later ones are cut.
  const int entero = corridaHija(o, std::chrono::microseconds(-1), responde);
  const auto duracion = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_TRUE(WIFEXITED(entero));
  ASSERT_EQ(WEXITSTATUS(entero), 1);
  EXPECT_EQ(lee().viejas, 0);

  constexpr int kCortes = 8;
  for (int i = 1; i <= kCortes; ++i) {
    SCOPED_TRACE(i);
    restauraCarpeta();
    // The cuts fall at 1/9 to 8/9 of the full time, so none is aimed at the very start or end. The
    // child's exit status is not looked at, since a fast one may finish before its cut.
    corridaHija(o, duracion * i / (kCortes + 1), responde);
    const Estado e = lee();  // opening recovers a journal left behind
    EXPECT_TRUE(e.validas);
    // The repaired ones are a prefix of the pass: the old ones run to the end.
    if (e.viejas > 0) {
      // If the first old invoice is number 100, the old ones must be 100 to 301, which is 202 of
      // them, and 100 + 202 = 302. A repaired invoice after an old one would make the sum smaller.
      EXPECT_EQ(e.primera + static_cast<double>(e.viejas), 302.0);
    }
    std::ostringstream out;
    const int r = dbftool::checkEmpresa(producto.empresa(), out);
    EXPECT_EQ(r, 0) << out.str();
  }
}

}  // namespace
