/*
 * Fills the ledger's tables with accounts, invoices, due dates, entries and bank movements
 * straight through GSERVIDORES. The small writers append one record, set its fields from the
 * arguments and commit; none looks up what it refers to or adds anything up, so keys and totals
 * agree only if the caller makes them agree. That is what lets the same writers build both a
 * consistent company and a faulty one. The bulk builders keep their tables at hand and commit
 * after the loops instead. The masters come first and the seeders last, since the seeded records
 * lean on customer 1, supplier 1 and numbers already in use.
 */
#include "support/producto/EmpresaErrores.h"

#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "support/producto/EmpresaDemostracion.h"

namespace testsupport {

namespace {
// Leaves the table on a fresh record that the caller fills and must commit. The slot has to be the
// one that holds T's table.
template <class T>
std::shared_ptr<T> nuevo(int slot) {
  auto t = GSERVIDORES->N<T>(slot);
  t->APPEND();
  return t;
}
}  // namespace

// No search for the code is made first, so a second call with the same code stores a second
// record; siembraErrores gets its repeated "4300009" this way.
void cuentaFc(const std::string& codigo, const std::string& texto, int entidad, int tipoVto) {
  auto t = nuevo<FCUENTAS>(3);
  // The stored code whole: the property would cut it to the account length.
  t->FIELDPUT(t->FIELDPOS("CUENTA"), Value(codigo));
  t->TEXTO(texto);
  t->PENTIDAD(entidad);
  t->PTIPO(tipoVto);
  t->COMMIT();
}

void tipoOperacionFc(const std::string& tipo, int numero, const std::string& texto, const std::string& cuenta) {
  auto t = nuevo<FOPERACIONES>(10);
  t->TIPO(tipo);
  t->NUMERO(numero);
  t->TEXTO(texto);
  t->CUENTA(cuenta);
  t->COMMIT();
}

void tipoIvaFc(const std::string& tipo, int numero, const std::string& texto, double iva, const std::string& cuenta,
               double ivaRe, const std::string& cuentaRe) {
  auto t = nuevo<FIVA>(8);
  t->TIPO(tipo);
  t->NUMERO(numero);
  t->TEXTO(texto);
  t->IVA(iva);
  t->CTA_IVA(cuenta);
  t->IVA_RE(ivaRe);
  t->CTA_IVA_RE(cuentaRe);
  t->COMMIT();
}

void clienteFc(int numero, const std::string& nombre, const std::string& cuenta, int iva, int operacion) {
  auto t = nuevo<FCLIENTES>(2);
  t->NUMERO(numero);
  t->NOMBRE(nombre);
  t->CUENTA(cuenta);
  t->IVA(iva);
  t->OPERACION(operacion);
  t->COMMIT();
}

// The withholding account goes in as given, and stays empty when the argument is left out.
void proveedorFc(int numero, const std::string& nombre, const std::string& cuenta, int iva, int operacion,
                 const std::string& ctaIrpf) {
  auto t = nuevo<FPROVEEDORES>(13);
  t->NUMERO(numero);
  t->NOMBRE(nombre);
  t->CUENTA(cuenta);
  t->IVA(iva);
  t->OPERACION(operacion);
  t->CTAIRPF(ctaIrpf);
  t->COMMIT();
}

void bancoFc(int numero, const std::string& nombre, const std::string& cuenta) {
  auto t = nuevo<FBANCOS>(1);
  t->NUMERO(numero);
  t->NOMBRE(nombre);
  t->CUENTA(cuenta);
  t->COMMIT();
}

void tipoVtoFc(int numero, const std::string& texto) {
  auto t = nuevo<FTIPOVTOS>(25);
  t->NUMERO(numero);
  t->TEXTO(texto);
  t->COMMIT();
}

// Three account codes of the same type follow each other, so the compiler won't notice a swap: the
// asset ("2130000"), the yearly charge ("6810000"), then the accumulated depreciation ("2813000").
void bienFc(const std::string& nombre, const std::string& bien, const std::string& dotacion,
            const std::string& amortizacion) {
  auto t = nuevo<FLBI>(26);
  t->NOMBRE(nombre);
  t->CUENBIEN(bien);
  t->CUENDOTA(dotacion);
  t->CUENAMORT(amortizacion);
  t->COMMIT();
}

// The account is stored from the argument, not read from the customer's record, so an invoice can
// carry an account that differs from its customer's.
void emitidaFc(int numero, int cnumero, Date fecha, int cliente, double total, const std::string& cuenta,
               const std::string& serie) {
  auto t = nuevo<FEMITIDAS>(4);
  t->NUMERO(numero);
  t->CNUMERO(cnumero);
  t->TIPONUM(serie);
  t->FECHA(fecha);
  t->CLIENTE(cliente);
  t->CLCUENTA(cuenta);
  t->TOTAL(total);
  t->COMMIT();
}

void recibidaFc(int numero, int cnumero, Date fecha, int proveedor, double total, const std::string& cuenta,
                const std::string& serie, const std::string& gasto) {
  auto t = nuevo<FRECIBIDAS>(14);
  t->NUMERO(numero);
  t->CNUMERO(cnumero);
  t->TIPONUM(serie);
  t->FECHA(fecha);
  t->PROVEEDOR(proveedor);
  t->PRCUENTA(cuenta);
  t->TOCUENTA(gasto);
  t->TOTAL(total);
  t->COMMIT();
}

// The letter here is "R" for an issued invoice and "S" for a received one, unlike vencimientoFc,
// where "R" is a received one. The amounts are not worked out: a base of 100 needs an ivaTotal of
// 21 passed with it.
void lineaIvaFc(const std::string& tipo, int factura, int numero, const std::string& cuentaIva,
                const std::string& cuentaRe, double base, double ivaTotal, double re, double reTotal) {
  auto t = nuevo<FERIVA>(22);
  t->TIPO(tipo);
  t->FACTURA(factura);
  t->NUMERO(numero);
  t->IVA(21);
  t->IVA_CTA(cuentaIva);
  t->RE_CTA(cuentaRe);
  t->BASE(base);
  t->IVA_TOTAL(ivaTotal);
  t->RE(re);
  t->RE_TOTAL(reTotal);
  t->COMMIT();
}

// The invoice number goes into NUMERO here, not into a FACTURA field as in lineaIvaFc.
void ajusteFc(const std::string& tipo, int factura, const std::string& cuenta, double importe,
              const std::string& contra, bool afectaIva) {
  auto t = nuevo<FAJUSTES>(27);
  t->TIPO(tipo);
  t->NUMERO(factura);
  t->CUENTA(cuenta);
  t->IMPORTE(importe);
  t->CONTRA(contra);
  t->AFECTAIVA(afectaIva ? "S" : "N");
  t->COMMIT();
}

void extraFc(int numero, const std::string& texto, Date fecha) {
  auto t = nuevo<FEXTRAS>(7);
  t->NUMERO(numero);
  t->TEXTO(texto);
  t->FECHA(fecha);
  t->COMMIT();
}

// The side is told by dh, "D" for debit or "H" for credit, and the clean entries give a positive
// amount on both sides.
void lineaExtraFc(int numero, int extra, const std::string& cuenta, double importe, const std::string& dh,
                  const std::string& ayuda) {
  auto t = nuevo<FEXAPUNTES>(5);
  t->NUMERO(numero);
  t->EXTRA(extra);
  t->CUENTA(cuenta);
  t->AYUDA(ayuda);
  t->DH(dh);
  t->IMPORTE(importe);
  t->COMMIT();
}

// A document is found by type and number together: due dates 1, 2 and 3 of the clean company all
// carry document 1, under "E" (issued), "R" (received) and "X" (miscellaneous).
void vencimientoFc(int numero, const std::string& tipo, int documento, double importe, const std::string& cuenta) {
  auto t = nuevo<FVENCIMIENTOS>(21);
  t->NUMERO(numero);
  t->TIPO(tipo);
  t->TPNUMERO(documento);
  t->IMPORTE(importe);
  t->CUENTA(cuenta);
  t->COMMIT();
}

void movimientoFc(int numero, int banco, const std::string& texto, Date fecha, double total) {
  auto t = nuevo<FMOVBANCOS>(9);
  t->NUMERO(numero);
  t->BANCO(banco);
  t->TEXTO(texto);
  t->FECHA(fecha);
  t->TOTAL(total);
  t->COMMIT();
}

// NUMERO takes the number of the movement, so the payment lines of one movement share it. A vto of
// 0 names no due date.
void pagoFc(int movimiento, int banco, double importe, double vto) {
  auto t = nuevo<FPAGOS>(11);
  t->NUMERO(movimiento);
  t->BANCO(banco);
  t->IMPORTE(importe);
  t->VTO(vto);
  t->COMMIT();
}

namespace {

// Shared by both whole companies. Customer 1 and supplier 1 point at VAT type 1 and operation type
// 1, which the first call writes. Running it twice in one company would append the accounts and
// masters again.
void escribeMaestros() {
  // VAT types R 1 and S 1, operation types E, R, C, P 1, and their accounts.
  escribeTiposPorDefecto();
  cuentaFc("4000000", "Proveedores");
  cuentaFc("4300000", "Clientes");
  cuentaFc("5720000", "Bancos");
  cuentaFc("2130000", "Maquinaria");
  cuentaFc("6810000", "Amortización del inmovilizado material");
  cuentaFc("2813000", "Amortización acumulada de maquinaria");
  bancoFc(1, "Banco Uno", "5720000");
  tipoVtoFc(1, "Contado");
  clienteFc(1, "Cliente Uno", "4300000", 1, 1);
  proveedorFc(1, "Proveedor Uno", "4000000", 1, 1);
  bienFc("Torno", "2130000", "6810000", "2813000");
}

}  // namespace

// The figures must keep matching: 100 + 21 = 121 issued, 200 + 42 = 242 received, each with a due
// date for the whole total, and an entry with 121 on either side.
void escribeEmpresaLimpia() {
  escribeMaestros();
  const Date enero = Date::fromYmd(2026, 1, 15);
  emitidaFc(1, 1, enero, 1, 121);
  lineaIvaFc("R", 1, 1, "4770000", "", 100, 21);
  vencimientoFc(1, "E", 1, 121);
  recibidaFc(1, 1, enero, 1, 242);
  lineaIvaFc("S", 1, 1, "4720000", "", 200, 42);
  vencimientoFc(2, "R", 1, -242);  // a payment: received due dates are negative
  extraFc(1, "Cobro de Cliente Uno", enero);
  lineaExtraFc(1, 1, "4300000", 121, "D", "Cliente Uno");
  vencimientoFc(3, "X", 1, 121);
  lineaExtraFc(2, 1, "5720000", 121, "H", "Banco Uno");
  movimientoFc(1, 1, "Cobro factura 1", enero, 121);
  // Settles due date 1, that of issued invoice 1, and equals the movement's total of 121.
  pagoFc(1, 1, 121, 1);
}

// With facturas at 0 only the masters are written; with 1 there are invoices but no entries or
// movements, because the half is rounded down.
void escribeEmpresaGrande(long facturas) {
  escribeMaestros();
  const Date enero = Date::fromYmd(2026, 1, 15);
  auto emi = GSERVIDORES->N<FEMITIDAS>(4);
  auto rec = GSERVIDORES->N<FRECIBIDAS>(14);
  auto eriva = GSERVIDORES->N<FERIVA>(22);
  auto vtos = GSERVIDORES->N<FVENCIMIENTOS>(21);
  // Takes the base class and sets fields by name because issued and received invoices differ only
  // in the names of the party and account fields.
  const auto factura = [&](JSERVER& t, long k, const char* tercero, const char* campoCuenta, const char* cuenta) {
    t.APPEND();
    t.FIELDPUT(t.FIELDPOS("NUMERO"), Value(static_cast<double>(k)));
    t.FIELDPUT(t.FIELDPOS("CNUMERO"), Value(static_cast<double>(k)));
    t.FIELDPUT(t.FIELDPOS("TIPONUM"), Value("1"));
    t.FIELDPUT(t.FIELDPOS("FECHA"), Value(enero));
    t.FIELDPUT(t.FIELDPOS(tercero), Value(1.0));
    t.FIELDPUT(t.FIELDPOS(campoCuenta), Value(cuenta));
    t.FIELDPUT(t.FIELDPOS("TOTAL"), Value(121.0));
  };
  const auto iva = [&](const char* tipo, long k, const char* cuenta) {
    eriva->APPEND();
    eriva->TIPO(tipo);
    eriva->FACTURA(static_cast<double>(k));
    eriva->NUMERO(1);
    eriva->IVA(21);
    eriva->IVA_CTA(cuenta);
    eriva->BASE(100);
    eriva->IVA_TOTAL(21);
  };
  const auto vto = [&](long numero, const char* tipo, long k, double importe) {
    vtos->APPEND();
    vtos->NUMERO(static_cast<double>(numero));
    vtos->TIPO(tipo);
    vtos->TPNUMERO(static_cast<double>(k));
    vtos->IMPORTE(importe);
  };
  // Each turn uses four due date numbers: k = 1 takes 1 to 4 and k = 2 takes 5 to 8, the first two
  // for the issued invoice and the last two for the received one. Two halves of 60.5 make the
  // total of 121.
  for (long k = 1; k <= facturas; ++k) {
    factura(*emi, k, "CLIENTE", "CLCUENTA", "4300000");
    iva("R", k, "4770000");
    vto(4 * k - 3, "E", k, 60.5);
    vto(4 * k - 2, "E", k, 60.5);
    factura(*rec, k, "PROVEEDOR", "PRCUENTA", "4000000");
    // Relies on the received table still standing on the record that factura has just appended.
    rec->TOCUENTA("6000000");
    iva("S", k, "4720000");
    vto(4 * k - 1, "R", k, -60.5);
    vto(4 * k, "R", k, -60.5);
  }
  emi->COMMIT();
  rec->COMMIT();
  eriva->COMMIT();
  vtos->COMMIT();

  auto extras = GSERVIDORES->N<FEXTRAS>(7);
  auto lineas = GSERVIDORES->N<FEXAPUNTES>(5);
  auto mov = GSERVIDORES->N<FMOVBANCOS>(9);
  auto pagos = GSERVIDORES->N<FPAGOS>(11);
  struct Linea {
    const char* cuenta;
    const char* dh;
    double importe;
  };
  // Debits 100 + 21 and credits 60 + 61 both come to 121, so the entry balances. Changing one
  // amount means changing another.
  const Linea cuatro[] = {{"4300000", "D", 100}, {"4300000", "D", 21}, {"5720000", "H", 60}, {"5720000", "H", 61}};
  // Integer division: 5 invoices give 2 entries and 2 movements.
  for (long k = 1; k <= facturas / 2; ++k) {
    extras->APPEND();
    extras->NUMERO(static_cast<double>(k));
    extras->TEXTO("Cobro " + std::to_string(k));
    extras->FECHA(enero);
    for (int l = 0; l < 4; ++l) {
      lineas->APPEND();
      // Line numbers run on across entries: entry 1 has 1 to 4, entry 2 has 5 to 8.
      lineas->NUMERO(static_cast<double>(4 * k - 3 + l));
      lineas->EXTRA(static_cast<double>(k));
      lineas->CUENTA(cuatro[l].cuenta);
      lineas->AYUDA("Apunte");
      lineas->DH(cuatro[l].dh);
      lineas->IMPORTE(cuatro[l].importe);
    }
    mov->APPEND();
    mov->NUMERO(static_cast<double>(k));
    mov->BANCO(1);
    mov->TEXTO("Cobro factura " + std::to_string(k));
    mov->FECHA(enero);
    mov->TOTAL(121);
    for (int p = 0; p < 2; ++p) {
      pagos->APPEND();
      pagos->NUMERO(static_cast<double>(k));
      pagos->BANCO(1);
      pagos->IMPORTE(60.5);
      // Points at the two due dates of issued invoice k, numbered 4k - 3 and 4k - 2 above: 5 and 6
      // for k = 2. Both loops must keep the same numbering.
      pagos->VTO(static_cast<double>(4 * k - 3 + p));
    }
  }
  extras->COMMIT();
  lineas->COMMIT();
  mov->COMMIT();
  pagos->COMMIT();
}

// Customer 1 and its own account "4300000" are used so that the invoices fail for their missing
// lines and not for their customer.
void siembraFacturasErroneas(long cuantas) {
  auto emi = GSERVIDORES->N<FEMITIDAS>(4);
  emi->GOBOTTOM();
  // Numbering goes on from the last record, or starts at 1 in an empty table. After the clean
  // company, whose last is 1, three invoices get 2, 3 and 4.
  const double ultimo = emi->EOF_() ? 0 : emi->NUMERO();
  for (long k = 1; k <= cuantas; ++k) {
    emi->APPEND();
    emi->NUMERO(ultimo + static_cast<double>(k));
    emi->CNUMERO(ultimo + static_cast<double>(k));
    emi->TIPONUM("1");
    emi->FECHA(Date::fromYmd(2026, 2, 1));
    emi->CLIENTE(1);
    emi->CLCUENTA("4300000");
    emi->TOTAL(100);
  }
  emi->COMMIT();
}

// Expects the clean company, whose numbers it continues, and is meant to run once.
void siembraErrores() {
  cuentaFc("4300009", "Cliente repetido");
  cuentaFc("4300009", "Cliente repetido");
  cuentaFc("5700000", "");
  tipoOperacionFc("E", 2, "Ventas sin cuenta", "7050000");
  clienteFc(2, "Cliente sin cuenta", "4309999");
  lineaIvaFc("R", 99, 1, "4770000");
  vencimientoFc(7, "E", 99, 50);
  // A zero amount leaves the due dates of invoice 1 still adding up to 121, so that invoice gains
  // no second fault.
  vencimientoFc(8, "E", 1, 0);
  const Date febrero = Date::fromYmd(2026, 2, 1);
  // Its VAT line and due date add up to 121, which leaves the account as the fault.
  emitidaFc(2, 2, febrero, 1, 121, "4300009");
  lineaIvaFc("R", 2, 1, "4770000", "", 100, 21);
  vencimientoFc(4, "E", 2, 121);
  recibidaFc(2, 2, febrero, 1, 100);
  extraFc(2, "Descuadrado", febrero);
  lineaExtraFc(3, 2, "4300000", 50, "D", "Sin contrapartida");
  extraFc(3, "Repetidos", febrero);
  // Debits 10 + 5 equal credits 10 + 5, so only the repeated number 5 is wrong in this entry.
  lineaExtraFc(5, 3, "4300000", 10, "D", "Uno");
  lineaExtraFc(5, 3, "5720000", 10, "H", "Dos");
  lineaExtraFc(5, 3, "4300000", 5, "D", "Tres");
  lineaExtraFc(9, 3, "5720000", 5, "H", "Cuatro");
  movimientoFc(2, 1, "Cobro a medias", febrero, 100);
  pagoFc(2, 1, 60, 0);
  pagoFc(120, 3, 10, 0);
}

}  // namespace testsupport
