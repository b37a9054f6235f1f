#pragma once
// What the print control dialog does with its commands, Qt-free: the job's
// set-up, the command router with its enabled commands, ACTVARIABLES with
// the page-list message, "Datos" and the export menu. The Qt dialog
// VCONTROLIMPRESION (printing/windows) derives from it and supplies the
// window's own actions; tests drive it with a fake window and a recording
// engine.
//
// States: created -> set up (engine, settings, enabled commands) -> open
// (one command at a time: a command arriving while another runs, the
// export menu's choice excepted, or one that is disabled, is ignored) -> closed (every later command ignored).
//
// Commands: 1000 "Terminar", 1001 "Imprimir", 1002 "Ver", 1003 "Imp.
// Totales", 1004 "Ver Totales", 1005 "Datos", 1006 "Guardar" (the export
// menu, whose entries come back as 1501 to 1599), 7200 help; any other
// number does nothing.

#include <set>
#include <string>

#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"
#include "printing/AjustesImpresion.h"
#include "printing/DatosImpresion.h"
#include "printing/MotorImpresion.h"

namespace comandos_impresion {
inline constexpr int kTerminar = 1000;
inline constexpr int kImprimir = 1001;
inline constexpr int kVer = 1002;
inline constexpr int kImpTotales = 1003;
inline constexpr int kVerTotales = 1004;
inline constexpr int kDatos = 1005;
inline constexpr int kGuardar = 1006;
inline constexpr int kPrimeraExportacion = 1501;
inline constexpr int kUltimaExportacion = 1599;
inline constexpr int kAyuda = 7200;
}  // namespace comandos_impresion

inline constexpr const char* kPreguntaImpreso = "¿ Ha imprimido correctamente ?";
inline constexpr const char* kTemaAyudaImpresion = "Impresion";

// The printer label of the "Datos" page: "Fichero PDF" when the output is a
// PDF file, else the printer's name, "Impresora por defecto" when it has
// none that can be read.
std::string textoNombreImpresora(bool ficheroPdf, const std::string& nombre);

class LOGICACONTROLIMPRESION : public DialogoImpresion {
 public:
  // The job's set-up: the engine (not owned; it outlives the dialog), the
  // "Datos" page's starting values, the saved positions and fonts (the
  // "Ajustes" page), the export menu, and the commands the engine lacks
  // disabled: 1003 and 1004 without totals, 1005 without data columns to
  // change, 1006 with an empty export menu.
  void SETUP(MotorImpresion& motor, const std::string& tituloGeneral, const std::string& tituloTrabajo,
             bool totales, bool datos, const Array& menuExportar);

  // Copies the "Datos" page into the settings and sets the printer's
  // orientation; false after the message of a date that is none (with the
  // focus on the date) or of a wrong page list (on the page list).
  bool ACTVARIABLES();
  void COMANDO(int comando);
  // Commands 1005 and 1006.
  void DATOS();
  void EXPORTAR();

  bool habilitado(int comando) const;
  bool LTOTALES() const { return totales_; }
  const Array& AMENUEXPORTAR() const { return menuExportar_; }
  MotorImpresion* OMOTOR() const { return motor_; }
  bool cerrado() const { return cerrado_; }
  // Every way out of the window (Esc included): later commands are ignored.
  void alCerrar() { cerrado_ = true; }

  const AjustesImpresion& ajustes() const override { return ajustes_; }
  // The "Ajustes" page edits the positions and fonts here.
  AjustesImpresion& ajustes() { return ajustes_; }

 protected:
  // ---- the window's own actions
  // The "Datos" page's controls: set (the orientation buttons excepted,
  // which show the printer's) and read.
  virtual void ponDatos(const ControlesDatos& controles) = 0;
  virtual ControlesDatos leeDatos() = 0;
  // The "Ajustes" page's set-up: the saved positions and fonts into
  // ajustes(), and its lists filled.
  virtual void preparaAjustes() = 0;
  // The printer's orientation: portrait when normal.
  virtual void orientacion(bool normal) = 0;
  virtual void muestraComando(int comando, bool habilitado) = 0;
  // The page-list edit and the date edit, where the focus goes after their
  // messages.
  virtual ui::Control* controlListaPaginas() = 0;
  virtual ui::Control* controlFecha() = 0;
  // Ends the modal dialog.
  virtual void cierra() = 0;
  // The pop-up menu of the items, numbered from primero; a chosen entry
  // comes back through COMANDO.
  virtual void lanzaMenu(const Array& menu, int primero) = 0;
  virtual void ayuda() = 0;
  // After every command the dialog is the active window again.
  virtual void recuperaFoco() {}

 private:
  void habilita(int comando, bool si);
  void ejecuta(int comando);

  MotorImpresion* motor_ = nullptr;
  AjustesImpresion ajustes_;
  bool totales_ = false;
  Array menuExportar_;
  std::set<int> deshabilitados_;
  bool ocupado_ = false;
  bool menuAbierto_ = false;
  bool cerrado_ = false;
};
