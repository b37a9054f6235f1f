/*
 * Gathers the selected records of a source journal into entries and refuses those the journal's
 * fields cannot hold. primero() finds the first selected record; each siguiente() then collects
 * one run of equal ASI values, checks its lines, and tries the balanced entry and its sums per
 * account on a copy. comprueba() makes a whole pass this way and returns to the start, ready for
 * the real reading. The reader has no position of its own: it moves the FicheroOrigen it was
 * given.
 */
#include "transfer/AsientosOrigen.h"

#include <algorithm>
#include <cmath>

#include "platform/dbf/FieldCodec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

// By dates, a record without a date is passed over; by numbers it is selected, and siguiente()
// then refuses it.
bool SeleccionAsientos::selecciona(Date fec, std::int64_t asi) const {
  if (porFechas) return !fec.isEmpty() && fec.julian() >= desde.julian() && fec.julian() <= hasta.julian();
  return asi >= desdeNumero && asi <= hastaNumero;
}

std::int64_t valorAsi(const std::string& asi) {
  std::size_t i = 0;
  while (i < asi.size() && asi[i] == ' ') ++i;
  bool negativo = false;
  if (i < asi.size() && (asi[i] == '-' || asi[i] == '+')) negativo = asi[i++] == '-';
  std::int64_t v = 0;
  for (; i < asi.size() && asi[i] >= '0' && asi[i] <= '9'; ++i) {
    // Stops before v * 10 + 9 could overflow, dropping the remaining digits: of 25 nines, the
    // first 18 are kept.
    if (v > (INT64_MAX - 9) / 10) break;
    v = v * 10 + (asi[i] - '0');
  }
  return negativo ? -v : v;
}

bool cabeEnImporte(double v) { return dbf::fitsNumber(v, 14, 2); }

// Plain figures are judged by their text, since a double cannot show what was written. Otherwise
// the value is rounded to more and more places until it agrees: 1.5E-1 is 0.15, which first agrees
// at 2. The search ends at 15.
int decimalesImporte(const std::string& texto, double valor) {
  const std::string t = AllTrim(texto);
  if (t.find_first_not_of("+-0123456789.") == std::string::npos) {
    const std::size_t punto = t.find('.');
    if (punto == std::string::npos) return 0;
    // In "0.050" the point is at 1 and the last non-zero at 3, giving 2; in "5.00" the point
    // itself is found, giving 0.
    const std::size_t ultimo = t.find_last_not_of('0');
    return ultimo == std::string::npos || ultimo <= punto ? 0 : static_cast<int>(ultimo - punto);
  }
  // Written some other way (an exponent): the value says it.
  int n = 0;
  while (n < 15 && std::fabs(valor - Round(valor, n)) > 1e-9 * std::max(1.0, std::fabs(valor))) ++n;
  return n;
}

// A debit of 100 and a credit of 30 to one account become a single posting of 70, under the first
// line's record number.
std::vector<ApunteDiario> apuntesDiario(const AsientoOrigen& a, const CuentaDestino& cuenta) {
  std::vector<ApunteDiario> v;
  for (const LineaOrigen& l : a.lineas) {
    const std::string c = RTrim(cuenta ? cuenta(l.cta) : l.cta);
    const double importe = l.dh == "D" ? l.importe : -l.importe;
    auto it = std::find_if(v.begin(), v.end(), [&](const ApunteDiario& x) { return x.cuenta == c; });
    if (it == v.end()) v.push_back({c, importe, l.recno});
    else it->importe += importe;
  }
  // Rounded once after adding, which clears binary remainders without rounding every line.
  for (ApunteDiario& x : v) x.importe = Round(x.importe, 2);
  return v;
}

// The last line absorbs the whole difference and may change side. Debits of 100 and 30 leave 130,
// so the last becomes 30 - 130 = -100, a credit of 100.
void equilibra(AsientoOrigen& a) {
  double saldo = 0;
  for (const LineaOrigen& l : a.lineas) saldo += l.dh == "D" ? l.importe : -l.importe;
  if (a.lineas.empty() || std::fabs(saldo) < 0.001) return;
  LineaOrigen& u = a.lineas.back();
  const double nuevo = (u.dh == "D" ? u.importe : -u.importe) - saldo;
  u.dh = nuevo >= 0 ? "D" : "H";
  u.importe = std::fabs(nuevo);
}

// Keeps a reference to f, which must outlive the reader, and looks up the field positions once.
LecturaAsientos::LecturaAsientos(FicheroOrigen& f, SeleccionAsientos seleccion, CuentaDestino cuenta, int decimales)
    : f_(f),
      sel_(seleccion),
      cuenta_(std::move(cuenta)),
      decimales_(decimales),
      cAsi_(f.campo("ASI")),
      cFec_(f.campo("FEC")),
      cRef_(f.campo("REF")),
      cCta_(f.campo("CTA")),
      cImp_(f.campo("IMP")),
      cTip_(f.campo("TIP")) {}

