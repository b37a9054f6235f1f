/*
 * Renumbers one table's NUMERO and carries the change into the tables that refer to it. PROCESA
 * fills mapa_ with a row per numbered record, old number beside new, and corrige, which serves
 * both DEPENDIENTE forms, looks each stored reference up there. PROCESA therefore has to run
 * before any correction, and FINAL comes last because it destroys the map.
 */
#include "core/RecrearInternos.h"

#include <cmath>
#include <set>

#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Listas.h"
#include "core/MensEspera.h"
#include "core/Servidores.h"

namespace {

long enteroRecrear(const Value& v) { return std::lround(v.toNumber()); }

int posicion(JSERVER& t, const Value& campo) {
  if (campo.isText()) return t.FIELDPOS(campo.asText());
  return static_cast<int>(enteroRecrear(campo));
}

// The slot's table in record order, filtered when asked.
std::shared_ptr<JSERVER> abreRecorrido(int slot, const std::string& filtro) {
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
  // Record order matters as both walks write while they move: under an index on the written field,
  // a FIELDPUT could shift the record and make the walk skip or repeat some.
  t->SETORDER(0);
  if (!filtro.empty()) t->SETFILTER(filtro);
  t->GOTOP();
  return t;
}

}  // namespace

RECREARINTERNOS::RECREARINTERNOS()
    : mapa_(std::make_unique<LISTAORDENADA>(
          std::vector<FieldDef>{{"NUMERO", 'N', 8, 0}, {"REGISTRO", 'N', 8, 0}, {"NUEVO", 'N', 8, 0}})) {}

RECREARINTERNOS::~RECREARINTERNOS() = default;

bool RECREARINTERNOS::PROCESA(int slot, const std::string& filtro) {
  const std::string titulo = GSERVIDORES->TITFICHERO(slot);
  MENSESPERAPRINCIPAL("Procesando : " + titulo);
  MENSESPERATEXTO("");

  // Numbers held by the visible records that the filter leaves out: no
  // filtered record may take one of them.
  std::set<long> ajenos;
  if (!filtro.empty()) {
    std::set<long> filtrados;
    std::shared_ptr<JSERVER> t = abreRecorrido(slot, filtro);
    for (; !t->EOF_(); t->SKIP()) filtrados.insert(t->RECNO());
    t->CLEARFILTER();
    for (t->GOTOP(); !t->EOF_(); t->SKIP())
      if (!filtrados.count(t->RECNO())) ajenos.insert(enteroRecrear(t->FIELDGET("NUMERO")));
  }

  // The filter has to be set again: the collecting pass cleared it on this same table, which the
  // registry keeps open in its slot.
  std::shared_ptr<JSERVER> t = abreRecorrido(slot, filtro);
  const int numero = t->FIELDPOS("NUMERO");
  mapa_->ZAP();
  bool cambiado = false;
  long i = 0;
  procesados_ = 0;
  for (; !t->EOF_(); t->SKIP()) {
    // Steps past the numbers held outside the filter: with 2 and 3 in ajenos, three filtered
    // records get 1, 4 and 5.
    do ++i;
    while (ajenos.count(i));
    const long viejo = enteroRecrear(t->FIELDGET(numero));
    mapa_->NUEVO({Value(viejo), Value(t->RECNO()), Value(i)});
    if (viejo != i) {
      t->FIELDPUT(numero, Value(i));
      cambiado = true;
    }
    ++procesados_;
  }
  GSERVIDORES->DBFCIERRA(slot);
  return cambiado;
}

// Each reference is read and written once, so a new number is not mapped again: with 5 to 2 and 2
// to 1 in the map, a 5 ends as 2. A second pass over the same field would turn that 2 into 1.
void RECREARINTERNOS::corrige(int slot, const Value& campo, const std::string& filtro, bool negativos) {
  MENSESPERATEXTO("Corrigiendo : " + GSERVIDORES->TITFICHERO(slot));
  std::shared_ptr<JSERVER> t = abreRecorrido(slot, filtro);
  const int pos = posicion(*t, campo);
  for (; !t->EOF_(); t->SKIP()) {
    const long v = enteroRecrear(t->FIELDGET(pos));
    // Zero is skipped in both modes. With negativos, -7 is sought as 7, and if the map gives 3, -3
    // is stored.
    if (negativos ? v >= 0 : v <= 0) continue;
    if (!mapa_->BUSCA(Value(negativos ? -v : v))) continue;
    const long nuevo = enteroRecrear(mapa_->VALOR("NUEVO"));
    t->FIELDPUT(pos, Value(negativos ? -nuevo : nuevo));
  }
  GSERVIDORES->DBFCIERRA(slot);
}

RECREARINTERNOS& RECREARINTERNOS::DEPENDIENTE(int slot, const Value& campo, const std::string& filtro) {
  corrige(slot, campo, filtro, false);
  return *this;
}

RECREARINTERNOS& RECREARINTERNOS::DEPENDIENTEMENOS(int slot, const Value& campo) {
  corrige(slot, campo, {}, true);
  return *this;
}

// Ends the object's use, since the other operations need the map. A second call does nothing.
RECREARINTERNOS& RECREARINTERNOS::FINAL() {
  if (mapa_) mapa_->CERRAR();
  mapa_.reset();
  return *this;
}
