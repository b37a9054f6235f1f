#pragma once
// A company for the file control, made by code: a clean company whose every
// check passes, small writers of one record of each table the checks read,
// and a set of seeded faults, one kind per row of siembraErrores with a few
// records each. Works on the company that escribeProducto (or ABREEMPRESA)
// left open, through GSERVIDORES; the ledger's classes must be registered.
// Each writer commits its table.

#include <string>

#include "platform/runtime/Date.h"

namespace testsupport {

// --- one record each ---------------------------------------------------
void cuentaFc(const std::string& codigo, const std::string& texto, int entidad = 0, int tipoVto = 0);
void tipoOperacionFc(const std::string& tipo, int numero, const std::string& texto, const std::string& cuenta);
void tipoIvaFc(const std::string& tipo, int numero, const std::string& texto, double iva, const std::string& cuenta,
               double ivaRe = 0, const std::string& cuentaRe = "");
void clienteFc(int numero, const std::string& nombre, const std::string& cuenta, int iva = 0, int operacion = 0);
void proveedorFc(int numero, const std::string& nombre, const std::string& cuenta, int iva = 0, int operacion = 0,
                 const std::string& ctaIrpf = "");
void bancoFc(int numero, const std::string& nombre, const std::string& cuenta);
void tipoVtoFc(int numero, const std::string& texto);
void bienFc(const std::string& nombre, const std::string& bien, const std::string& dotacion,
            const std::string& amortizacion);
void emitidaFc(int numero, int cnumero, Date fecha, int cliente, double total);
void recibidaFc(int numero, int cnumero, Date fecha, int proveedor, double total);
void lineaIvaFc(const std::string& tipo, int factura, int numero, const std::string& cuentaIva,
                const std::string& cuentaRe = "");
void extraFc(int numero, const std::string& texto, Date fecha);
void lineaExtraFc(int numero, int extra, const std::string& cuenta, double importe);
void vencimientoFc(int numero, const std::string& tipo, int documento, double importe,
                   const std::string& cuenta = "");

// --- whole companies ---------------------------------------------------
// Accounts, the default types, one customer, supplier, bank, investment
// good, issued and received invoice with their VAT lines and due dates,
// one miscellaneous entry with a line and its due date: every check passes.
void escribeEmpresaLimpia();
// On top of the clean company, one fault of each kind below:
//   accounts     "4300009" stored twice (the second an internal error),
//                "5700000" without a title
//   types        issued-invoice type 2 whose account "7050000" is missing
//   customers    customer 2 whose account "4309999" is missing
//   VAT amounts  a row of issued invoice 99, which does not exist (internal)
//   due dates    due date 7 of issued invoice 99 (internal), due date 8 of
//                amount 0.00
void siembraErrores();

}  // namespace testsupport
