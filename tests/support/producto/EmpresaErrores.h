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
// An invoice: its customer's (supplier's) account, its operation account
// (income left empty; expense "6000000") and its series.
void emitidaFc(int numero, int cnumero, Date fecha, int cliente, double total, const std::string& cuenta = "4300000",
               const std::string& serie = "1");
void recibidaFc(int numero, int cnumero, Date fecha, int proveedor, double total,
                const std::string& cuenta = "4000000", const std::string& serie = "1",
                const std::string& gasto = "6000000");
// A VAT line at 21 % (RE as given).
void lineaIvaFc(const std::string& tipo, int factura, int numero, const std::string& cuentaIva,
                const std::string& cuentaRe = "", double base = 0, double ivaTotal = 0, double re = 0,
                double reTotal = 0);
void ajusteFc(const std::string& tipo, int factura, const std::string& cuenta, double importe,
              const std::string& contra, bool afectaIva);
void extraFc(int numero, const std::string& texto, Date fecha);
void lineaExtraFc(int numero, int extra, const std::string& cuenta, double importe, const std::string& dh = "D",
                  const std::string& ayuda = "Apunte");
void vencimientoFc(int numero, const std::string& tipo, int documento, double importe,
                   const std::string& cuenta = "");
void movimientoFc(int numero, int banco, const std::string& texto, Date fecha, double total);
void pagoFc(int movimiento, int banco, double importe, double vto);

// --- whole companies ---------------------------------------------------
// Accounts, the default types, one customer, supplier, bank, investment
// good, issued and received invoice with their VAT lines and due dates,
// one miscellaneous entry with two lines (the first with its due date), one
// treasury movement with its payment line: every check passes.
void escribeEmpresaLimpia();
// The same masters with many documents, each table written in one commit:
// `facturas` issued and as many received invoices (one VAT line and two due
// dates each), half as many miscellaneous entries of four lines and
// treasury movements of two payment lines. Every check passes.
void escribeEmpresaGrande(long facturas);
// `cuantas` issued invoices past the last one whose VAT lines and due dates
// are missing: each gives two entries with flags 1 and 3.
void siembraFacturasErroneas(long cuantas);
// On top of the clean company, one fault of each kind below:
//   accounts     "4300009" stored twice (the second an internal error),
//                "5700000" without a title
//   types        issued-invoice type 2 whose account "7050000" is missing
//   customers    customer 2 whose account "4309999" is missing
//   VAT amounts  a row of issued invoice 99, which does not exist (internal)
//   due dates    due date 7 of issued invoice 99 (internal), due date 8 of
//                amount 0.00
//   invoices     issued invoice 2 with the account "4300009", not its
//                customer's; received invoice 2 whose VAT lines and due
//                dates do not reach its total of 100
//   extras       entry 2 with one debit line of 50 (unbalanced); entry 3
//                with lines numbered 5, 5, 5, 9 (two repeats)
//   treasury     movement 2 of 100 with one payment line of 60; a payment
//                line of movement 120, bank 3, which does not exist (internal)
void siembraErrores();

}  // namespace testsupport
