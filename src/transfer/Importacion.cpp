/*
 * Gives the importers their transaction and their clean-up. GrupoImportacion joins the tables in
 * one commit group; after each unit the cadence is handed confirma and deshace as the ways to
 * commit or take back, and a unit that throws goes to deshace directly. TablasDeImportacion works
 * around that, comparing the registry's open slots with those noted at the start, so it must be
 * created first and closed last.
 */
#include "transfer/Importacion.h"

#include <algorithm>
#include <chrono>

#include "core/Globals.h"
#include "core/Mensajes.h"
#include "core/Servidores.h"
#include "core/TextoError.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Presenter.h"

GrupoImportacion::GrupoImportacion(std::vector<std::shared_ptr<JSERVER>> tablas) : tablas_(std::move(tablas)) {
  if (tablas_.empty()) throw Error(EG_ARG, "GRUPOIMPORTACION", "No hay tablas que importar", "");
  grupo_ = std::make_unique<dbf::CommitGroup>(os::parentDir(tablas_.front()->FILESPEC()));
  for (const auto& t : tablas_) t->joinGroup(*grupo_);
}

GrupoImportacion::~GrupoImportacion() {
  // Units the job did not commit are not counted: they go, all together.
  if (cadencia_.pending() > 0) {
    // Comes before deshace, which looks at pending() to choose between the savepoint and the full
    // rollback.
    cadencia_.lostAll();
    deshace();
  }
  for (const auto& t : tablas_) {
    // One try per table, so a failure in one does not keep the others from leaving the group.
    try {
      if (!t->isOpen()) continue;
      if (DbfTable* d = t->dbfTable())
        if (dbf::Journal* j = d->journal())
          if (grupo_->contains(*j)) grupo_->drop(*j);
    } catch (const Error&) {
      // Left to the next open's recovery.
    }
  }
}

void GrupoImportacion::porLotes(long unidades, std::chrono::milliseconds intervalo) {
  cadencia_.set(unidades, intervalo);
}

void GrupoImportacion::termina() {
  cadencia_.unitDone(*grupo_, [this] { confirma(); }, [this] { deshace(); });
}

void GrupoImportacion::confirmaPendientes() {
  if (cadencia_.pending() == 0) return;
  cadencia_.commitPending([this] { confirma(); }, [this] { deshace(); });
}

// The tables commit first, then the group, and commitDone comes last: if either step throws, the
// units are not marked as committed.
void GrupoImportacion::confirma() {
  for (const auto& t : tablas_)
    if (t->isOpen()) t->COMMIT();
  grupo_->commit();
  cadencia_.commitDone();
}

void GrupoImportacion::deshace() {
  // With earlier units waiting in the batch, only the failed one should go. If 3 are pending and
  // the fourth fails, the savepoint keeps the 3; if that return fails, the code below takes back
  // all four.
  if (cadencia_.pending() > 0) {
    try {
      if (grupo_->rollbackToSavepoint()) {
        for (const auto& t : tablas_)
          if (t->isOpen()) t->GOTOP();
        return;
      }
    } catch (const Error&) {
      // Half way back: everything since the last commit goes.
    }
  }
  cadencia_.lostAll();
  try {
    for (const auto& t : tablas_)
      if (t->isOpen()) t->rollbackUnit();
  } catch (const Error&) {
    // The journal stays for the next open, which rolls it back.
  }
}

void agregaRegistro(JSERVER& t) {
  if (!t.APPEND())
    throw Error(EG_WRITE, "APPEND", "No se pudo añadir un registro a " + os::fileName(t.FILESPEC()), t.FILESPEC());
}

TablasDeImportacion::TablasDeImportacion() {
  if (!GSERVIDORES) return;
  for (int slot = 1; slot <= GSERVIDORES->NUMDBFS(); ++slot) abiertas_.push_back(GSERVIDORES->SIABIERTO(slot));
}

TablasDeImportacion::~TablasDeImportacion() {
  try {
    cierra();
  } catch (...) {
    // Nothing to report to from a destructor.
  }
}

std::string TablasDeImportacion::cierra() {
  std::string fallo;
  if (!GSERVIDORES) return fallo;
  for (int slot = 1; slot <= GSERVIDORES->NUMDBFS(); ++slot) {
    const auto i = static_cast<std::size_t>(slot - 1);
    // Slots count from 1 and the list from 0: slot 3 is checked at index 2. A slot beyond the list
    // is treated as opened by the import.
    if (i < abiertas_.size() && abiertas_[i]) continue;
    try {
      if (GSERVIDORES->SIABIERTO(slot)) GSERVIDORES->DBFCIERRA(slot);
    } catch (const Error& e) {
      if (fallo.empty()) fallo = INFORMAERROR(e);
    }
  }
  return fallo;
}

ResultadoImportacion rechaza(const OpcionesImportacion& opciones, const std::string& mensaje) {
  ResultadoImportacion r;
  r.mensaje = mensaje;
  MUESTRAERROR(opciones.owner, mensaje);
  return r;
}

std::string mensajeInterrumpida(long unidades, const std::string& plural, const std::string& que,
                                const std::string& porque) {
  // With 3 and "cuentas" the last line reads "Se importaron 3 cuentas antes del error."
  return "Importación interrumpida en " + que + ":\r\n" + porque + "\r\nSe importaron " + std::to_string(unidades) +
         " " + plural + " antes del error.";
}

void dejaPintar() {
  using Reloj = std::chrono::steady_clock;
  static Reloj::time_point ultimo;
  const Reloj::time_point ahora = Reloj::now();
  if (ahora - ultimo < std::chrono::milliseconds(100)) return;
  // Stamped before the events run, so a nested call made within 100 ms returns at once.
  ultimo = ahora;
  ui::presenter().processPendingEvents();
}
