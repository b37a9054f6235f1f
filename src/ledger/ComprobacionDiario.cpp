/*
 * Walks the journal in order NUMERO and gathers neighbouring records with the same TIPO, NUMERO
 * and MULTI into one group. compruebaAsiento judges each group when it closes, and the group's key
 * goes into a set. Only after that pass is the set complete, so the texts of Diatxt are looked up
 * in it afterwards. The optional numbering pass comes last, because it changes the journal's
 * order. All the passes append to one list of findings.
 */
#include "ledger/ComprobacionDiario.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "core/Numeros.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {

// A copy of one journal record, so that a whole entry can be held and compared after the table has
// moved on.
struct Registro {
  long recno = 0;
  double asiento = 0;
  Date fecha;
  std::string tpasiento, claveOri, tipo, multi, cuenta;
  double numero = 0, importe = 0;
};

// Field positions looked up once for the table given to the constructor; lee must be called with
// that same table.
struct Campos {
  explicit Campos(DBSERVER& t)
      : asiento(t.FIELDPOS("ASIENTO")),
        fecha(t.FIELDPOS("FECHA")),
        tpasiento(t.FIELDPOS("TPASIENTO")),
        claveOri(t.FIELDPOS("CLAVE_ORI")),
        tipo(t.FIELDPOS("TIPO")),
        numero(t.FIELDPOS("NUMERO")),
        importe(t.FIELDPOS("IMPORTE")),
        cuenta(t.FIELDPOS("CUENTA")),
        multi(t.FIELDPOS("MULTI")) {}
  Registro lee(DBSERVER& t) const {
    Registro r;
    r.recno = t.RECNO();
    r.asiento = t.FIELDGET(asiento).toNumber();
    r.fecha = t.FIELDGET(fecha).toDate();
    r.tpasiento = t.FIELDGET(tpasiento).toText();
    r.claveOri = t.FIELDGET(claveOri).toText();
    r.tipo = t.FIELDGET(tipo).toText();
    r.numero = t.FIELDGET(numero).toNumber();
    r.importe = t.FIELDGET(importe).toNumber();
    // Trimmed so that a header's blank account becomes the empty string that the checks test for.
    // The other texts stay as stored, so a MULTI of " " keeps its blank.
    r.cuenta = RTrim(t.FIELDGET(cuenta).toText());
    r.multi = t.FIELDGET(multi).toText();
    return r;
  }
  int asiento, fecha, tpasiento, claveOri, tipo, numero, importe, cuenta, multi;
};

// The key shared by entries and texts. The number is right-aligned in ten places and MULTI padded
// to one character, so kind "E", number 5 and a blank MULTI give "E", nine blanks, "5" and one
// blank. An empty MULTI gives the same key.
std::string clave(const std::string& tipo, double numero, const std::string& multi) {
  return tipo + Str(numero, 10) + PadR(multi, 1);
}

std::string nombre(const Registro& r) {
  return "Asiento " + r.tipo + " " + LTrim(Str(r.numero, 10)) + " '" + r.multi + "'";
}

// Needs at least one record, as the first one names the entry and is the reference for the shared
// fields. Checks made record by record are reported first, then those of the entry as a whole.
void compruebaAsiento(const std::vector<Registro>& regs, bool numeracion, std::vector<std::string>& out) {
  const Registro& p = regs.front();
  const std::string n = nombre(p);
  int cabeceras = 0;
  double suma = 0;
  const Registro* cabecera = nullptr;
  std::unordered_set<std::string> cuentas;  // one line per posted account
  for (const Registro& r : regs) {
    const std::string donde = " (registro " + std::to_string(r.recno) + ")";
    if (r.cuenta.empty()) {
      ++cabeceras;
      if (!cabecera) cabecera = &r;
      if (r.importe != 0) out.push_back(n + ": cabecera con importe" + donde);
    } else {
      if (r.importe == 0) out.push_back(n + ": línea de importe 0" + donde);
      // insert reports false from the second appearance of an account on. The repeated line still
      // counts in the sum, so the balance check covers every line.
      if (!cuentas.insert(r.cuenta).second)
        out.push_back(n + ": la cuenta " + r.cuenta + " aparece en más de una línea" + donde);
      suma += r.importe;
    }
    // Compared with the first record, not with the majority: in an entry of three records whose
    // first has another date, the two others are reported.
    if (r.fecha != p.fecha || r.tpasiento != p.tpasiento || r.claveOri != p.claveOri)
      out.push_back(n + ": fecha, clase u origen distintos de los del resto del asiento" + donde);
  }
  if (p.fecha.isEmpty()) out.push_back(n + ": sin fecha");
  if (cabeceras == 0) out.push_back(n + ": sin cabecera");
  // An entry whose amounts all cancel has no records at all.
  if (cabeceras == static_cast<int>(regs.size())) out.push_back(n + ": sin líneas");
  if (cabeceras > 1) out.push_back(n + ": " + std::to_string(cabeceras) + " cabeceras");
  // The length is tested before the character is read, so an empty MULTI is reported too.
  if (!(p.multi == " " || (p.multi.size() == 1 && p.multi[0] >= '1' && p.multi[0] <= '9')))
    out.push_back(n + ": código de subasiento no válido");
  // Written as a negated "less than" so that a sum that is not a number is reported as well. Lines
  // of 100, -60 and -39.99 leave 0.01 and are reported.
  if (!(std::fabs(suma) < kTolerancia)) out.push_back(n + ": no cuadra (diferencia " + LTrim(Str(suma, 14, 2)) + ")");
  // Without a header there is no number to compare with, and the missing header has already been
  // reported. With several headers the first one counts.
  if (numeracion && cabecera)
    for (const Registro& r : regs)
      if (r.asiento != cabecera->asiento) {
        out.push_back(n + ": línea con número de asiento distinto del de su cabecera (registro " +
                      std::to_string(r.recno) + ")");
        // One finding for each entry is enough, however many of its records differ.
        break;
      }
}

