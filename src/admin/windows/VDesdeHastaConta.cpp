/*
 * Asks for a date range, with a menu of accounting periods whose choice is written into the two
 * date edits by TOOLS.
 */
#include "admin/windows/VDesdeHastaConta.h"

#include "core/Comandos.h"
#include "core/Globals.h"
#include "core/windows/LanzaMenu.h"
#include "platform/gui/QtWindow.h"

bool VDESDEHASTACONTA::TOOLS(int nComando) {
  if (nComando == kComandoPeriodos) {
    PERIODOSCONTABLESMENU(this, APERIODOS);
    return true;
  }
  // Periods own the commands from kComandoPrimerPeriodo up. They count as handled even when no
  // period matches, and then the edits stay as they were.
  if (nComando >= kComandoPrimerPeriodo) {
    if (auto fechas = PERIODOSCONTABLESESCRIBE(nComando, APERIODOS)) {
      edicionDesde()->TEXTVALUE((*fechas)[0]);
      edicionHasta()->TEXTVALUE((*fechas)[1]);
    }
    return true;
  }
  return false;
}

void PERIODOSCONTABLESTOOL(JDDW& oDialogo) {
  oDialogo.NUEVATOOL(kComandoPeriodos, kImagenPeriodos, kTextoPeriodos, kAyudaPeriodos);
}

void PERIODOSCONTABLESMENU(ui::Window* oOwner, const std::vector<PERIODOCONTABLE>& aPeriodos) {
  if (aPeriodos.empty()) return;
  LANZAMENU(oOwner, PERIODOSCONTABLESMENU(aPeriodos), kComandoPrimerPeriodo);
}

Array LEEDESDEHASTACONTA(ui::Window* oOwner) {
  const auto periodos = periodosParaDialogo(oOwner);
  if (!periodos) return Array();
  VDESDEHASTACONTA dialogo(gui::widgetOf(oOwner), oOwner);
  // The range starts as the last period of the list: with 2022 and 2023 in that order, the dialog
  // opens on 2023.
  dialogo.DESDE(periodos->back().desde);
  dialogo.HASTA(periodos->back().hasta);
  dialogo.SETUP(125, std::nullopt, {}, "LeeDesdeHasta");
  PERIODOSCONTABLESTOOL(dialogo);
  // Must be set before SHOW, because TOOLS builds the menu and looks up the dates from this copy.
  dialogo.APERIODOS = *periodos;
  dialogo.SHOW();
  Array resultado = GR_CONDATOS() ? GRESULTADO.clone() : Array();
  GR_LIMPIA();
  return resultado;
}
