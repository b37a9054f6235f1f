#pragma once
// The source journal read as entries, before anything is written: an entry
// is a run of consecutive selected records with the same ASI value (by its
// full numeric value, never cut to 16 bits). The first record gives the
// date and the text; every record is one line. Lectura checks every line of
// the selection (side, amount, account) so that an import that would fail
// on bad data fails before its first write; equilibra() applies the last
// line correction. Plain values; no table is touched.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Date.h"
#include "transfer/FicheroOrigen.h"

struct LineaOrigen {
  std::uint32_t recno = 0;
  std::string cta;  // as read, trailing blanks included
  double importe = 0;
  std::string dh;  // "D" or "H"
};

struct AsientoOrigen {
  std::int64_t numero = 0;  // ASI's value
  Date fecha;
  std::string texto;  // REF of the first line, trailing blanks cut
  std::vector<LineaOrigen> lineas;
};

// The selection: entries between two dates or two numbers, both included.
struct SeleccionAsientos {
  bool porFechas = true;
  Date desde, hasta;
  std::int64_t desdeNumero = 0, hastaNumero = 0;
  bool selecciona(Date fec, std::int64_t asi) const;
};

// ASI's numeric value as the runtime's val() reads it: leading blanks, then
// digits; anything else ends the number (none: 0).
std::int64_t valorAsi(const std::string& asi);

// An amount the field IMPORTE (N 14.2) can hold: up to 99,999,999,999.99,
// down to -9,999,999,999.99 (the sign takes a column).
bool cabeEnImporte(double v);

// The decimals an amount as stored in the source carries, trailing zeros
// left out: "1377.210" has 2, "1377" none.
int decimalesImporte(const std::string& texto, double valor);

// The postings the journal will hold for the entry: one per account (by
// the code `cuenta` gives for a source code), its lines' signed sum (debit
// positive), rounded to cents, in order of first appearance, as the entry
// engine merges them.
struct ApunteDiario {
  std::string cuenta;
  double importe = 0;
  std::uint32_t recno = 0;  // its first line
};
using CuentaDestino = std::function<std::string(const std::string&)>;
std::vector<ApunteDiario> apuntesDiario(const AsientoOrigen& a, const CuentaDestino& cuenta);

// Corrects the last line so the entry balances (unless it is within 0.001).
void equilibra(AsientoOrigen& a);

class LecturaAsientos {
 public:
  // REQUIRES: f has the journal's fields (camposDiario()). `cuenta` gives
  // the company's code of a source code, as the import will write it (none:
  // the source code, trailing blanks cut); the journal's postings of each
  // entry are checked by it. `decimales`: the decimals the company keeps
  // (0 for pesetas, 2 for euros); an amount with more is refused rather
  // than stored past what the company shows or rounded.
  LecturaAsientos(FicheroOrigen& f, SeleccionAsientos seleccion, CuentaDestino cuenta = {}, int decimales = 2);
  // From the first selected record.
  void primero();
  // The next entry; none at the end. Throws Error naming the record for a
  // bad side, amount, date or number, a blank account, an empty date or an
  // amount with more decimals than the company keeps, and
  // naming the entry for a journal posting (the corrected last line, or an
  // account's merged sum) that the journal's IMPORTE cannot hold.
  std::optional<AsientoOrigen> siguiente();
  // Reads every entry once: Error at the first fault; returns the count of
  // selected lines and the record numbers of the first and last.
  struct Resumen {
    long entradas = 0, lineas = 0;
    std::uint32_t primerRecno = 0, ultimoRecno = 0;
  };
  Resumen comprueba();

 private:
  bool seleccionado();
  void avanza();
  FicheroOrigen& f_;
  SeleccionAsientos sel_;
  CuentaDestino cuenta_;
  int decimales_;
  int cAsi_, cFec_, cRef_, cCta_, cImp_, cTip_;
};