// The headers of each period, in order FECHA, numbered one after another.
void compruebaNumeracion(DBSERVER& diario, const Campos& c, std::vector<std::string>& out) {
  // Filled from the dated records met in order TPASIENTO. If that order is missing the list stays
  // empty and the whole journal is treated as a single period.
  std::vector<Date> inicios;  // ascending: the order's key starts with the date
  if (diario.SETORDER("TPASIENTO"))
    for (diario.GOTOP(); !diario.EOF_(); diario.SKIP())
      if (!diario.DELETED() && !diario.FIELDGET(c.fecha).toDate().isEmpty())
        inicios.push_back(diario.FIELDGET(c.fecha).toDate());
  if (!diario.SETORDER("FECHA")) return;
  bool hay = false;
  double anterior = 0;
  std::size_t siguiente = 0;  // the next period start not yet reached
  for (diario.GOTOP(); !diario.EOF_(); diario.SKIP()) {
    if (diario.DELETED()) continue;
    const Registro r = c.lee(diario);
    // An entry without a date is in no period: reported as such above.
    if (!r.cuenta.empty() || r.fecha.isEmpty()) continue;
    // The first dated header has no predecessor, so its number is accepted as it is.
    bool nuevoPeriodo = !hay;
    // Consumes every start up to this header's date, so repeated starts or periods without headers
    // count as one change. With starts on 1 January of two years, a header of 31 December numbered
    // 50 may be followed by number 1 on the next 1 January.
    while (siguiente < inicios.size() && inicios[siguiente] <= r.fecha) {
      nuevoPeriodo = true;
      ++siguiente;
    }
    if (!nuevoPeriodo && r.asiento != anterior + 1)
      out.push_back(nombre(r) + ": número " + LTrim(Str(r.asiento, 7)) + " tras el " + LTrim(Str(anterior, 7)));
    hay = true;
    // Takes the number found, not the one expected, so one gap gives one finding: 1, 2, 5, 6
    // reports only the 5 after the 2.
    anterior = r.asiento;
  }
}

}  // namespace

std::vector<std::string> COMPRUEBADIARIO(DBSERVER& diario, DBSERVER& diatxt, const OPCIONESCOMPRUEBADIARIO& opciones) {
  std::vector<std::string> out;
  const Campos c(diario);
  std::unordered_set<std::string> claves;
  if (!diario.SETORDER("NUMERO")) {
    out.push_back("El diario no tiene el orden NUMERO");
    return out;
  }
  std::vector<Registro> asiento;
  // Checks the gathered entry, records its key and empties the buffer. The key is taken before the
  // buffer is cleared.
  auto cierra = [&] {
    if (asiento.empty()) return;
    compruebaAsiento(asiento, opciones.numeracion, out);
    claves.insert(clave(asiento.front().tipo, asiento.front().numero, asiento.front().multi));
    asiento.clear();
  };
  for (diario.GOTOP(); !diario.EOF_(); diario.SKIP()) {
    if (diario.DELETED()) continue;
    Registro r = c.lee(diario);
    // Relies on order NUMERO keeping the records of one entry together; scattered records would be
    // judged as separate entries.
    if (!asiento.empty() &&
        (r.tipo != asiento.front().tipo || r.numero != asiento.front().numero || r.multi != asiento.front().multi))
      cierra();
    asiento.push_back(std::move(r));
  }
  // The last entry has no following record to close it. With an empty journal this does nothing.
  cierra();

  const int tTipo = diatxt.FIELDPOS("TIPO"), tNumero = diatxt.FIELDPOS("NUMERO"), tMulti = diatxt.FIELDPOS("MULTI");
  diatxt.SETORDER(1);
  for (diatxt.GOTOP(); !diatxt.EOF_(); diatxt.SKIP()) {
    if (diatxt.DELETED()) continue;
    const std::string tipo = diatxt.FIELDGET(tTipo).toText(), multi = diatxt.FIELDGET(tMulti).toText();
    const double numero = diatxt.FIELDGET(tNumero).toNumber();
    // A lookup in the set, so the journal is not moved and the order of Diatxt affects only the
    // order of the findings.
    if (!claves.count(clave(tipo, numero, multi)))
      out.push_back("Texto " + tipo + " " + LTrim(Str(numero, 10)) + " '" + multi + "' sin asiento (registro " +
                    std::to_string(diatxt.RECNO()) + ")");
  }
  if (opciones.numeracion) compruebaNumeracion(diario, c, out);
  return out;
}

// Opens its own pair of tables by path and hands them to the overload above, which does all the
// checking.
std::vector<std::string> COMPRUEBADIARIO(const std::string& carpeta, const OPCIONESCOMPRUEBADIARIO& opciones) {
  const TableOptions lectura{ShareMode::Shared, true};
  DBSERVER diario(os::join(carpeta, "Diario"), lectura);
  DBSERVER diatxt(os::join(carpeta, "Diatxt"), lectura);
  return COMPRUEBADIARIO(diario, diatxt, opciones);
}
