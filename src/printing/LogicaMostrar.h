#pragma once
// What the preview of a print table does apart from drawing: the grid
// column definitions made from a run's print columns and the table's
// structure (or the single text-form line), and the check of a corrected
// cell. A preview writes only the scratch table it shows; a summed column
// is read-only (its running and page totals were computed when the rows
// were read), and a numeric cell takes only a number, stored as the run
// formats that column, so prints and exports read what the cell shows.
// Qt-free.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ColumnaDlv.h"
#include "platform/runtime/Value.h"
#include "printing/ColumnaInforme.h"

// One field of the shown table: {name, type, length, decimals}, as DBSTRUCT rows.
struct CAMPOMOSTRAR {
  std::string nombre;
  std::string tipo;
  int longitud = 0;
  int decimales = 0;
};
std::vector<CAMPOMOSTRAR> camposMostrar(const Array& estructura);

// anchoTexto: a heading's width in the grid's column-width units (TAMTXT).
// With no print columns the text view's one definition (field 3, TEXTO).
// REQUIRES as many fields as columns (3 for the text view). An editable
// definition (EDICION 1) still needs its masked edit's FIELDSPEC:
// type "C", the field's length (not the widened width).
COLUMNASDLV definicionesMostrar(const std::vector<COLUMNAINFORME>& columnas, const std::vector<CAMPOMOSTRAR>& campos,
                                const std::function<int(const std::string&)>& anchoTexto);

// A corrected cell of column c: the text to store, or nothing when c is a
// number ("N", "S") and the text does not read as one with the configured
// thousands and decimal signs (a blank reads as 0). Other columns take the
// text as typed.
std::optional<std::string> celdaCorregida(const COLUMNAINFORME& c, const std::string& texto);

inline constexpr const char* kValorNoNumerico = "El valor ha de ser un número";
