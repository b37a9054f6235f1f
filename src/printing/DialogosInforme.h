#pragma once
// The two dialogs the report engine opens, the column chooser and the print
// control dialog, reached through one interface so that the engine stays
// free of windows: the application installs the real dialogs, tests a script.
// With nothing installed, the chooser is cancelled, the print control
// dialog closes at once and a preview shows nothing. The installed object is not owned here.

#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "printing/ColumnaInforme.h"
#include "printing/MotorImpresion.h"

class DataServer;
namespace ui {
class Window;
}
class JIMPREPORT;

// What the print control dialog is given for one run.
struct ControlImpresion {
  std::string tituloGeneral;
  std::string tituloTrabajo;  // also the dialog's caption
  bool conTotales = false;
  bool ofreceElegir = false;  // the "Datos" command is enabled
  Array menuExportar;         // {{"En formato DBF (xBase)", "Datos", "Totales" or "#Totales"}}
};

class DialogosInforme {
 public:
  virtual ~DialogosInforme() = default;
  // The chooser, modal. It may change headings, sums, widths and alignments
  // of `columnas` in place, and the rows' texts when it saves. Answers as
  // GRESPUESTA: {} cancelled, {1, printed, available} (arrays of positions),
  // {2} back to the dictionary's own choice, {3} back to the saved one.
  virtual Array eligeColumnas(ui::Window* owner, std::vector<COLUMNAINFORME>& columnas,
                              const std::vector<int>& impresas, const std::vector<int>& disponibles,
                              const std::string& ficheroUsuario, std::vector<Array>& filas) = 0;
  // The print control dialog, modal: its commands go to the engine's
  // ORDEN... operations until the user closes it.
  virtual void controlImpresion(ui::Window* owner, JIMPREPORT& motor, const ControlImpresion& datos) = 0;
  // The same print control dialog for another engine (a text form), modal,
  // its owner disabled while it shows. Not installed: it closes at once.
  virtual void controlMotor(ui::Window* owner, MotorImpresion& motor, const ControlImpresion& datos) {
    (void)owner, (void)motor, (void)datos;
  }
  // The preview of a print table, modal, captioned `titulo`: one column per
  // print column over the table's fields, or with none the text view of a
  // text form. Afterwards GRESULTADO holds a record when it was left with
  // "Imprimir". Not installed: nothing shows and GRESULTADO is untouched.
  virtual void muestraTabla(ui::Window* owner, const std::string& titulo, DataServer& tabla,
                            const std::vector<COLUMNAINFORME>& columnas) {
    (void)owner, (void)titulo, (void)tabla, (void)columnas;
  }
};

DialogosInforme& dialogosInforme();
// Installs d (not owned; null: none) and returns the one it replaces.
DialogosInforme* instalaDialogosInforme(DialogosInforme* d);
