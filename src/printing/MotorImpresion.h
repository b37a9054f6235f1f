#pragma once
// The engine protocol of the print control dialog: every print engine (the
// column-list report, the text form) implements MotorImpresion, and the
// dialog sends it the toolbar's commands while it is open. The engine reads
// the job's settings and reaches the user through the DialogoImpresion it is
// handed with each command; that object lives as long as the dialog, and an
// engine keeps no reference to it after the command returns.
// Qt-free; single GUI thread.

#include <optional>

#include "platform/runtime/Value.h"
#include "printing/AjustesImpresion.h"

namespace ui {
class Window;
class PrintDevice;
}

// What an engine sees of the dialog that drives it.
class DialogoImpresion {
 public:
  virtual ~DialogoImpresion() = default;
  // The exported settings the page printers read: titles, date, numbering,
  // page list (copied by ACTVARIABLES just before a print command), the
  // positions and the fonts (changed at once on the "Ajustes" page).
  virtual const AjustesImpresion& ajustes() const = 0;
  // The dialog as the engine's boxes and progress windows see it.
  virtual ui::Window* ventana() = 0;
  // The device a job prints to: the printer chosen on the "Datos" page, in
  // the orientation ACTVARIABLES set. Null while the dialog has no device.
  virtual ui::PrintDevice* dispositivo() { return nullptr; }
};

class MotorImpresion {
 public:
  virtual ~MotorImpresion() = default;

  // Command 1001 (and a print asked from the data preview). True when a job
  // ran; false when nothing was sent (the printer could not be initialised,
  // nothing to print, the output file not chosen): the engine has told the
  // user why, and the dialog then asks nothing.
  virtual bool ORDENIMPRIMIR(DialogoImpresion& dialogo) = 0;
  // Command 1002. Afterwards GRESULTADO holds data when the preview was left
  // with "Imprimir" (GR_CONDATOS).
  virtual void ORDENPANTALLA(DialogoImpresion& dialogo) = 0;
  // Export entry n (command id - 1500) of the export menu.
  virtual void ORDENEXPORTAR(DialogoImpresion& dialogo, int n) = 0;

  // Only sent while the dialog's totals commands are enabled.
  virtual bool ORDENTOTIMPRIMIR(DialogoImpresion& dialogo) {
    (void)dialogo;
    return false;
  }
  virtual void ORDENTOTPANTALLA(DialogoImpresion& dialogo) { (void)dialogo; }
  // Only sent while "Datos" is enabled: 0 nothing new (the dialog closes),
  // 1 a new run with totals, any other value a new run without.
  virtual int ORDENDATOS(DialogoImpresion& dialogo) {
    (void)dialogo;
    return 0;
  }
  // The export menu after a new run (ORDENDATOS answered 1 or 2): entries
  // that the run's columns change, such as the totals', refreshed. None:
  // the menu SETUP gave stays.
  virtual std::optional<Array> menuExportarNuevo() const { return std::nullopt; }
  // The export menu to show: the given one with the engine's own entries
  // added. None: not handled, the given menu is shown unchanged.
  virtual std::optional<Array> MENUEXTENSIONES(const Array& menu) {
    (void)menu;
    return std::nullopt;
  }
};
