#pragma once
// The program's start-up and closing beneath its window: the company number
// from the first argument, the product folders from the working folder, the
// data defaults of the run, the layout check before the scratch folder is
// emptied, the start-up objects and the company opening. The program calls
// ARRANCA, shows its window while it answers Abierta, then CIERRA.
// Single GUI thread; sets the core's globals for the rest of the run.

#include <cstdint>
#include <string>

#include "core/AbreEmpresa.h"

// The largest company number: company numbers are 16-bit.
constexpr std::uint32_t kMayorEmpresa = 65535;

// The number of the first argument: its leading digits (after blanks); 0
// when it does not begin with one, or when a point or a comma follows them
// (1.5, 1,5, or 1.000, a thousand to a Spanish reader): a company number is
// whole, and one that is not is not cut to another company's. Never cut to
// 16 bits: a number past kMayorEmpresa stays past it (a very long one gives
// kMayorEmpresa + 1), so that it is refused rather than taken for another
// company.
std::uint32_t numeroEmpresaArgumento(const std::string& argumento);

struct ResultadoArranque {
  enum Estado { SinEmpresa, Fallo, Abierta } estado = SinEmpresa;
  std::string mensaje;  // for Fallo, as the user reads it
};

// The data defaults every table of the run relies on: deleted records
// hidden, tables opened exclusively, ANSI text, two-digit years pivoting at
// 1950, dates day/month/year. Every program sets them at start, whether or
// not it opens a company; ARRANCA does so itself.
void ponValoresEjecucion();

// APP:START up to the window. dirTrabajo is the folder the program runs
// from; its last component is left out to give the product folder.
// SinEmpresa: nothing was derived, set or touched. Fallo: the product
// folder's layout is wrong (nothing deleted), the company does not exist
// (its folder is missing, or its number is past kMayorEmpresa) or cannot open.
ResultadoArranque ARRANCA(const std::string& argumento, const std::string& dirTrabajo);

// Closes every company table (no marker file stays) and drops the registry.
void CIERRA();
