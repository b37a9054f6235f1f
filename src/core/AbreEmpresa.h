#pragma once
// Opening one company of the product folder: its folder, its identity in the
// parameters, the search path and a fresh registry over it. Every program
// that works on a company (the transfer, administration, file control)
// opens it here. Single GUI thread; sets the core's globals.

#include <cstdint>
#include <string>

// The company folder: product folder + "VRK" + the number in three digits
// at least + separator.
std::string carpetaEmpresa(const std::string& dirPrograma, std::uint16_t empresa);

// ABREEMPRESA: identity, search path, registry, company parameters read.
// GPARAMETROS must exist.
void ABREEMPRESA(std::uint16_t empresa);
