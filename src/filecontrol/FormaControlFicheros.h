#pragma once
// The options dialog's logic, Qt-free: its control table ("vControlFicheros"),
// the state of its 20 check boxes, and what its operations do with them
// (POSTINIT, MARCAR, DESMARCAR, GUARDARC, GUARDAR, GRABADATOS_) and the
// captions that name the company's own tax. The window VCONTROLFICHEROS
// (filecontrol/windows) shows the boxes and wires these.

#include <array>
#include <map>
#include <string>

#include "filecontrol/OpcionesControl.h"
#include "platform/ui/ControlTable.h"
#include "platform/ui/Window.h"

// The box of each flag, flag 1 first.
inline constexpr std::array<int, OpcionesControl::kNumero> kCajasControl = {
    112, 116, 115, 113, 114, 117, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 127, 126};
// The 13 table boxes that "Marcar" and "Desmarcar" set and clear.
inline constexpr std::array<int, 13> kCajasFicheros = {100, 101, 102, 103, 104, 105, 106,
                                                       107, 108, 109, 110, 111, 127};
inline constexpr const char* kCorreccionManual =
    "La corrección de errores sólo se puede efectuar en modo manual\r\n"
    "por lo que esta opciones se guardan desactivadas";

// The dialog resource: 443 x 279 units, "MS Shell Dlg" 8, caption
// "Control de ficheros".
ui::DialogResource vControlFicheros();

class FORMACONTROLFICHEROS {
 public:
  FORMACONTROLFICHEROS();

  // The boxes from the saved default, the corrections clear, and the
  // captions of the company's tax label when its tax is not VAT.
  void POSTINIT();
  void MARCAR(bool valor = true);
  void DESMARCAR() { MARCAR(false); }
  std::string GUARDARC(int caja) const { return marcada(caja) ? "S" : "N"; }
  // Saves the boxes as PARAMCONTROL, the corrections always "N" (saying so
  // when one is set), and writes the general parameters. The boxes stay.
  void GUARDAR(ui::Window* owner);
  // GRESULTADO := the 20 flags, flag 1 first.
  void GRABADATOS_();

  bool marcada(int caja) const;
  void marca(int caja, bool valor);
  OpcionesControl opciones() const;
  // The caption a box shows now.
  std::string rotulo(int caja) const;

 private:
  std::map<int, bool> cajas_;
  std::map<int, std::string> rotulos_;
};
