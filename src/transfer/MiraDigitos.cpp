/*
 * Settles how account codes will be converted before an import starts. It reads the width of the
 * source's CTA field, compares it with the company's account length and asks for a template only
 * when they differ; the outcome is left in GDIGITOSORIGEN and GLONGPLANTILLA.
 */
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "core/TextoError.h"
#include "platform/runtime/Error.h"
#include "transfer/Conversion.h"
#include "transfer/FicheroOrigen.h"
#include "transfer/Importadores.h"

bool MIRADIGITOS(const OpcionesImportacion& opciones, EleccionesImportacion& elecciones) {
  const std::string fichero = ficheroOrigen(opciones.carpeta, "pscue", opciones.empresa);
  // No earlier template survives an import that is refused.
  GLONGPLANTILLA = 0;
  int ancho = 0;
  try {
    FicheroOrigen f(fichero, {{"CTA", 'C'}});
    ancho = f.campos().at(static_cast<std::size_t>(f.campo("CTA"))).longitud;
  } catch (const Error& e) {
    if (e.GENCODE == EG_OPEN)
      MUESTRAERROR(opciones.owner, "No hay ningun fichero diario en la carpeta de importación\r\n" + fichero);
    else
      MUESTRAERROR(opciones.owner, INFORMAERROR(e));
    return false;
  }
  GDIGITOSORIGEN = ancho;
  if (GDIGITOSORIGEN == GDIGITOSCUENTA) {
    GLONGPLANTILLA = 0;
    return true;
  }
  // Reached only when the lengths differ, so equal lengths are not held to this range.
  if (GDIGITOSORIGEN < 4 || GDIGITOSORIGEN > 12) {
    MUESTRAERROR(opciones.owner, "El número de dígitos en Contaplus ha de estar entre 4 y 12");
    return false;
  }
  ConversionCtas dialogo(true);
  elecciones.plantilla(dialogo);
  // The global decides, not the text plantilla returns: still 0 here means no template was
  // accepted.
  return GLONGPLANTILLA != 0;
}
