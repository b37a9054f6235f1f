#pragma once
// What the column chooser "Indica que columnas imprimir" does, Qt-free: the
// printed and available lists (positions in the engine's column list, from
// 1), their moves, the rows each list view shows, the changes of the
// selected printed column and the answer left for the engine. The column
// list and the dictionary rows are the engine's own (borrowed; they outlive
// the chooser): heading, sum, width and alignment change there at once,
// whatever the ending; the two lists go back only with "Seguir >>>".
// Rows of the printed list are counted from 1; 0 is "no row".

#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "printing/ColumnaInforme.h"

namespace ui {
class Window;
}

// One row of the printed list view: description, heading, width, sum, alignment.
using FilaQueImprimir = std::vector<std::string>;

class LOGICAQUEIMPRIMIR {
 public:
  // The lists are copied; the available list is kept sorted by description.
  void SETUP(std::vector<COLUMNAINFORME>& columnas, const std::vector<int>& impresas,
             const std::vector<int>& disponibles, const std::string& ficheroUsuario, std::vector<Array>& filas);

  // ---- the rows shown
  std::vector<FilaQueImprimir> filasImpresas() const;
  std::vector<std::string> filasDisponibles() const;

  // ---- moves; each answers the printed row to select afterwards (0: none)
  // Row `fila` of the available list to the end of the printed list.
  bool MAS(int fila);
  // Row `fila` of the printed list to the available list.
  bool MENOS(int fila);
  void MASTODOS();
  void MENOSTODOS();
  // Rows s and s - 1 (s + 1) change places; the row the column went to, or
  // 0 when nothing moved.
  int ARRIBA(int s);
  int ABAJO(int s);

  // ---- the selected printed column (row s); false when nothing changed
  // Toggles the sum of a column of type exactly "N".
  bool SUMA(int s);
  void CABECERA(int s, const std::string& texto);
  // Widths of 0 or less leave the width as it was.
  bool ANCHO(int s, int ancho);
  // "I", "C" or "D" from the pick list's text.
  void ALINEACION(int s, const std::string& texto);
  // The printed column at row s; REQUIRES 1 <= s <= printed rows.
  COLUMNAINFORME& columna(int s);

  // ---- endings
  // {1, printed, available}; none (empty) when nothing is printed.
  Array respuestaSeguir() const;
  // "Guardar": the choice written to the user column file. True when saved.
  bool GRABAR(ui::Window* owner);

  bool conFicheroUsuario() const { return !ficheroUsuario_.empty(); }
  const std::vector<int>& impresas() const { return impresas_; }
  const std::vector<int>& disponibles() const { return disponibles_; }

 private:
  void ordenaDisponibles();
  const COLUMNAINFORME& en(int posicion) const { return (*columnas_)[static_cast<std::size_t>(posicion - 1)]; }

  std::vector<COLUMNAINFORME>* columnas_ = nullptr;
  std::vector<Array>* filas_ = nullptr;
  std::vector<int> impresas_, disponibles_;
  std::string ficheroUsuario_;
};

// The chooser's texts, shared by its window and tests.
inline constexpr const char* kTituloQueImprimir = "Indica que columnas imprimir";
inline constexpr const char* kSinColumnaElegida = "No se ha elegido ninguna columna para imprimir";
inline constexpr const char* kTemaAyudaColumnas = "ImpresionCol";
