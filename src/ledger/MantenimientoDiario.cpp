/*
 * Changes journal records in place, with each operation's writes wrapped in one enUnidad call of
 * an entry writer. Deleting and rekeying seek an entry or document in order 2 and walk its
 * neighbouring records. Renumbering walks order 1 by date, giving each header the next number and
 * each line the number remembered for its header. Undated entries are gathered before the
 * renumbering and reported after it.
 */
#include "ledger/MantenimientoDiario.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Servidores.h"
#include "ledger/Asientos.h"
#include "ledger/PeriodosContables.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {

// Deletes the records of `clave` in the table's current order, from the
// seek on; collected first, as the blanking delete empties their keys.
void borraClave(JSERVER& t, const std::string& clave, std::string_view tipo, double numero,
                std::string_view multi) {
  if (!t.SEEK(Value(clave))) return;
  const int pTipo = t.FIELDPOS("TIPO"), pNumero = t.FIELDPOS("NUMERO"), pMulti = t.FIELDPOS("MULTI");
  std::vector<long> registros;
  while (!t.EOF_() && t.FIELDGET(pTipo).toText() == tipo && t.FIELDGET(pNumero).toNumber() == numero &&
         t.FIELDGET(pMulti).toText() == multi) {
    registros.push_back(t.RECNO());
    t.SKIP();
  }
  // Going by record number keeps the deletion independent of the order, whose keys change as
  // records are blanked.
  for (long r : registros)
    if (t.GOTO(r)) t.BORRAREGISTRO();
}

bool esCabecera(FDIARIO& d) { return RTrim(d.CUENTA()).empty(); }

std::string claveDe(FDIARIO& d) { return CLAVEASIENTO(d.TIPO(), d.NUMERO(), d.MULTI()); }

// The entries whose date is empty, as a user names them ("X 5", "E 3,
// subasiento 1"): they sort first in order FECHA and belong to no period.
std::vector<std::string> asientosSinFecha(FDIARIO& d) {
  std::vector<std::string> r;
  std::unordered_set<std::string> vistos;
  // Order 1 puts empty dates first, so the walk can stop at the first dated record.
  d.PONORDEN(Value(1));
  for (d.GOTOP(); !d.EOF_() && d.FECHA().isEmpty(); d.SKIP()) {
    // The header and lines of an entry share one key, so the set lets each entry be named once.
    if (d.DELETED() || !vistos.insert(claveDe(d)).second) continue;
    std::string nombre = d.TIPO() + " " + LTrim(Str(d.NUMERO()));
    if (d.MULTI() != " ") nombre += ", subasiento " + d.MULTI();
    r.push_back(nombre);
  }
  return r;
}

void avisaSinFecha(ui::Window* owner, const std::vector<std::string>& asientos) {
  if (asientos.empty()) return;
  std::string texto = "Estos asientos no tienen fecha y no se han renumerado:";
  for (const std::string& a : asientos) texto += "\r\n" + a;
  MUESTRAERROR(owner, texto);
}

}  // namespace

void BORRAASIENTO(std::string_view tipo, double numero, std::string_view multi) {
  ASIENTOS w;
  // Journal records and texts go in the same unit, so neither is left without the other.
  w.enUnidad([&] {
    const std::string clave = CLAVEASIENTO(tipo, numero, multi);
    FDIARIO& d = w.diario();
    d.PONORDEN(Value(2));
    borraClave(d, clave, tipo, numero, multi);
    FDIARIOTXT& x = w.diatxt();
    x.PONORDEN(Value(1));
    borraClave(x, clave, tipo, numero, multi);
  });
}

