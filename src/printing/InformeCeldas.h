#pragma once
// How the report engine turns a row's values into the cell texts of its data
// table and reads them back for the exports. Shared by the run, the exports
// and their tests; numbers use GSIGNODECIMAL and GSIGNOMILES.

#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "printing/ColumnaInforme.h"

// Width of a numeric cell's field in the data table: any formatted number
// fits whole, whatever the printed width.
inline constexpr int kAnchoCeldaNumero = 32;
// Running totals: numeric fields of this width with the column's decimals.
inline constexpr int kAnchoTotalCorriente = 20;

// The data table's field width for the column's cells.
int anchoCampoCelda(const COLUMNAINFORME& c);
// CPNUMERO(valor, ancho, decimales), the same text, faster for the common case.
std::string cpNumeroInforme(const Value& valor, int ancho, int decimales);
// DToC's text of a date, empty for the empty date.
std::string fechaInforme(Date d);
// The cell text of a value of the column's type.
std::string textoCelda(const COLUMNAINFORME& c, const Value& valor);
// A numeric cell read back: thousands signs deleted, the decimal sign read
// as a point; blank gives 0.
double numeroCelda(const std::string& texto);
// Valid, distinct DBF field names for the keys: upper case, at most 10
// characters of A-Z, 0-9 and "_" (others become "_"), "F" before a leading
// digit, repeats numbered "_2", "_3"... within the 10.
std::vector<std::string> nombresCamposExportacion(const std::vector<std::string>& claves);
