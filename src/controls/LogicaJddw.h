#pragma once
// What every data dialog does with its commands, Qt-free: the router
// COMANDO with its busy and closing flags, the hooks a dialog answers by
// name (virtuals whose base answers "not handled"), the screen code and the
// layout registry's calls at set-up, first show and close, and F1 once per
// run. The Qt dialog JDDW (controls/windows/Jddw.h) derives from it and
// supplies the window's own actions; tests drive it with a fake.
//
// States: created -> set up (screen code pushed, GRESULTADO {0}) -> first
// expose -> idle (OCUPADO while a command runs) -> ending (CERRANDO) ->
// closed (layout stored, code popped; CERRANDO and OCUPADO true).
//
// Commands: 2 accept, 3 cancel, 11 the "Otros" popup (its items come back
// from 5001), 7200 help, 7201 the dialog's AYUDA, 7300 the calculator; any
// other number goes to TOOLS.

#include <optional>
#include <string>

#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"

// The screen code of a window number: "E" and two digits below 100, the
// number in three digits from 100 ("E07", "E99", "100").
std::string codigoPantalla(int numero);

namespace comandos_jddw {
inline constexpr int kAceptar = 2;
inline constexpr int kCancelar = 3;
inline constexpr int kOtros = 11;
inline constexpr int kPrimeraOpcion = 5001;
inline constexpr int kAyuda = 7200;
inline constexpr int kAyudaPropia = 7201;
inline constexpr int kCalculadora = 7300;
}  // namespace comandos_jddw

class LOGICAJDDW {
 public:
  virtual ~LOGICAJDDW() = default;

  LOGICAJDDW& COMANDO(int comando);
  bool OCUPADO() const { return ocupado_; }
  bool CERRANDO() const { return cerrando_; }
  bool TRABAJANDO() const { return cerrando_ || ocupado_; }
  bool ACTIVA() const { return !cerrando_ && !ocupado_; }
  bool PRIMERAVEZ() const { return primeraVez_; }
  int NUMVENTANA() const { return numVentana_; }
  const std::string& TEMAAYUDA() const { return temaAyuda_; }
  const Array& SUBMENU() const { return submenu_; }
  void SUBMENU(const Array& items) { submenu_ = items; }
  double NUEVORECNO = 0;  // for subclasses; the base never reads it

  // ---- hooks by name; the base answers "not handled"
  // Command 2, first: false keeps the dialog open (the hook told the user).
  virtual std::optional<bool> CONTROLERRORES() { return std::nullopt; }
  // Command 2, after the check: writes the result.
  virtual void GRABADATOS_() {}
  // Command 2, after writing: true keeps the dialog open for another entry.
  virtual std::optional<bool> SIGUE_() { return std::nullopt; }
  virtual bool LAPRIMERAVEZ() { return false; }
  // A command no rule takes.
  virtual bool TOOLS(int comando) {
    (void)comando;
    return false;
  }
  // An item of the "Otros" popup, from 1.
  virtual bool OTROS(int opcion) {
    (void)opcion;
    return false;
  }
  // Command 7201 reaches it through AYUDA (only the date-range dialog has it).
  virtual bool AYUDAFECHA() { return false; }
  virtual void AYUDA() { AYUDAFECHA(); }

  // F1: the first of the run runs command 7200; every F1 is consumed.
  void pulsadoF1();

 protected:
  // ---- the window's own actions
  // Ends the modal dialog (ENDWINDOW).
  virtual void TERMINAR_() = 0;
  // The "Otros" popup over the dialog, numbering its items from 5001.
  virtual void lanzaSubmenu() = 0;
  // Command 7300: the calculator for the focused numeric edit, or none.
  virtual void lanzaCalculadora() = 0;
  // The dialog as the registry and the boxes see it.
  virtual ui::Window* ventanaLogica() = 0;

  // SETUP's steps 1 to 3: the screen code pushed, the number, the first-show
  // flag, the help topic (when given), GRESULTADO := {0}.
  void preparaSetup(int numero, const std::string& tema);
  // The first show's work after the focus: LAPRIMERAVEZ, the stored place,
  // the window history. Later calls do nothing. False when already done.
  bool primerExpose();
  // Every way out: the place stored for the screen path, the code popped.
  void alCerrar();

 private:
  bool ocupado_ = false;
  bool cerrando_ = false;
  bool primeraVez_ = false;
  bool cerrado_ = false;
  int numVentana_ = 0;
  std::string temaAyuda_;
  Array submenu_;
};