bool LecturaAsientos::seleccionado() { return sel_.selecciona(f_.fecha(cFec_), valorAsi(f_.texto(cAsi_))); }

void LecturaAsientos::avanza() {
  while (!f_.fin() && !seleccionado()) f_.siguiente();
}

void LecturaAsientos::primero() {
  f_.primero();
  avanza();
}

// Needs primero() first, so that the file stands on a selected record.
std::optional<AsientoOrigen> LecturaAsientos::siguiente() {
  if (f_.fin()) return std::nullopt;
  AsientoOrigen a;
  a.numero = valorAsi(f_.texto(cAsi_));
  a.fecha = f_.fecha(cFec_);
  a.texto = RTrim(f_.texto(cRef_));
  // avanza() skips unselected records, so lines of one number with such records between them still
  // form one entry.
  while (!f_.fin() && valorAsi(f_.texto(cAsi_)) == a.numero) {
    LineaOrigen l;
    l.recno = f_.recno();
    l.cta = f_.texto(cCta_);
    l.importe = f_.numero(cImp_);
    l.dh = Upper(AllTrim(f_.texto(cTip_)));
    const std::string donde = "El registro " + std::to_string(l.recno) + " de " + f_.ruta();
    // A blank account would be booked to a made-up one, and an entry
    // without a date would stand outside every period.
    if (AllTrim(l.cta).empty())
      throw Error(EG_CORRUPTION, "IMPORTARASIENTOS", donde + " no tiene cuenta (CTA en blanco)", f_.ruta());
    if (f_.fecha(cFec_).isEmpty())
      throw Error(EG_CORRUPTION, "IMPORTARASIENTOS", donde + " no tiene fecha (FEC en blanco)", f_.ruta());
    if (l.dh != "D" && l.dh != "H")
      throw Error(EG_CORRUPTION, "IMPORTARASIENTOS",
                  donde + " tiene el tipo de apunte \"" + f_.texto(cTip_) + "\"; ha de ser D o H", f_.ruta());
    if (!cabeEnImporte(l.importe))
      throw Error(EG_CORRUPTION, "IMPORTARASIENTOS", donde + " tiene un importe que no cabe en el apunte", f_.ruta());
    // Stored past the company's decimals, the cents would show rounded and
    // be lost at the entry's next edit; rounded, they would be lost now.
    if (decimalesImporte(f_.texto(cImp_), l.importe) > decimales_) {
      const std::string lleva =
          decimales_ == 0 ? std::string("sin decimales") : "con " + std::to_string(decimales_) + " decimales";
      throw Error(EG_ARG, "IMPORTARASIENTOS",
                  donde + " tiene el importe " + AllTrim(f_.texto(cImp_)) + " y la empresa lleva los importes " +
                      lleva + ": no se importa redondeado",
                  f_.ruta());
    }
    a.lineas.push_back(std::move(l));
    f_.siguiente();
    avanza();
  }
  // Corrected on a copy, because the entry is returned as read and equilibra() is left to the
  // caller. The loop took at least one line, so back() is valid.
  AsientoOrigen corregido = a;
  equilibra(corregido);
  if (!cabeEnImporte(corregido.lineas.back().importe))
    throw Error(EG_CORRUPTION, "IMPORTARASIENTOS",
                "El asiento " + std::to_string(a.numero) + " de " + f_.ruta() +
                    " no cabe en el apunte una vez cuadrado (registro " + std::to_string(a.lineas.back().recno) + ")",
                f_.ruta());
  // The journal keeps one signed posting per account: a credit of ten
  // thousand million or more, or lines that add up past the field, would be
  // stored as asterisks.
  for (const ApunteDiario& x : apuntesDiario(corregido, cuenta_))
    if (!cabeEnImporte(x.importe))
      throw Error(EG_CORRUPTION, "IMPORTARASIENTOS",
                  "El asiento " + std::to_string(a.numero) + " de " + f_.ruta() + " llevaría a la cuenta " +
                      x.cuenta + " un apunte de " + AllTrim(Str(x.importe, 20, 2)) +
                      " que no cabe en el diario (registro " + std::to_string(x.recno) + ")",
                  f_.ruta());
  return a;
}

// An empty selection leaves every figure at 0; 0 in primerRecno also marks that no entry has been
// seen yet.
LecturaAsientos::Resumen LecturaAsientos::comprueba() {
  Resumen r;
  primero();
  while (auto a = siguiente()) {
    ++r.entradas;
    r.lineas += static_cast<long>(a->lineas.size());
    if (r.primerRecno == 0) r.primerRecno = a->lineas.front().recno;
    r.ultimoRecno = a->lineas.back().recno;
  }
  primero();
  return r;
}
