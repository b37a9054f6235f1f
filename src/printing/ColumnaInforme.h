#pragma once
// The types the whole column-list report shares: one column
// (COLUMNAINFORME), one control line of a row (LINEADCON) and one entry of
// the page flow of the report's data table (TRAMOIMPRESION), with the
// routines that read and write a row's control lines as text.
//
// Control lines as text, one per line, each ended by CR LF:
//   code (2 characters) + column number (3 digits, leading zeros) + text.
// Stored in the data table's DCON memo; do not change the layout.

#include <string>
#include <vector>

struct COLUMNAINFORME {
  std::string origen{};        // "C": a field of the server; else asked of the value supplier
  std::string descripcion{};   // name in the chooser; name a control line may use
  std::string cabecera{};      // heading printed above the column
  std::string clave{};         // the field's name, or the key handed to the value supplier
  std::string tipo{};          // "C" "N" "S" "D" "L" "M"
  int decimales = 0;
  bool miles = false;        // formatted with thousands and decimal signs
  bool suma = false;         // summed (column list)
  int campoTotal = 0;        // in a run's print columns: field of its running total, 0 when not summed
  int ancho = 0;             // printed width in characters
  std::string alineacion{};    // "I" left, "C" centred, "D" right
  double total = 0;          // running total while the data table is built
  int margen = 0;            // blanks set for one row by an "MT" line
  bool operator==(const COLUMNAINFORME&) const = default;
};

struct LINEADCON {
  std::string codigo{};  // two letters
  int columna = 0;     // position among the print columns (0: none)
  std::string texto{};
  bool operator==(const LINEADCON&) const = default;
};

struct TRAMOIMPRESION {
  std::string codigo{};  // "RG" for a run of data rows, else the control row's first code
  long cuenta = 0;
  bool operator==(const TRAMOIMPRESION&) const = default;
};

// Blank or empty lines are skipped; a last line without CR LF is read too.
std::vector<LINEADCON> LEEDCON(const std::string& texto);
// The inverse for codes of two characters and numbers 0 to 999.
std::string GRABADCON(const std::vector<LINEADCON>& lineas);
