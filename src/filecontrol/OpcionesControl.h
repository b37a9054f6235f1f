#pragma once
// The 20 options of a file-control run, in their fixed order, as named
// flags; the Value array that travels through GRESULTADO converts to and
// from them. The saved default is the general parameter PARAMCONTROL, one
// letter "S" or "N" per flag in the same order.

#include <array>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

struct OpcionesControl {
  // Optional tests of the invoice and entry checks (flags 1 to 5).
  bool SIIVA = false;
  bool SIVTOSEXTRAS = false;
  bool SIVTOSFACTURAS = false;
  bool SINUMEROSEMI = false;
  bool SINUMEROSREC = false;
  // Flag 6: delete internal errors (after the dangerous-operation warning).
  bool INTERNOS = false;
  // Flags 7 to 19: the tables to check.
  bool CUENTAS = false;
  bool TIPOSOPERACION = false;
  bool TIPOSIVA = false;
  bool CLIENTES = false;
  bool PROVEEDORES = false;
  bool VENCIMIENTOS = false;
  bool EMITIDAS = false;
  bool RECIBIDAS = false;
  bool ERIVA = false;
  bool EXTRAS = false;
  bool BANCOS = false;
  bool MOVBANCOS = false;
  bool LBI = false;
  // Flag 20: renumber repeated lines of miscellaneous entries.
  bool CORRAPEXTRAS = false;

  static constexpr std::size_t kNumero = 20;

  // Flag i (1 to 20) of the fixed order.
  bool& flag(std::size_t i);
  bool flag(std::size_t i) const { return const_cast<OpcionesControl*>(this)->flag(i); }

  // {flag 1, ..., flag 20}, each a logical value.
  Array aArray() const;
  // Error "El control de ficheros necesita 20 opciones" unless the array
  // holds exactly 20 logical values.
  static OpcionesControl deArray(const Array& a);

  // One letter per flag, "S" set and "N" clear.
  std::string letras() const;
  // Flag i is set exactly when letter i is "S" (upper case); a shorter text
  // is padded with "S", letters past the 20th are ignored.
  static OpcionesControl deLetras(const std::string& letras);
  // The letters a user types (a command line): exactly 20, each "S" or "N"
  // in either case, lower case meaning the same; nothing for anything else.
  static std::optional<OpcionesControl> deLetrasEscritas(const std::string& letras);

  bool operator==(const OpcionesControl&) const = default;
};

inline constexpr const char* kParamControlDefecto = "SNSSSNSSSSSSSSSSSSSN";
inline constexpr const char* kFaltanOpciones = "El control de ficheros necesita 20 opciones";

// The saved default: PARAMCONTROL of GPARGEN, an empty one read as
// kParamControlDefecto (in memory only). All clear without GPARGEN.
OpcionesControl LEEPARAMCONTROLFICHEROS();

// A run of the VAT-related checks only: flags 1, 9, 4, 5, 13, 14 and 15 set
// when PARAMCONTROL is empty, otherwise copied from the saved default; all
// others clear.
OpcionesControl PARAMADMONIVA();
