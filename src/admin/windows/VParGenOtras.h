#pragma once
// VPARGENOTRAS: the "Otras aplicaciones" page of the general parameters: a
// grid over the form's fifteen rows, whose name cells are typed in place and
// whose command cells open the file dialog, and the button that clears the
// current row. The data-window keyboard mode is off: the grid keeps its own
// keys. GUI thread only; the form belongs to the dialog.

#include "admin/ParGenOtras.h"
#include "admin/windows/PaginaParGen.h"
#include "grid/PropietarioGrid.h"
#include "grid/windows/JGride.h"

gui::DialogResource vParGenOtras();

class VPARGENOTRAS : public PAGINAPARGEN, public PROPIETARIOGRID {
  Q_OBJECT
 public:
  VPARGENOTRAS(QWidget* parent, FORMPARGENOTRAS& formulario, ui::Window* owner);
  // The grid over the form's table, once LEER made it.
  void MUESTRA();
  void MENOS();
  JGRIDE* ODCDLV() const { return grid_; }

  // PROPIETARIOGRID
  Value COLUMNA(const std::string&) override { return {}; }
  void GRIDPONVALOR(const std::string& grid, long recno, const std::string& campo, const Value& valor) override;
  void GRIDBUSCAR(const std::string&, long, const std::string&) override {}
  Value OPERACIONEDICION(const std::string& operacion, const std::string& grid, int tecla) override;

 private:
  FORMPARGENOTRAS& f_;
  ui::Window* owner_;
  JGRIDE* grid_;
  COLUMNASDLV columnas_;
};
