#include "support/producto/EmpresaErrores.h"

#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "support/producto/EmpresaDemostracion.h"

namespace testsupport {

namespace {
template <class T>
std::shared_ptr<T> nuevo(int slot) {
  auto t = GSERVIDORES->N<T>(slot);
  t->APPEND();
  return t;
}
}  // namespace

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

void bienFc(const std::string& nombre, const std::string& bien, const std::string& dotacion,
            const std::string& amortizacion) {
  auto t = nuevo<FLBI>(26);
  t->NOMBRE(nombre);
  t->CUENBIEN(bien);
  t->CUENDOTA(dotacion);
  t->CUENAMORT(amortizacion);
  t->COMMIT();
}

void emitidaFc(int numero, int cnumero, Date fecha, int cliente, double total) {
  auto t = nuevo<FEMITIDAS>(4);
  t->NUMERO(numero);
  t->CNUMERO(cnumero);
  t->FECHA(fecha);
  t->CLIENTE(cliente);
  t->TOTAL(total);
  t->COMMIT();
}

void recibidaFc(int numero, int cnumero, Date fecha, int proveedor, double total) {
  auto t = nuevo<FRECIBIDAS>(14);
  t->NUMERO(numero);
  t->CNUMERO(cnumero);
  t->FECHA(fecha);
  t->PROVEEDOR(proveedor);
  t->TOTAL(total);
  t->COMMIT();
}

void lineaIvaFc(const std::string& tipo, int factura, int numero, const std::string& cuentaIva,
                const std::string& cuentaRe) {
  auto t = nuevo<FERIVA>(22);
  t->TIPO(tipo);
  t->FACTURA(factura);
  t->NUMERO(numero);
  t->IVA(21);
  t->IVA_CTA(cuentaIva);
  t->RE_CTA(cuentaRe);
  t->COMMIT();
}

void extraFc(int numero, const std::string& texto, Date fecha) {
  auto t = nuevo<FEXTRAS>(7);
  t->NUMERO(numero);
  t->TEXTO(texto);
  t->FECHA(fecha);
  t->COMMIT();
}

void lineaExtraFc(int numero, int extra, const std::string& cuenta, double importe) {
  auto t = nuevo<FEXAPUNTES>(5);
  t->NUMERO(numero);
  t->EXTRA(extra);
  t->CUENTA(cuenta);
  t->DH("D");
  t->IMPORTE(importe);
  t->COMMIT();
}

void vencimientoFc(int numero, const std::string& tipo, int documento, double importe, const std::string& cuenta) {
  auto t = nuevo<FVENCIMIENTOS>(21);
  t->NUMERO(numero);
  t->TIPO(tipo);
  t->TPNUMERO(documento);
  t->IMPORTE(importe);
  t->CUENTA(cuenta);
  t->COMMIT();
}

void escribeEmpresaLimpia() {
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
  const Date enero = Date::fromYmd(2026, 1, 15);
  emitidaFc(1, 1, enero, 1, 121);
  lineaIvaFc("R", 1, 1, "4770000");
  vencimientoFc(1, "E", 1, 121);
  recibidaFc(1, 1, enero, 1, 242);
  lineaIvaFc("S", 1, 1, "4720000");
  vencimientoFc(2, "R", 1, 242);
  extraFc(1, "Cobro de Cliente Uno", enero);
  lineaExtraFc(1, 1, "4300000", 121);
  vencimientoFc(3, "X", 1, 121);
}

void siembraErrores() {
  cuentaFc("4300009", "Cliente repetido");
  cuentaFc("4300009", "Cliente repetido");
  cuentaFc("5700000", "");
  tipoOperacionFc("E", 2, "Ventas sin cuenta", "7050000");
  clienteFc(2, "Cliente sin cuenta", "4309999");
  lineaIvaFc("R", 99, 1, "4770000");
  vencimientoFc(7, "E", 99, 50);
  vencimientoFc(8, "E", 1, 0);
}

}  // namespace testsupport
