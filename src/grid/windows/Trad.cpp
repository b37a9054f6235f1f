/*
 * Lets the user edit column captions in a modal-style list and stores the result as the overrides
 * of the current screen code. TRADEDITA builds a table from the definitions, shows VTRAD over it,
 * and reads it back only when GR_CONDATOS answers true. Edits reach the table through
 * GRIDPONVALOR.
 */
#include "grid/windows/Trad.h"

#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "core/JTabla.h"
#include "core/Mensajes.h"
#include "grid/LogicaTrad.h"
#include "grid/windows/JGride.h"

void VTRAD::GRIDPONVALOR(const std::string&, long recno, const std::string& campo, const Value& valor) {
  DataServer* t = SERVIDORDATOS();
  if (t->RECNO() != recno) t->GOTO(recno);
  t->FIELDPUT(t->FIELDPOS(std::string_view(campo)), valor);
}

namespace {
// The current code's override text, when it has a row.
std::optional<std::string> textoActual() {
  for (const auto& f : GVIDEO->ATRAD())
    if (f.secuencia == GVIDEO->PANTALLAACTUAL()) return f.campos;
  return std::nullopt;
}
}  // namespace

bool TRADEDITA(ui::Window* owner, COLUMNASDLV& definiciones) {
  if (!GVIDEO) return false;
  const auto filas = filasTrad(definiciones, GVIDEO->TRADLISTA());
  JTABLA tabla(estructuraTrad(), filas.filas);
  tabla.GOTOP();
  {
    // The window works on a pointer to tabla, so the inner block destroys it before the table,
    // which is then still there to be read.
    VTRAD v(owner, &tabla, gui::widgetOf(owner));
    v.MINLINEASRECCOUNT(3);
    v.setWindowTitle("Edición de rótulos de las cabeceras");
    v.SETUP(true, true, {}, false, "Trad",
            {{9, 2, "Grabar", "Guarda los cambios realizados", true}, {10, 3, "Cancelar", "Anular cambios", true}}, {},
            false);
    v.SETUPVIDEO("TRA", definicionesTrad(), 2, false);
    v.SILINEACOMPLETA(false);
    v.DLV()->modelo().DIREDICION = 2;
    v.COLUMNAACTIVA(2);
    v.SHOW(true);
  }
  if (!GR_CONDATOS()) return false;

  std::vector<std::string> nombres;
  for (long n = 1; n <= tabla.RECCOUNT(); ++n) {
    tabla.GOTO(n);
    nombres.push_back(tabla.FIELDGET(2).toText());
  }
  // Taken before PONTRAD replaces it, so a failed write can put the former text back.
  const auto anterior = textoActual();
  GVIDEO->PONTRAD(textoTrad(definiciones, nombres));
  if (!GVIDEO->TRADGRABA()) {
    GVIDEO->PONTRAD(anterior.value_or(""));
    MUESTRAERROR(owner, "No se han podido grabar los rótulos en VideoTrad.dbf");
    GR_LIMPIA();
    return false;
  }
  // The headers change only once the write has succeeded.
  restauraCabeceras(definiciones, nombres, filas.conTraduccion);
  GVIDEO->TRADDLV(definiciones);
  GR_LIMPIA();
  return true;
}
