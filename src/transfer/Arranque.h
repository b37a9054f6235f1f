#pragma once
// The program's start-up and closing beneath its window: the company number
// from the first argument, the product folders from the working folder, the
// data defaults of the run, the layout check before the scratch folder is
// emptied, the start-up objects and the company opening. The program calls
// ARRANCA, shows its window while it answers Abierta, then CIERRA.
// Single GUI thread; sets the core's globals for the rest of the run.

#include <cstdint>
#include <string>

// The number of the first argument: its leading digits (after blanks) as a
// 16-bit number; 0 when it does not begin with one.
std::uint16_t numeroEmpresaArgumento(const std::string& argumento);

// The company folder: product folder + "VRK" + the number in three digits
// at least + separator.
std::string carpetaEmpresa(const std::string& dirPrograma, std::uint16_t empresa);

struct ResultadoArranque {
  enum Estado { SinEmpresa, Fallo, Abierta } estado = SinEmpresa;
  std::string mensaje;  // for Fallo, as the user reads it
};

// APP:START up to the window. dirTrabajo is the folder the program runs
// from; its last component is left out to give the product folder.
// SinEmpresa: nothing was derived, set or touched. Fallo: the product
// folder's layout is wrong (nothing deleted) or the company cannot open.
ResultadoArranque ARRANCA(const std::string& argumento, const std::string& dirTrabajo);

// ABREEMPRESA: identity, search path, registry, company parameters read.
void ABREEMPRESA(std::uint16_t empresa);

// Closes every company table (no marker file stays) and drops the registry.
void CIERRA();