void CAMBIOCLAVECONTA(std::string_view tipo, double numero, std::string_view clave) {
  const std::string codigo = Left(PadL(clave, 4), 4);
  // For "X" the kind is taken from the padded code: "AB12" gives "A", while "12" becomes two
  // blanks and "12" and so gives a blank.
  const std::string clase = tipo == "X" ? Left(codigo, 1) : std::string("M");
  ASIENTOS w;
  w.enUnidad([&] {
    FDIARIO& d = w.diario();
    d.PONORDEN(Value(2));
    if (!d.SEEK(Value(CLAVEASIENTO(tipo, numero, "")))) return;
    // Neither field is in the key of order NUMERO: the walk stays in place.
    while (!d.EOF_() && d.TIPO() == tipo && d.NUMERO() == numero) {
      d.CLAVE_ORI(codigo);
      d.TPASIENTO(clase);
      d.SKIP();
    }
  });
}

bool RENUMERARASIENTOS(ui::Window* owner, Date desde, Date hasta, bool pregunta, std::uint32_t primero) {
  const std::vector<PERIODOCONTABLE> periodos = LEEPERIODOSCONTABLES();
  // Without periods there may still be undated entries, so they are reported before leaving.
  if (periodos.empty()) {
    avisaSinFecha(owner, asientosSinFecha(*GSERVIDORES->N<FDIARIO>(17)));
    return false;
  }
  const bool todos = desde.isEmpty() && hasta.isEmpty();
  if (pregunta && !PREGUNTA(owner, "¿ Renumeramos los asientos ?")) return false;

  std::vector<PERIODOCONTABLE> elegidos;
  std::size_t i = 0;
  // Finds the period that contains desde. When all are wanted, i stays at 0 and the first period
  // starts the list.
  if (!todos) {
    while (i < periodos.size() && !(periodos[i].desde <= desde && periodos[i].hasta >= desde)) ++i;
    if (i == periodos.size()) return false;
  }
  elegidos.push_back(periodos[i]);
  // Periods are taken whole: with yearly periods, a range from 10 June of one year to 15 March of
  // the next renumbers both years completely.
  for (++i; i < periodos.size(); ++i)
    if (todos || hasta > periodos[i].desde) elegidos.push_back(periodos[i]);

  ASIENTOS w;
  FDIARIO& d = w.diario();
  const std::vector<std::string> sinFecha = asientosSinFecha(d);
  d.PONORDEN(Value(1));
  MENSESPERA(owner, "", false, 0);
  // The waiting box is closed on failure too, and the exception then goes on to the caller.
  try {
    w.enUnidad([&] {
      for (const PERIODOCONTABLE& p : elegidos) {
        MENSESPERATOTAL(static_cast<std::int32_t>(p.hasta - p.desde + 1));
        MENSESPERATEXTO("Renumerando el periodo : " + DToC(p.desde) + " a " + DToC(p.hasta));
        // In order FECHA the headers of one document's entries of one date
        // come before all their lines: each line looks its own header up.
        std::unordered_map<std::string, double> numeros;
        Date dia;
        double contador = primero;
        bool primeraCabecera = true;
        // Starts at the period's first date, past the undated records, which therefore keep their
        // numbers.
        d.SEEK(Value(DToS(p.desde)), true);
        for (; !d.EOF_() && d.FECHA() <= p.hasta; d.SKIP()) {
          const Date f = d.FECHA();
          if (f != dia) {
            numeros.clear();
            dia = f;
          }
          double numero = contador;
          if (esCabecera(d)) {
            MENSESPERAPOSICION(static_cast<std::int32_t>(f - p.desde + 1));
            // The counter moves before each header except the first, so that one gets primero
            // itself. With primero 1, two headers of one date get 1 and 2, and a later line of the
            // first entry finds 1 in the map although the counter is at 2.
            if (!primeraCabecera) ++contador;
            primeraCabecera = false;
            numero = contador;
            numeros[claveDe(d)] = numero;
          } else if (auto it = numeros.find(claveDe(d)); it != numeros.end()) {
            // A line whose header was not met on this date keeps the counter's current value
            // instead.
            numero = it->second;
          }
          d.ASIENTO(numero);
        }
      }
    });
  } catch (...) {
    FINMENSESPERA();
    throw;
  }
  FINMENSESPERA();
  // Shown after the unit has ended and the waiting box is closed, so the message does not hold up
  // the writing.
  avisaSinFecha(owner, sinFecha);
  return true;
}
