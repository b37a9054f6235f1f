#pragma once
// The plain values of the Facturas, Moneda, Advertencias and Copias
// Seguridad pages of the general parameters (their controls: check boxes
// as flags, edits as their texts, drop-down lists as the value of the item
// chosen, "" when none), the adjustment-account lists of ERCONTRAS and the
// reading of the exchange rate. The dialog (FORMPARGEN) fills and reads
// them; the pages' "Valores por defecto" change only these values.

#include <array>
#include <string>
#include <utility>
#include <vector>

// {caption, value} items of a drop-down list.
using ListaValores = std::vector<std::pair<std::string, std::string>>;

// The adjustment-account choices: issued invoices when the kind is one of
// "C" and "E", received ones otherwise.
ListaValores ERCONTRAS(const std::string& tipo);
// The decimal-sign choices of the Moneda page.
ListaValores listaSeparadores();
// The value when the list offers it, else "" (no item chosen).
std::string valorEnLista(const ListaValores& lista, const std::string& valor);

// The rate as typed: "," read as ".", leading blanks skipped, the number
// its leading characters form (0 when they form none).
double leeCambio(const std::string& texto);
// The rate as the Moneda page shows it: the shortest fixed-point text that
// reads back the same, with the decimal sign in force.
std::string textoCambio(double cambio, const std::string& signoDecimal);

struct FORMPARGENFACTURAS {
  bool FACTNUEPAGOS = false;
  bool RECNUEFECHA = false;
  bool ERVENCIMIENTOS = false;
  std::string EMIAJUSTE;
  std::string RECAJUSTE;
  std::string RECAJUSTEIRPF;
  std::array<std::string, 4> IVA;  // edits 105 to 108: each quarter's day
  void DEFECTO();
};

struct FORMPARGENMONEDA {
  std::string MONEDA0;
  std::string MONEDA2;
  std::string CAMBIO02;
  std::string SEPARADOR;
};

struct FORMPARGENADVIERTE {
  bool VTOSPAGADOS = false;
  bool BANCOSENEXTRAS = false;
  void DEFECTO() { VTOSPAGADOS = BANCOSENEXTRAS = true; }
};

struct FORMPARGENCS {
  std::string DIARIAS;
  std::string SEMANALES;
  std::string MENSUALES;
  std::string ANUALES;
  std::string RESRAPIDOS;
};
