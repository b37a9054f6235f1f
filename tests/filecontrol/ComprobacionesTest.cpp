// Each check against a clean company with one kind of fault added: the
// entries it writes, as "where | fault | solution".
#include <gmock/gmock.h>

#include <functional>

#include "filecontrol/EmpresaControl.h"
#include "platform/runtime/Text.h"

namespace {

using namespace testfc;
using namespace testsupport;
using ::testing::ElementsAreArray;

// One row of a suite: siembra adds the faulty records to a clean company, opciones says which
// checks run, and esperado lists the entries in the order the report gives them.
struct Caso {
  const char* nombre;
  std::function<void()> siembra;
  OpcionesControl opciones;
  std::vector<std::string> esperado;
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

class Comprobaciones : public EmpresaControl, public ::testing::WithParamInterface<Caso> {
 protected:
  // Every entry of the report: where, fault and solution, without the
  // number and the labels.
  std::vector<std::string> fallos() const {
    // Walks the lines of the report. An entry starts at a line beginning with "h3 ", which holds
    // the place; the fault stands two lines below and the solution three, and the line in between
    // is not used.
    const std::vector<std::string> v = informe();
    std::vector<std::string> r;
    // Written as a sum because size() is unsigned: with a report of fewer than four lines, size()
    // - 4 would wrap to a huge number and the loop would read past the end.
    for (std::size_t i = 0; i + 4 < v.size(); ++i) {
      if (!v[i].starts_with("h3 ")) continue;
      // 13 is the length of ". Error en : "; what stands before it is the entry's number, which
      // the expected texts leave out.
      const std::string donde = v[i].substr(v[i].find(". Error en : ") + 13);
      const std::string fallo = v[i + 2].substr(Len("p Tipo de error : "));
      // substr counts bytes, so the label is measured in bytes too: its accented letter takes more
      // than one.
      const std::string solucion = v[i + 3].substr(std::string("p Solución propuesta : ").size());
      // The last character of fault and solution is the report's closing mark and is cut off.
      r.push_back(donde + " | " + fallo.substr(0, fallo.size() - 1) + " | " + solucion.substr(0, solucion.size() - 1));
    }
    return r;
  }
};

// The solution given for an internal error when the run does not delete such records. With
// INTERNOS set the report says "Error interno, se elimina" instead.
const std::string kInterno =
    "Error interno, no afecta al funcionamiento de la aplicación. Si se hace un control de ficheros manual (Menú "
    "Otros, Mantenimiento de ficheros, Control de ficheros, Manual) se puede escoger la opción de eliminar errores "
    "internos que borra este registro.";
// The date the clean company's documents carry in the report. It goes through DToC so that it is
// written in the same format as the entries.
const std::string kEnero = DToC(Date::fromYmd(2026, 1, 15));

TEST_P(Comprobaciones, WriteTheExpectedEntries) {
  // The clean company comes first, so that each entry in the report can only stem from what
  // siembra adds next.
  escribeEmpresaLimpia();
  GetParam().siembra();
  const int r = corre(GetParam().opciones);
  // Both the number of entries and their order must match: a fault reported twice or an additional
  // one fails the case as much as a missing one.
  EXPECT_THAT(fallos(), ElementsAreArray(GetParam().esperado));
  // The run returns 1 when it found nothing and 2 when it wrote entries.
  EXPECT_EQ(r, GetParam().esperado.empty() ? 1 : 2);
}

using O = OpcionesControl;

// solo turns on just the named checks, so faults seen by other checks do not show up. Cases are
// named by index because their descriptions contain blanks, which test names do not allow. In the
// first case the code has seven characters but reads as 430001, six digits, and is therefore too
// short.
INSTANTIATE_TEST_SUITE_P(
    Cuentas, Comprobaciones,
    ::testing::Values(
        Caso{"leading zero is not a digit of the code",
             [] { cuentaFc("0430001", "Con cero"); },
             solo({&O::CUENTAS}),
             {"cuenta 430001 Con cero | no tiene 7 dígitos | borrarla o cambiar el nº de cuenta"}},
        // A stored code longer than the plan is measured whole, and two codes
        // that differ past the plan's length are two accounts.
        Caso{"codes longer than the plan",
             [] {
               // Cut to the plan's seven digits both codes would read 4300000 and count as a
               // repeat; the expected list has only the wrong length.
               cuentaFc("43000001", "Uno");
               cuentaFc("43000002", "Dos");
             },
             solo({&O::CUENTAS}),
             {"cuenta 43000001 Uno | no tiene 7 dígitos | borrarla o cambiar el nº de cuenta",
              "cuenta 43000002 Dos | no tiene 7 dígitos | borrarla o cambiar el nº de cuenta"}},
        Caso{"codes that only read alike are no internal error",
             [] {
               // Neither code is a number, so both read as 0 and the second is reported as
               // repeated. Since the stored texts differ, the solution is the ordinary one and not
               // that of an internal error.
               cuentaFc("ABC", "Letras uno");
               cuentaFc("ABD", "Letras dos");
             },
             solo({&O::CUENTAS}),
             {"cuenta 0 Letras uno | no tiene 7 dígitos | borrarla o cambiar el nº de cuenta",
              "cuenta 0 Letras dos | está repetida | borrarla o cambiar el nº de cuenta",
              "cuenta 0 Letras dos | no tiene 7 dígitos | borrarla o cambiar el nº de cuenta"}},
        Caso{"the same stored code twice",
             [] {
               // Here the stored codes are identical as well, which turns the repetition into an
               // internal error with its own solution text.
               cuentaFc("4300009", "Repetida");
               cuentaFc("4300009", "Repetida");
             },
             solo({&O::CUENTAS}),
             {"cuenta 4300009 Repetida | está repetida | " + kInterno}},
        Caso{"default bank and due-date type",
             [] {
               // 0 means that no bank or due-date type was chosen and is accepted. Number 1 exists
               // in both tables and 5 in neither; the bank is the third argument, the type the
               // fourth.
               cuentaFc("4300010", "Sin nada", 0, 0);
               cuentaFc("4300011", "Banco bueno", 1, 1);
               cuentaFc("4300012", "Banco malo", 5, 0);
               cuentaFc("4300013", "Tipo malo", 0, 5);
             },
             solo({&O::CUENTAS}),
             {"cuenta 4300012 | tiene una entidad de pago asociada por defecto inexistente | modificarla",
              "cuenta 4300013 | tiene una forma de pago por defecto inexistente | modificarla"}}),
    [](const auto& i) { return std::string("caso") + std::to_string(i.index); });

// The repeat check compares a type with the one before it. The first type has none before it and
// is compared with number 0, so a first type numbered 0 is reported against "Anterior = número 0".
INSTANTIATE_TEST_SUITE_P(
    Tipos, Comprobaciones,
    ::testing::Values(
        Caso{"a first type numbered 0 is a repeat",
             [] { tipoOperacionFc("R", 0, "Cero", "6000000"); },
             solo({&O::TIPOSOPERACION}),
             {"el tipo Cero | está repetido con Anterior = número 0 | intentar borrar uno de los dos"}},
        Caso{"the repeat names the previous title with its blanks",
             [] {
               // The previous title is shown at its full width of 30: the 3 letters of "Uno" and
               // 27 blanks. The current title is shown trimmed.
               tipoOperacionFc("E", 3, "Uno", "7000000");
               tipoOperacionFc("E", 3, "Dos", "7000000");
             },
             solo({&O::TIPOSOPERACION}),
             {"el tipo Dos | está repetido con Uno" + std::string(27, ' ') + " | intentar borrar uno de los dos"}},
        Caso{"customer and supplier types need a three-character root",
             [] {
               // Only a root of three characters passes: "431" gives no entry, while "4300000" is
               // too long and "40" too short. The type without title is named by its number when
               // the title is missing, and by nothing in the entry about its account, which is
               // shown filled up to 7 characters.
               tipoOperacionFc("C", 2, "Raíz", "431");
               tipoOperacionFc("C", 3, "Entera", "4300000");
               tipoOperacionFc("P", 2, "", "40");
             },
             solo({&O::TIPOSOPERACION}),
             {"el tipo 2 | le falta el título | ponerle el título",
              "el tipo | la cuenta no es correcta = 40" + std::string(5, ' ') + " | modificar el tipo",
              "el tipo Entera | la cuenta no es correcta = 4300000 | modificar el tipo"}},
        Caso{"invoice types need an existing account, a blank one included",
             [] {
               // A blank account is looked up like any other and not found, so the second entry
               // ends in the field's seven blanks.
               tipoOperacionFc("E", 2, "Sin cuenta", "7050000");
               tipoOperacionFc("E", 4, "En blanco", "");
             },
             solo({&O::TIPOSOPERACION}),
             {"el tipo Sin cuenta | tiene una cuenta inexistente = 7050000 | crear la cuenta",
              "el tipo En blanco | tiene una cuenta inexistente = " + std::string(7, ' ') + " | crear la cuenta"}},
        Caso{"VAT types are asked for accounts only with a rate",
             [] {
               // At a rate of 0 the missing account is not reported.
               tipoIvaFc("R", 2, "Exento", 0, "");
               tipoIvaFc("R", 3, "Reducido", 10, "4779999");
               // The account 4720000 for the 21% exists; the one for the 5.2 surcharge does not,
               // and its entry says "req. eq." instead of "IVA".
               tipoIvaFc("S", 2, "Con recargo", 21, "4720000", 5.2, "4729999");
             },
             solo({&O::TIPOSIVA}),
             {"el tipo Reducido | tiene una cuenta de IVA inexistente = 4779999 | crear/cambiar la cuenta",
              "el tipo Con recargo | tiene una cuenta de req. eq. inexistente = 4729999 | crear/cambiar la cuenta"}}),
    [](const auto& i) { return std::string("caso") + std::to_string(i.index); });

// Customers, suppliers, banks and investment goods follow one pattern: a record without name is
// identified by its number, and a bank without either by its record number, here 2. A good has
// three accounts and each missing one gives an entry of its own.
INSTANTIATE_TEST_SUITE_P(
    Terceros, Comprobaciones,
    ::testing::Values(
        Caso{"customers",
             [] {
               // Shares number 1 with the clean company's customer, whose name appears at its full
               // width: 11 characters and 53 blanks.
               clienteFc(1, "Repetido", "4300000");
               clienteFc(2, "", "4300000");
               // Type 7 exists neither for VAT nor for invoices and gives one entry for each; the
               // zeros of the next customer mean no type and give none.
               clienteFc(3, "Tipos malos", "4300000", 7, 7);
               clienteFc(4, "Sin tipos", "4300000", 0, 0);
             },
             solo({&O::CLIENTES}),
             {"el cliente Repetido | está repetido con Cliente Uno" + std::string(53, ' ') +
                  " | intentar borrar uno de los dos",
              "al cliente 2 | le falta el nombre | ponerle el título",
              "el cliente Tipos malos | tiene un tipo de IVA erróneo | editar el cliente y cambiarlo",
              "el cliente Tipos malos | tiene un tipo de Factura asignado erróneo | editar el cliente y cambiarlo"}},
        // Suppliers look their VAT type up among the input types.
        Caso{"suppliers",
             [] {
               // This type 5 exists only on the output side, so the supplier that uses it below is
               // still reported.
               tipoIvaFc("R", 5, "Solo repercutido", 21, "4770000");
               proveedorFc(2, "Tipo de salida", "4000000", 5, 0);
               // A blank IRPF account means none and is accepted; only a filled one that does not
               // exist, as in the next line, is reported.
               proveedorFc(3, "Sin IRPF", "4000000", 0, 0, "");
               proveedorFc(4, "IRPF malo", "4000000", 0, 0, "4759999");
             },
             solo({&O::PROVEEDORES}),
             {"el proveedor Tipo de salida | tiene un tipo de IVA erróneo | editar el proveedor y cambiarlo",
              "el proveedor IRPF malo | tiene una cuenta IRPF inexistente = 4759999 | crear/cambiar la cuenta"}},
        Caso{"a bank without number nor name",
             [] { bancoFc(0, "", "5720000"); },
             solo({&O::BANCOS}),
             {"al banco | no tiene número interno | error interno, se debe de borrar",
              "al banco en 2 | le falta el nombre | ponerle el nombre"}},
        Caso{"an investment good with every account missing",
             [] { bienFc("Nave", "2110009", "6810009", "2811009"); },
             solo({&O::LBI}),
             {"el bien Nave | tiene una cuenta asignada inexistente = 2110009 | crear/cambiar la cuenta",
              "el bien Nave | tiene una cuenta asignada inexistente = 6810009 | crear/cambiar la cuenta",
              "el bien Nave | tiene una cuenta asignada inexistente = 2811009 | crear/cambiar la cuenta"}}),
    [](const auto& i) { return std::string("caso") + std::to_string(i.index); });

INSTANTIATE_TEST_SUITE_P(
    ImportesIva, Comprobaciones,
    ::testing::Values(
        Caso{"rows of no invoice or of a bad kind are internal errors",
             [] {
               // The clean company already has two rows, so the planted ones are records 3 and 4.
               // The report names 4 before 3, not in the order of planting.
               lineaIvaFc("X", 1, 1, "4770000");
               // Received invoice 1 exists, but the row names an issued one.
               lineaIvaFc("R", 2, 1, "4770000");
             },
             solo({&O::ERIVA}),
             {"el registro num. 4 | no tiene un número de factura válido | " + kInterno,
              "el registro num. 3 | no tiene un tipo de factura válido [X] | " + kInterno}},
        // A negative number names the input type of its absolute value.
        Caso{"negative VAT type number",
             [] {
               // -1 leads to input type 1, which exists, so this row gives no entry. The two
               // identical entries expected come from -3, whose input type 3 is missing, and from
               // 0, which is no type at all.
               lineaIvaFc("R", 1, -1, "4770000");
               lineaIvaFc("R", 1, -3, "4770000");
               lineaIvaFc("R", 1, 0, "");
             },
             solo({&O::ERIVA}),
             {"la factura emitida 1 de " + kEnero + " | tiene un tipo de IVA inexistente | modificar el IVA de la factura",
              "la factura emitida 1 de " + kEnero + " | tiene un tipo de IVA inexistente | modificar el IVA de la factura"}},
        Caso{"missing accounts of a row",
             [] { lineaIvaFc("S", 1, 1, "4729999", "4759999"); },
             solo({&O::ERIVA}),
             {"la factura recibida 1 de " + kEnero +
                  " | tiene una cuenta de IVA inexistente = 4729999 | modificar el IVA de la factura",
              "la factura recibida 1 de " + kEnero +
                  " | tiene una cuenta de req. equiv. inexistente = 4759999 | modificar el iva de la factura"}}),
    [](const auto& i) { return std::string("caso") + std::to_string(i.index); });

// The letters differ from those of the VAT rows: there "R" is an issued invoice and "S" a received
// one, here "E" is issued, "R" received and "X" a line of an extra entry.
INSTANTIATE_TEST_SUITE_P(
    Vencimientos, Comprobaciones,
    ::testing::Values(
        Caso{"an unassigned due date does not hide a repetition",
             [] {
               // All three share number 10. The "B" one belongs to nothing and is reported as
               // such, but it is not remembered as the previous one, so the received invoice is
               // still compared with the issued one.
               vencimientoFc(10, "E", 1, 5);
               vencimientoFc(10, "B", 1, 5);
               vencimientoFc(10, "R", 1, 5);
             },
             solo({&O::VENCIMIENTOS}),
             {"Registro : 5 | no asignado a facturas ni extras | " + kInterno,
              "la factura recibida 1 de " + kEnero + " | está repetido en la factura emitida 1 de " + kEnero +
                  " | intentar borrar uno de los dos"}},
        Caso{"zero is below a cent",
             [] {
               // Only an amount smaller than a cent in absolute value counts as zero: 0.01 and
               // -0.01 both pass.
               vencimientoFc(11, "E", 1, 0.0);
               vencimientoFc(12, "E", 1, 0.01);
               vencimientoFc(13, "E", 1, -0.01);
             },
             solo({&O::VENCIMIENTOS}),
             {"la factura emitida 1 de " + kEnero + " | tiene un importe cero | intentar borrarlo"}},
        Caso{"lines of extras, a missing header and accounts",
             [] {
               lineaExtraFc(2, 9, "4300000", 10);
               vencimientoFc(14, "X", 2, 10);
               // For "X" the number is that of the line, and the entry names the extra entry the
               // line belongs to.
               vencimientoFc(15, "X", 1, 10, "4309999");
               // A blank account is not reported in this check, unlike the one that does not exist
               // just above.
               vencimientoFc(16, "X", 1, 10, "");
             },
             solo({&O::VENCIMIENTOS}),
             {"el mov. Extra Cobro de Cliente Uno de " + kEnero +
                  " | tiene una cuenta asignada inexistente = 4309999 | modificar el vencimiento"}}),
    [](const auto& i) { return std::string("caso") + std::to_string(i.index); });

const std::string kFebrero = DToC(Date::fromYmd(2026, 2, 1));
// The way the report names extra entry 2; the expected texts append the line or the fault to it.
const std::string kExtra2 = "el mov. Extra Segundo de " + kFebrero;

INSTANTIATE_TEST_SUITE_P(
    Extras, Comprobaciones,
    ::testing::Values(
        Caso{"balanced and unbalanced entries; one without lines",
             [] {
               const Date f = Date::fromYmd(2026, 2, 1);
               extraFc(2, "Segundo", f);
               // 100 in debit against 90 in credit gives the one entry. Extra 3 has no lines, so
               // both its sides are 0 and it counts as balanced.
               lineaExtraFc(10, 2, "4300000", 100, "D");
               lineaExtraFc(11, 2, "5720000", 90, "H");
               extraFc(3, "Sin apuntes", f);
             },
             solo({&O::EXTRAS}),
             {kExtra2 + " | no está cuadrado | modificarlo"}},
        // A side other than "D" and "H" counts as credit in the balance,
        // while the entry engine posts it as debit: it is named.
        Caso{"a line whose side is neither D nor H",
             [] {
               extraFc(2, "Segundo", Date::fromYmd(2026, 2, 1));
               lineaExtraFc(10, 2, "4300000", 100, "D", "Cargo");
               // "h" is taken as credit, so 100 against 100 balances and only the side itself is
               // reported. The entry shows the line's text without its outer blanks.
               lineaExtraFc(11, 2, "5720000", 100, "h", "  Abono minúscula ");
             },
             solo({&O::EXTRAS}),
             {kExtra2 + " apunte Abono minúscula | tiene un tipo de apunte no válido = h | modificarlo"}},
        Caso{"headers and lines without texts, repeats and missing accounts",
             [] {
               // Repeats the number of the clean company's extra entry and has neither date nor
               // text, which gives three entries. The expected place goes through RTrim because an
               // empty date leaves blanks at its end.
               extraFc(1, "", Date{});
               extraFc(2, "Segundo", Date::fromYmd(2026, 2, 1));
               // The amount of 0 keeps the entry balanced, so only the line's own faults show. The
               // line is named by its account where the text is missing and by nothing where the
               // account is.
               lineaExtraFc(10, 2, "4309999", 0, "D", "");
             },
             solo({&O::EXTRAS}),
             {RTrim("el mov. Extra  de " + DToC(Date{})) + " | está repetido con el mov. Extra Cobro de Cliente Uno de " +
                  kEnero + " | intentar borrar uno de las dos",
              RTrim("el mov. Extra  de " + DToC(Date{})) + " | no tiene fecha | modificarlo",
              RTrim("el mov. Extra  de " + DToC(Date{})) + " | no tiene descripción | modificarlo",
              kExtra2 + " apunte 4309999 | no tiene descripción | modificarlo",
              kExtra2 + " apunte | tiene la cuenta inexistente = 4309999 | modificarlo"}},
        Caso{"due dates of lines: none, -50 and +50 against a credit of 50",
             [] {
               // Three credits of 50 against one debit of 150 keep the entry balanced, so that
               // only the sums of due dates can be at fault.
               extraFc(2, "Segundo", Date::fromYmd(2026, 2, 1));
               lineaExtraFc(10, 2, "4300000", 50, "H", "Sin vencimientos");
               lineaExtraFc(11, 2, "4300000", 50, "H", "Menos");
               // A credit of 50 is matched by due dates adding up to -50, so "Menos" passes while
               // "Mas", with +50, is reported. Lines without any due date are not compared at all.
               vencimientoFc(30, "X", 11, -50);
               lineaExtraFc(12, 2, "5720000", 50, "H", "Mas");
               vencimientoFc(31, "X", 12, 50);
               lineaExtraFc(13, 2, "5720000", 150, "D", "Cargo");
             },
             solo({&O::EXTRAS, &O::SIVTOSEXTRAS}),
             {kExtra2 + " apunte Mas | la suma de vencimientos no coincide con el total (puede no ser un error) | "
                        "modificar el apunte si realmente es un error"}},
        Caso{"repeated line numbers without flag 20 are only reported",
             [] {
               extraFc(2, "Segundo", Date::fromYmd(2026, 2, 1));
               // Each line is compared with the one just before it, so three lines numbered 5 give
               // two entries: "Dos" against "Uno" and "Tres" against "Dos". The amounts, 10 and 5
               // on each side, balance.
               lineaExtraFc(5, 2, "4300000", 10, "D", "Uno");
               lineaExtraFc(5, 2, "5720000", 10, "H", "Dos");
               lineaExtraFc(5, 2, "4300000", 5, "D", "Tres");
               lineaExtraFc(9, 2, "5720000", 5, "H", "Cuatro");
             },
             solo({&O::EXTRAS}),
             {kExtra2 + " apunte Dos | está repetido con " + kExtra2 +
                  " apunte Uno | corregirlo usando la opción correspondiente en la pantalla de control manual",
              kExtra2 + " apunte Tres | está repetido con " + kExtra2 +
                  " apunte Dos | corregirlo usando la opción correspondiente en la pantalla de control manual"}}),
    [](const auto& i) { return std::string("caso") + std::to_string(i.index); });

// Movements are named with their bank in front, then their text and date.
const std::string kMov = "Banco Uno -> el mov. Tesorería Segundo de " + kFebrero;

INSTANTIATE_TEST_SUITE_P(
    Tesoreria, Comprobaciones,
    ::testing::Values(
        Caso{"a movement balances with all its payment lines",
             [] {
               const Date f = Date::fromYmd(2026, 2, 1);
               // 60 and 40 add up to the movement's 100, so it passes; the next one has just 60 of
               // its 100 and is reported. A movement of 0 without payment lines balances too.
               movimientoFc(2, 1, "Segundo", f, 100);
               pagoFc(2, 1, 60, 0);
               pagoFc(2, 1, 40, 0);
               movimientoFc(3, 1, "Tercero", f, 100);
               pagoFc(3, 1, 60, 0);
               movimientoFc(4, 1, "Sin pagos", f, 0);
             },
             solo({&O::MOVBANCOS}),
             {"Banco Uno -> el mov. Tesorería Tercero de " + kFebrero + " | no está cuadrado | modificarlo"}},
        Caso{"a payment line of a missing movement names its bank right after the text",
             [] { pagoFc(120, 3, 10, 0); },
             solo({&O::MOVBANCOS}),
             {"Registro : 2 | no existe el mov. tesorería3 | " + kInterno}},
        Caso{"payments to a missing account, a missing due date, and to neither",
             [] {
               // The amount of 30 equals 10 + 10 + 5 + 5, so the balance adds no entry of its own.
               movimientoFc(2, 1, "Segundo", Date::fromYmd(2026, 2, 1), 30);
               // The last argument says what is paid: a negative value is an account with its sign
               // changed, a positive one a due date, and 0 neither, which is accepted. 4300000
               // exists, while 4309999 and due date 77 do not.
               pagoFc(2, 1, 10, -4300000);
               pagoFc(2, 1, 10, -4309999);
               pagoFc(2, 1, 5, 77);
               pagoFc(2, 1, 5, 0);
             },
             solo({&O::MOVBANCOS}),
             {kMov + " directo a subcuenta 4309999 | no existe la cuenta | modificar movimiento o crear la cuenta",
              kMov + " | no existe un vencimiento | modificar el movimiento"}}),
    [](const auto& i) { return std::string("caso") + std::to_string(i.index); });

// With deletion a movement without bank goes at the end of its check, and
// its payment lines, left without movement, at the end of theirs.
class BorradoTesoreria : public Comprobaciones {};

// The fixture is parameterised but this is a plain TEST_F, so there is no parameter and the body
// must not call GetParam.
TEST_F(BorradoTesoreria, AMovementWithoutBankGoesAndItsPaymentLinesAfterIt) {
  escribeEmpresaLimpia();
  movimientoFc(3, 9, "Sin banco", Date::fromYmd(2026, 2, 1), 10);
  pagoFc(3, 9, 10, 0);
  // The answer is prepared before corre, which asks during its run. After this "no" the run still
  // goes on and deletes, as the counts below show.
  ui.answerNo("PROCESO MUY PELIGROSO");
  O o = solo({&O::MOVBANCOS});
  // Turns the deletion of internal errors on, which also changes the solution text of the entries.
  o.INTERNOS = true;
  EXPECT_EQ(corre(o), 2);
  // When the payment lines are checked, the movement has already been deleted, so its line is
  // reported as having none. The number at the end of that text is the bank's, 9, not the
  // movement's 3.
  EXPECT_THAT(fallos(), ElementsAreArray({"Registro : 2 | no existe el banco 9 | Error interno, se elimina",
                                          "Registro : 2 | no existe el mov. tesorería9 | Error interno, se elimina"}));
  // One record is left in each of the two tables: the planted second one is gone from both, and
  // the clean company's own remains.
  EXPECT_EQ(registros(9), 1);
  EXPECT_EQ(registros(11), 1);
}

}  // namespace
