#pragma once
// The emptying of a company: its movements go (invoices, VAT amounts and
// adjustments, miscellaneous entries, treasury, due dates, the journal,
// references, additional information, analytics), three parameters are
// reset, the delivery notes are reduced (VACIAFACTURACION) and the bank
// balances set; master data and configuration stay.
// Full mode empties every note, quotation, order and inventory table, the
// investment goods and the balances; carry-over mode keeps notes not yet
// invoiced, quotations and orders, adds each bank's balance into its
// opening one, and writes one stock-inventory note dated `fecha`.
// The invoices' adjustment lines ("Ajustes") go in both modes, right after
// the VAT amounts: kept, new invoices would take the old numbers and their
// lines. Throws Error when a table cannot be opened or written.

#include <cstdint>
#include <string>

#include "platform/runtime/Date.h"

// Works on company n (1..950) through TrabajoEnEmpresa: the host's state
// comes back afterwards and every registry table is closed.
void VACIAEMPRESA(std::uint16_t empresa, bool completo, const Date& fecha);
// The same on the company being made in `carpeta` (a new company's
// scratch folder) under the number `empresa`.
void VACIAEMPRESA(const std::string& carpeta, std::uint16_t empresa, bool completo, const Date& fecha);
// The delivery-note step, on the company the registry opens now.
void VACIAFACTURACION(bool completo, const Date& fecha);
