/*
 * Copies the accounts of a source file into the FCUENTAS table, one source record per unit. The
 * source is opened before the table, so a file that fails to open is refused with nothing written.
 * The first error ends the loop and becomes the result's message, while the units already finished
 * stay counted.
 */
#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Servidores.h"
#include "core/TextoError.h"
#include "core/tablas/TablasCore.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "transfer/Conversion.h"
#include "transfer/FicheroOrigen.h"
#include "transfer/Importadores.h"

namespace {
constexpr int kSlotCuentasPlan = 3;
}

ResultadoImportacion IMPORTARCUENTASFENTORIX(const OpcionesImportacion& opciones) {
  // Must exist before the import opens a table: it notes which ones are already open, and cierra
  // later closes just the others.
  TablasDeImportacion tablas;
  const std::string fichero = ficheroOrigen(opciones.carpeta, "pscue", opciones.empresa);
  std::unique_ptr<FicheroOrigen> origen;
  try {
    origen = std::make_unique<FicheroOrigen>(fichero, camposSubcuentas());
  } catch (const Error& e) {
    return rechaza(opciones, INFORMAERROR(e));
  }
  ResultadoImportacion r;
  const int cCta = origen->campo("CTA");
  const int cNom = origen->campo("NOM");
  r.ejecutada = true;
  MENSESPERA(opciones.owner, "Importando cuentas ...", false, static_cast<std::int32_t>(origen->cabeceraRegistros()));
  std::shared_ptr<FCUENTAS> cuentas;
  try {
    cuentas = GSERVIDORES->N<FCUENTAS>(kSlotCuentasPlan);
    cuentas->SETORDER("CUENTA");
    // Declared inside the try so that the group lets go of the table before the table is released
    // and closed below.
    GrupoImportacion grupo({cuentas});
    for (origen->primero(); !origen->fin(); origen->siguiente()) {
      MENSESPERAPOSICION(static_cast<std::int32_t>(origen->recno()));
      try {
        const std::string codigo = cuentaConvertida(origen->texto(cCta));
        const std::string nombre = Upper(RTrim(origen->texto(cNom)));
        grupo.unidad([&] {
          // The key is padded to 12 characters, so an 8-digit code is sought with 4 blanks after
          // it. An account already there only has its TEXTO replaced.
          if (!cuentas->SEEK(Value(PadR(codigo, 12)))) {
            agregaRegistro(*cuentas);
            cuentas->CUENTA(codigo);
          }
          cuentas->TEXTO(nombre);
          if (opciones.antesDeConfirmar) opciones.antesDeConfirmar(r.unidades + 1);
        });
        // Counted once unidad has returned, so a failure in the fifth record reports 4.
        ++r.unidades;
        dejaPintar();
      } catch (const Error& e) {
        r.mensaje = mensajeInterrumpida(
            r.unidades, "cuentas", "el registro " + std::to_string(origen->recno()) + " de " + fichero, INFORMAERROR(e));
        break;
      }
    }
  } catch (const Error& e) {
    r.mensaje = mensajeInterrumpida(r.unidades, "cuentas", fichero, INFORMAERROR(e));
  }
  // The registry reopens them on their next use.
  cuentas.reset();
  // cierra runs even after an earlier error, but its text never replaces that error's message.
  if (const std::string fallo = tablas.cierra(); !fallo.empty() && r.mensaje.empty())
    r.mensaje = mensajeInterrumpida(r.unidades, "cuentas", fichero, fallo);
  FINMENSESPERA();
  if (!r.mensaje.empty()) MUESTRAERROR(opciones.owner, r.mensaje);
  return r;
}
