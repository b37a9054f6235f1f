#pragma once
// Source-package files made by code, byte by byte, so that a test chooses
// what a real package may hold: the CTA width, the header version and the
// code-page mark, deleted records, and damaged variants. Texts are given in
// UTF-8 and encoded by the mark's code page; "?" for what it lacks.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/expr/RecordSource.h"
#include "platform/runtime/Date.h"

namespace testsupport {

struct FormatoOrigen {
  unsigned char version = 0x03;  // 0x03, 0x83, 0xF5, 0x30
  unsigned char marca = 0x00;    // code-page mark: 0 and 2 are 850, 1 437, 3 1252
};

// One record: the field values in field order as text (numbers as written,
// dates as YYYYMMDD), padded or cut to the field; deleted when `borrado`.
struct RegistroOrigen {
  std::vector<std::string> valores;
  bool borrado = false;
};

// Writes a DBF file of those fields and records.
void escribeDbfOrigen(const std::string& ruta, const std::vector<FieldDef>& campos,
                      const std::vector<RegistroOrigen>& registros, const FormatoOrigen& formato = {});

struct SubcuentaOrigen {
  std::string cta{}, nom{};
  bool borrado = false;
};
struct ApunteOrigen {
  std::string asi;  // as stored: "7", "     7" or "000007"
  Date fec;
  std::string ref{}, cta{};
  double imp = 0;
  std::string tip = "D";
  bool borrado = false;
};
struct CliProvOrigen {
  std::string cta{}, nom{}, cif{}, dom{}, pob{}, pro{}, cod{};
  bool borrado = false;
};

void escribeSubcuentas(const std::string& ruta, int anchoCta, const std::vector<SubcuentaOrigen>& v,
                       const FormatoOrigen& formato = {});
void escribeDiarioOrigen(const std::string& ruta, int anchoCta, const std::vector<ApunteOrigen>& v,
                         const FormatoOrigen& formato = {});
void escribeClientesProveedores(const std::string& ruta, int anchoCta, const std::vector<CliProvOrigen>& v,
                                const FormatoOrigen& formato = {});

// A source package of 6-digit accounts for company `empresa` in `carpeta`
// (ending in a separator): subaccounts, customers and suppliers with
// accented names (850), and `n` entries with short codes, unbalanced
// entries, numbers right-aligned or zero-filled, lowercase sides, deleted
// lines and a code missing from the subaccounts. Returns the journal lines.
std::vector<ApunteOrigen> escribePaqueteEjemplo(const std::string& carpeta, const std::string& empresa, int n,
                                                std::uint32_t semilla);

// Every file of a folder with its bytes, to show that an import left it alone.
std::vector<std::pair<std::string, std::string>> contenidoCarpeta(const std::string& carpeta);

}  // namespace testsupport
