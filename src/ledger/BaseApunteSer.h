#pragma once
// BASEAPUNTESER: the adjustment lines of one invoice (table "Ajustes",
// slot 27), held in memory: read (LEE), edited (AGREGAR, CAMBIOCUENTA),
// written back over the records they came from (GRABA), turned into the
// postings of the invoice's entry and sub-entries (CONTABILIDAD), summed,
// copied (EXPORTA) and searched for the withholding line (IRPF...).
// Belongs to the routine that made it, for one invoice. LEE, GRABA and
// EXPORTA move the registry's shared adjustments table.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ledger/ApunteContable.h"
#include "ledger/TablasLedger.h"
#include "platform/dbf/DataServer.h"
#include "platform/runtime/Value.h"

struct LINEAAJUSTE {
  std::string cuenta;        // through XCUENTA
  double importe = 0;        // signed: debit positive
  std::string contra;        // counterpart letter
  int posicion = 0;          // of contra in the kind's pair; 0 when neither
  bool cambioAsiento = false;  // starts a further sub-entry (CAMBIOAS "S")
  bool afectaIva = false;      // counts in the VAT-base check (AFECTAIVA "S")
};

class BASEAPUNTESER {
 public:
  // INIT: kind "E" (issued, letters "CI") or any other (received, "GP").
  explicit BASEAPUNTESER(std::string_view tipo);

  BASEAPUNTESER& AGREGAR(std::string_view cuenta, double importe, std::string_view contra, bool cambioAsiento,
                         bool afectaIva);
  // Nothing outside 1..NUMAPUNTES.
  BASEAPUNTESER& CAMBIOCUENTA(std::size_t n, std::string_view cuenta);
  // Adds the lines of sub-entry n to the postings and takes each from the
  // base posting its letter names (position 1 or 2). A line whose letter is
  // neither is left out: it has no base posting to balance it.
  BASEAPUNTESER& CONTABILIDAD(std::vector<APUNTECONTABLE>& apuntes, std::uint32_t n);
  // Line n's account; GDIGITOSCUENTA blanks outside 1..NUMAPUNTES.
  std::string CUENTA(std::size_t n) const;
  std::size_t NUMAPUNTES() const { return lineas_.size(); }
  std::uint32_t NUMASIENTOS() const;
  double SUMAAFECTAIVA() const;
  double SUMATIPO(std::string_view letra) const;
  // The withholding line's number (1..), 0 when none: the first line with
  // that account, else the first whose account title holds "IRPF" or
  // "I.R.P.F" (letter case counting).
  std::size_t IRPFBUSCACUENTA(std::string_view cuenta) const;
  double IRPFIMPORTE(std::string_view cuenta) const;
  // {percentage as text with two decimals, amount}; {"", 0} when there is
  // no withholding.
  std::pair<std::string, double> IRPF(double base, std::string_view cuenta, double porcentaje) const;
  // Reads the invoice's lines after those held (all of them anew when
  // `limpia`), remembering each record.
  BASEAPUNTESER& LEE(double numero, bool limpia = false);
  // Writes line i over the i-th remembered record or a new one (then
  // remembered too); the remembered records left over are blanked, deleted
  // and forgotten, so writing twice duplicates nothing.
  BASEAPUNTESER& GRABA(double numero);
  // Appends a copy of each remembered record to `destino` (same fields).
  BASEAPUNTESER& EXPORTA(DataServer& destino);

  const std::vector<LINEAAJUSTE>& ALINEAS() const { return lineas_; }
  const std::vector<long>& AREGISTROS() const { return registros_; }

 private:
  int posicionDe(std::string_view letra) const;

  std::vector<LINEAAJUSTE> lineas_;
  std::vector<long> registros_;
  std::string tipo_;
  std::string contras_;
};

// The account reader of the withholding search: an account of the chart
// (slot 3, order 1) whose trimmed code has exactly GDIGITOSCUENTA
// characters, else the eight-value empty record {0, "", "", 0, 0, 0, false,
// 0}. Not the record reader of Exportar.h, which takes a code's prefix.
namespace cuentasbase {
Value LEECUENTA(std::string_view codigo, std::uint16_t elemento = 0);
}
