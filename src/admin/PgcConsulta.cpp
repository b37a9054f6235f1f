/*
 * Finds the chart entry that best explains an account code. CONSULTAPGC::abre picks and opens the
 * table, and BUSCAR tries ever shorter beginnings of the code through BUSCAUNA. The two share the
 * table's position: BUSCAUNA stops on the match and BUSCAR reads its fields from there.
 */
#include "admin/PgcConsulta.h"

#include "core/Globals.h"
#include "core/Mensajes.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

std::string fichLocal() { return os::join(os::join(GDIRPROGRAMA, "local"), "PGC.dbf"); }
std::string fichBin() { return os::join(os::join(GDIRPROGRAMA, "bin"), "pgc"); }

}  // namespace

std::string FICHEROPGC() { return os::exists(fichLocal()) ? fichLocal() : fichBin(); }

std::unique_ptr<CONSULTAPGC> CONSULTAPGC::abre(ui::Window* owner) {
  const std::string fichero = FICHEROPGC();
  try {
    // The "bin" name has no extension, so ".dbf" is added for the test only.
    if (os::exists(os::extension(fichero).empty() ? fichero + ".dbf" : fichero))
      return std::make_unique<CONSULTAPGC>(
          std::make_unique<DBSERVER>(fichero, TableOptions{ShareMode::Shared, true}));
  } catch (const Error&) {
    // Told below like a missing chart: the lookup cannot work without it.
  }
  MUESTRAERROR(owner, "No se encuentra el plan general contable\r\n" + os::native(fichLocal()) + "\r\n" +
                          os::native(fichBin()));
  return nullptr;
}

CONSULTAPGC::CONSULTAPGC(std::unique_ptr<DBSERVER> tabla) : tabla_(std::move(tabla)) {}

// Defined here because the header only declares DBSERVER, and unique_ptr needs the whole type to
// delete it.
CONSULTAPGC::~CONSULTAPGC() = default;

bool CONSULTAPGC::BUSCAUNA(const std::string& cPrefijo, long nLargo) {
  DBSERVER& t = *tabla_;
  for (t.GOTOP(); !t.EOF_(); t.SKIP(1))
    if (Left(t.FIELDGET("CUENTA").toText(), nLargo) == cPrefijo) return true;
  return false;
}

RESULTADOPGC CONSULTAPGC::BUSCAR(const std::string& codigo) {
  RESULTADOPGC r;
  std::string c = AllTrim(codigo);
  if (c.empty()) {
    r.vacio = true;
    return r;
  }
  // Drops one character from the end per round. If no entry begins with "4309" but one begins with
  // "430", the second round finds it. Each round scans again from the top.
  for (long n = static_cast<long>(Len(c)); n > 0; c = Left(c, --n)) {
    if (!BUSCAUNA(c, n)) continue;
    r.encontrada = true;
    r.nombre = RTrim(RTrim(tabla_->FIELDGET("CUENTA").toText()) + ". " + tabla_->FIELDGET("NOMBRE").toText());
    r.texto = tabla_->FIELDGET("TEXTO").toText();
    return r;
  }
  r.nombre = codigo;
  r.texto = "No encontrada";
  return r;
}
