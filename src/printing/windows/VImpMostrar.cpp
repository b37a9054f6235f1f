/*
 * Shows a table in a grid, either as report columns or, when SETUP2 gets no columns, as plain text
 * lines in a fixed font without a heading. SETUP2 derives the grid's columns and remembers their
 * symbols; GRIDPONVALOR uses these to find the column of an edited cell and check its text before
 * passing it to the base class.
 */
#include "printing/windows/VImpMostrar.h"

#include <memory>

#include "core/FieldSpec.h"
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "grid/EspecificacionCelda.h"
#include "grid/TeclasGrid.h"
#include "grid/windows/JGride.h"

VIMPMOSTRAR::VIMPMOSTRAR(ui::Window* owner, DataServer* tabla) : JDLV(owner, tabla, CAPACIDADESDLV{}) {
  setObjectName(QStringLiteral("VIMPMOSTRAR"));
}

void VIMPMOSTRAR::SETUP2(const std::vector<COLUMNAINFORME>& aColumnas) {
  DataServer* tabla = SERVIDORDATOS();
  tabla->GOTOP();
  const std::vector<CAMPOMOSTRAR> campos = camposMostrar(tabla->DBSTRUCT());
  columnas_ = aColumnas;
  JGRIDE* grid = DLV();
  if (!aColumnas.empty()) {
    SILINEACOMPLETA(false);
  } else {
    grid->ASSIGNFIXEDFONT();
    grid->modelo().SIMARCOCOL = false;
    grid->modelo().SIIMPLINEASSEP = false;
  }
  // Widths are measured with the grid's own TAMTXT, so the fixed font has to be assigned before
  // this call.
  COLUMNASDLV defs = definicionesMostrar(aColumnas, campos, [grid](const std::string& t) { return grid->TAMTXT(t); });
  simbolos_.clear();
  for (std::size_t i = 0; i < defs.size(); ++i) {
    // Kept in the same order as columnas_, since GRIDPONVALOR pairs the two by index.
    simbolos_.push_back(defs[i].SIMBOLO);
    if (defs[i].EDICION && i < campos.size())
      defs[i].EDICIONVARIOS =
          especificacionCelda(std::make_shared<FIELDSPEC>(defs[i].SIMBOLO, 'C', campos[i].longitud, 0));
  }
  SETUPALT("", false,
           {{52, 3, "Terminar", "", true}, {2, 8, "Inicio", "", false}, {5, 9, "Final", "", true},
            {12, 2, "Imprimir", "", true}});
  MINLINEASRECCOUNT(15);
  SETUPVIDEO("IM0", defs, static_cast<int>(defs.size()), true);
  // The heading row goes after the columns are set up, which measure it.
  if (aColumnas.empty()) grid->modelo().TAMCABECERA = 0;
}

void VIMPMOSTRAR::GRIDPONVALOR(const std::string& grid, long recno, const std::string& campo, const Value& valor) {
  std::string texto = valor.toText();
  // With no report columns the loop does not run and the text goes on unchanged.
  for (std::size_t i = 0; i < simbolos_.size() && i < columnas_.size(); ++i) {
    if (simbolos_[i] != campo) continue;
    const COLUMNAINFORME& c = columnas_[i];
    // A summed cell is never edited; should an edit reach here, it is kept out.
    if (c.suma) return;
    const std::optional<std::string> corregida = celdaCorregida(c, texto);
    // A text that cannot be corrected is reported and never reaches the base class.
    if (!corregida) {
      MUESTRAERROR(this, kValorNoNumerico);
      return;
    }
    texto = *corregida;
    break;
  }
  JDLV::GRIDPONVALOR(grid, recno, campo, Value(texto));
}

bool VIMPMOSTRAR::GRIDTECLACONTROL(const std::string& grid, int tecla) {
  if (!vistaTexto() || tecla != VK_RETURN) return JDLV::GRIDTECLACONTROL(grid, tecla);
  // Enter moves the text view one line down, and the base class does not see the key.
  DLV()->modelo().VSCROLL(1, 0);
  return true;
}

bool VIMPMOSTRAR::GRIDDOBLECLICK(const std::string& grid) {
  if (!vistaTexto()) return JDLV::GRIDDOBLECLICK(grid);
  return true;
}
