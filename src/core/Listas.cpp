/*
 * Keeps lists in scratch DBF tables that are created, opened, filled and finally deleted by the
 * list object itself. Both classes share the same helpers: creaTemporal makes and opens the table,
 * cierra closes it and removes its files. Additions append a record and fill it, and reads or sums
 * then work on whichever record is current.
 */
#include "core/Listas.h"

#include "core/JServer.h"
#include "core/Registros.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

// Nobody else knows the scratch name, so nothing is left for the clean-up
// at the next start.
void borraFicheros(const std::string& fichero) {
  for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
    const std::string f = os::changeExtension(fichero, ext);
    if (os::exists(f)) os::removeFile(f);
  }
}

// Ownership leaves the member before CLOSE runs, so the list counts as closed even if CLOSE
// throws, and a second call, such as the destructor's after CERRAR, does nothing. The files go
// last, once the table object is gone.
void cierra(std::unique_ptr<JSERVER>& tabla, const std::string& fichero) {
  if (!tabla) return;
  std::unique_ptr<JSERVER> t = std::move(tabla);
  if (t->isOpen()) t->CLOSE();
  t.reset();
  borraFicheros(fichero);
}

std::unique_ptr<JSERVER> creaTemporal(const std::string& fichero, const std::vector<FieldDef>& campos) {
  DBSERVER::DBCREATE(fichero, campos);
  // The files exist by now, so a failed opening must delete them before the same exception goes on
  // to the caller.
  try {
    return std::make_unique<JSERVER>(fichero);
  } catch (...) {
    borraFicheros(fichero);
    throw;
  }
}

}  // namespace

// ---- LISTANUMEROS -----------------------------------------------------------

LISTANUMEROS::LISTANUMEROS(int longitud, int decimales) : fichero_(DBFTEMPORAL()) {
  tabla_ = creaTemporal(fichero_, {FieldDef{"NUMERO", 'N', longitud, decimales}});
}

LISTANUMEROS::~LISTANUMEROS() {
  try {
    cierra(tabla_, fichero_);
  } catch (...) {
    // A destructor reports nothing; the scratch folder is emptied at the next start.
  }
}

LISTANUMEROS& LISTANUMEROS::NUEVO(double numero) {
  tabla_->APPEND();
  tabla_->FIELDPUT(1, Value(numero));
  return *this;
}

double LISTANUMEROS::NUMERO(long posicion) {
  tabla_->GOTO(posicion);
  return tabla_->FIELDGET(1).toNumber();
}

long LISTANUMEROS::ELEMENTOS() const { return tabla_->RECCOUNT(); }

LISTANUMEROS& LISTANUMEROS::ZAP() {
  tabla_->ZAP();
  return *this;
}

LISTANUMEROS& LISTANUMEROS::CERRAR() {
  cierra(tabla_, fichero_);
  return *this;
}

// ---- LISTAORDENADA ----------------------------------------------------------

LISTAORDENADA::LISTAORDENADA(const std::vector<FieldDef>& estructura)
    : fichero_(DBFTEMPORAL()), campos_(static_cast<int>(estructura.size())) {
  // Checked before a table is created; front() below needs at least one element.
  if (estructura.empty()) throw Error("LISTAORDENADA sin campos", EG_ARG);
  tabla_ = creaTemporal(fichero_, estructura);
  // A constructor that throws never gets its destructor run, so the scratch files have to be
  // removed here.
  try {
    tabla_->CREAINDICECDX("base", RTrim(estructura.front().name));
  } catch (...) {
    cierra(tabla_, fichero_);
    throw;
  }
}

LISTAORDENADA::~LISTAORDENADA() {
  try {
    cierra(tabla_, fichero_);
  } catch (...) {
    // As for LISTANUMEROS.
  }
}

LISTAORDENADA& LISTAORDENADA::NUEVO(const std::vector<Value>& valores) {
  tabla_->APPEND();
  // Stops at the shorter of the two: surplus values are ignored.
  for (int i = 1; i <= campos_ && i <= static_cast<int>(valores.size()); ++i)
    tabla_->FIELDPUT(i, valores[static_cast<std::size_t>(i - 1)]);
  return *this;
}

bool LISTAORDENADA::BUSCA(const Value& clave) { return tabla_->SEEK(clave); }

Value LISTAORDENADA::VALOR(std::string_view campo) { return tabla_->FIELDGET(campo); }
Value LISTAORDENADA::VALOR(int campo) { return tabla_->FIELDGET(campo); }

LISTAORDENADA& LISTAORDENADA::SUMA(std::string_view campo, double importe) {
  return SUMA(tabla_->FIELDPOS(campo), importe);
}

LISTAORDENADA& LISTAORDENADA::SUMA(int campo, double importe) {
  // Reads and writes the same record, so the cursor must already be on it: 10 in the field and an
  // importe of 2.5 leave 12.5.
  tabla_->FIELDPUT(campo, Value(tabla_->FIELDGET(campo).toNumber() + importe));
  return *this;
}

// The reference is only lent: CERRAR destroys the table behind it.
JSERVER& LISTAORDENADA::DBF() const {
  if (!tabla_) throw Error("LISTAORDENADA cerrada", EG_CLOSE);
  return *tabla_;
}

long LISTAORDENADA::ELEMENTOS() const { return tabla_->RECCOUNT(); }

LISTAORDENADA& LISTAORDENADA::ZAP() {
  tabla_->ZAP();
  return *this;
}

LISTAORDENADA& LISTAORDENADA::CERRAR() {
  cierra(tabla_, fichero_);
  return *this;
}
