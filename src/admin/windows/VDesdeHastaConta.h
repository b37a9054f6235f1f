#pragma once
// VDESDEHASTACONTA: the date-range dialog with a "Periodos" tool that
// offers the company's accounting periods; choosing one fills both dates
// and leaves the dialog open. LEEDESDEHASTACONTA asks for a range within
// them. The texts and commands are admin/PeriodosConta.h. GUI thread only.

#include <vector>

#include "admin/PeriodosConta.h"
#include "controls/windows/VDesdeHasta.h"

class VDESDEHASTACONTA : public VDESDEHASTA {
  Q_OBJECT
 public:
  using VDESDEHASTA::VDESDEHASTA;

  std::vector<PERIODOCONTABLE> APERIODOS;

  // 100: the periods menu; a period's command: its dates into the edits.
  bool TOOLS(int nComando) override;
};

// Adds the periods tool to the dialog's toolbar.
void PERIODOSCONTABLESTOOL(JDDW& oDialogo);
// The popup of the periods for the owner; nothing when there are none.
void PERIODOSCONTABLESMENU(ui::Window* oOwner, const std::vector<PERIODOCONTABLE>& aPeriodos);
// {from, to} accepted, or {}; "No hay datos en contabilidad" and {} with
// an empty journal.
Array LEEDESDEHASTACONTA(ui::Window* oOwner);
