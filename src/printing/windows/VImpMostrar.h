#pragma once
// VIMPMOSTRAR: the preview of a print table, a JDLV over the table a print
// engine prepared (borrowed; the engine opens and closes it). A report's
// data or totals table shows one column per print column, correctable in
// place (LogicaMostrar.h says which cells and how); a text form shows its
// TEXTO lines in the fixed font, read-only. "Imprimir" (command 2) leaves
// the current record in GRESULTADO for the print control dialog; "Terminar"
// (3) clears it. Create with the dialog as owner and the table, set the
// caption, SETUP2, SHOW (modal). GUI thread only.

#include "grid/windows/JDlv.h"
#include "printing/ColumnaInforme.h"
#include "printing/LogicaMostrar.h"

class VIMPMOSTRAR : public JDLV {
  Q_OBJECT
 public:
  VIMPMOSTRAR(ui::Window* owner, DataServer* tabla);

  // aColumnas: the print columns, column i over field i of the table; empty
  // for the text view of a text form.
  void SETUP2(const std::vector<COLUMNAINFORME>& aColumnas);

  // An accepted cell edit: a numeric cell that does not read as a number
  // is refused with a message and keeps its value.
  void GRIDPONVALOR(const std::string& grid, long recno, const std::string& campo, const Value& valor) override;

  // The text view only shows: Enter goes down a line and a double click
  // does nothing; only "Imprimir" prints.
  bool GRIDTECLACONTROL(const std::string& grid, int tecla) override;
  bool GRIDDOBLECLICK(const std::string& grid) override;

  bool vistaTexto() const { return columnas_.empty(); }

 private:
  std::vector<COLUMNAINFORME> columnas_;
  std::vector<std::string> simbolos_;
};
