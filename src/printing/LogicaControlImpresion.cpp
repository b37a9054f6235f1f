/*
 * Runs the print dialog's commands against an engine. SETUP must come first, as COMANDO ignores
 * everything until an engine is stored. COMANDO filters by the closed, busy and disabled states,
 * then ejecuta calls the engine, handing it the dialog to read the settings from. Print commands
 * pass through ACTVARIABLES first, so that the settings hold what the page shows; when it refuses,
 * no job starts.
 */
#include "printing/LogicaControlImpresion.h"

#include "controls/DesdeHasta.h"
#include "core/Comandos.h"
#include "core/Mensajes.h"

using namespace comandos_impresion;

std::string textoNombreImpresora(bool ficheroPdf, const std::string& nombre) {
  if (ficheroPdf) return "Fichero PDF";
  return nombre.empty() ? "Impresora por defecto" : nombre;
}

void LOGICACONTROLIMPRESION::SETUP(MotorImpresion& motor, const std::string& tituloGeneral,
                                   const std::string& tituloTrabajo, bool totales, bool datos,
                                   const Array& menuExportar) {
  totales_ = totales;
  motor_ = &motor;
  ponDatos(controlesDatosIniciales(tituloGeneral, tituloTrabajo));
  menuExportar_ = menuExportar;
  preparaAjustes();
  // The set holds only disabled commands, so clearing it and enabling all seven removes what an
  // earlier SETUP left, and muestraComando tells the window each state.
  deshabilitados_.clear();
  for (int c : {kTerminar, kImprimir, kVer, kImpTotales, kVerTotales, kDatos, kGuardar}) habilita(c, true);
  if (!totales) {
    habilita(kImpTotales, false);
    habilita(kVerTotales, false);
  }
  if (!datos) habilita(kDatos, false);
  if (menuExportar.empty()) habilita(kGuardar, false);
  cerrado_ = false;
}

void LOGICACONTROLIMPRESION::habilita(int comando, bool si) {
  if (si)
    deshabilitados_.erase(comando);
  else
    deshabilitados_.insert(comando);
  muestraComando(comando, si);
}

bool LOGICACONTROLIMPRESION::habilitado(int comando) const {
  // The export entries live while their menu does.
  if (comando >= kPrimeraExportacion && comando <= kUltimaExportacion) comando = kGuardar;
  return !deshabilitados_.contains(comando);
}

bool LOGICACONTROLIMPRESION::ACTVARIABLES() {
  const ControlesDatos controles = leeDatos();
  // Set before the checks, so the orientation changes even when the date or page list is then
  // refused.
  orientacion(controles.ORINORMAL);
  if (!fechaImprimible(controles)) {
    MUESTRAERRORF(ventana(), kFechaNula, controlFecha());
    return false;
  }
  if (::ACTVARIABLES(ajustes_, controles)) return true;
  MUESTRAERRORF(ventana(), kMensajeListaPaginas, controlListaPaginas());
  return false;
}

void LOGICACONTROLIMPRESION::COMANDO(int comando) {
  // An accelerator still reaches here while its button is disabled, and a
  // click may arrive while a job keeps the window painted.
  // The export menu's choice arrives while the menu's command runs.
  const bool deMenu = menuAbierto_ && comando >= kPrimeraExportacion && comando <= kUltimaExportacion;
  if (!motor_ || cerrado_ || (ocupado_ && !deMenu) || !habilitado(comando)) return;
  // A choice from the export menu runs inside the menu's own command. Restoring the earlier value,
  // not false, keeps the outer command busy after the inner one ends, and only the outer one gives
  // the focus back.
  const bool antes = ocupado_;
  ocupado_ = true;
  try {
    ejecuta(comando);
  } catch (...) {
    ocupado_ = antes;
    throw;
  }
  ocupado_ = antes;
  if (!cerrado_ && !antes) recuperaFoco();
}

void LOGICACONTROLIMPRESION::ejecuta(int comando) {
  switch (comando) {
    case kTerminar:
      cerrado_ = true;
      cierra();
      return;
    case kImprimir:
      // A job that did not run leaves nothing to ask about.
      if (ACTVARIABLES() && motor_->ORDENIMPRIMIR(*this) && PREGUNTA(ventana(), kPreguntaImpreso)) {
        cerrado_ = true;
        cierra();
      }
      return;
    case kVer:
      // A preview that does not answer must not look like one left with
      // "Imprimir".
      GR_LIMPIA();
      motor_->ORDENPANTALLA(*this);
      if (GR_CONDATOS()) {
        GR_LIMPIA();
        // ACTVARIABLES runs only now, when the preview asks for a print. The job's answer is not
        // used, so the dialog stays open without the question.
        if (ACTVARIABLES()) motor_->ORDENIMPRIMIR(*this);
      }
      return;
    case kImpTotales:
      if (ACTVARIABLES()) motor_->ORDENTOTIMPRIMIR(*this);
      return;
    case kVerTotales:
      GR_LIMPIA();
      motor_->ORDENTOTPANTALLA(*this);
      if (GR_CONDATOS()) {
        GR_LIMPIA();
        if (ACTVARIABLES()) motor_->ORDENTOTIMPRIMIR(*this);
      }
      return;
    case kDatos:
      DATOS();
      return;
    case kGuardar:
      EXPORTAR();
      return;
    case kAyuda:
      ayuda();
      return;
    default:
      // The engine counts entries from 1: command 1501 becomes 1 and 1599 becomes 99.
      if (comando >= kPrimeraExportacion && comando <= kUltimaExportacion)
        motor_->ORDENEXPORTAR(*this, comando - kPrimeraExportacion + 1);
      return;
  }
}

void LOGICACONTROLIMPRESION::DATOS() {
  const int r = motor_->ORDENDATOS(*this);
  if (r != 0) {
    // The new run's columns decide whether there are totals to export.
    if (const auto menu = motor_->menuExportarNuevo()) menuExportar_ = *menu;
  }
  if (r == 0) {
    cerrado_ = true;
    cierra();
  } else if (r == 1) {
    // totales_ mirrors both totals commands, so they are switched only when the new run differs
    // from the last.
    if (!totales_) {
      habilita(kImpTotales, true);
      habilita(kVerTotales, true);
      totales_ = true;
    }
  } else if (totales_) {
    habilita(kImpTotales, false);
    habilita(kVerTotales, false);
    totales_ = false;
  }
}

void LOGICACONTROLIMPRESION::EXPORTAR() {
  // The extended menu is shown but not stored, so each opening starts from menuExportar_ and added
  // entries do not pile up.
  const Array menu = motor_->MENUEXTENSIONES(menuExportar_).value_or(menuExportar_);
  // COMANDO lets 1501 to 1599 through a busy dialog only while this is set; an exception clears it
  // too, or later choices could pass during other commands.
  menuAbierto_ = true;
  try {
    lanzaMenu(menu, kPrimeraExportacion);
  } catch (...) {
    menuAbierto_ = false;
    throw;
  }
  menuAbierto_ = false;
}
