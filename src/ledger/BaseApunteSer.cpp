/*
 * Keeps a document's adjustment lines in memory, moves them to and from slot 27, and applies them
 * to the postings of its entries. LEE loads lineas_ together with the record numbers in
 * registros_, while AGREGAR adds a line without a record. GRABA pairs the two lists by index to
 * choose between rewriting, appending and deleting. The slot's record pointer moves with LEE,
 * GRABA and EXPORTA, so callers must not count on its position.
 */
#include "ledger/BaseApunteSer.h"

#include <cmath>

#include "core/Empresa.h"
#include "core/Globals.h"
#include "core/Numeros.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {

constexpr int kAjustes = 27;

std::shared_ptr<FAJUSTES> ajustes() {
  if (!GSERVIDORES) throw Error(EG_ARG, "BASEAPUNTESER", "No hay ninguna empresa abierta", "");
  return GSERVIDORES->N<FAJUSTES>(kAjustes, Value(1));
}

}  // namespace

// The order of the letters matters: the first stands for the first posting of the list given to
// CONTABILIDAD, the second for the second. For "E", "C" gives 1 and "I" gives 2.
BASEAPUNTESER::BASEAPUNTESER(std::string_view tipo) : tipo_(tipo), contras_(tipo == "E" ? "CI" : "GP") {}

// Positions count from 1, so 0 is free to mean no base posting; an empty, longer or unknown letter
// gives 0.
int BASEAPUNTESER::posicionDe(std::string_view letra) const {
  if (letra.size() != 1) return 0;
  const std::size_t at = contras_.find(letra[0]);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

BASEAPUNTESER& BASEAPUNTESER::AGREGAR(std::string_view cuenta, double importe, std::string_view contra,
                                      bool cambioAsiento, bool afectaIva) {
  lineas_.push_back({XCUENTA(cuenta), importe, std::string(contra), posicionDe(contra), cambioAsiento, afectaIva});
  return *this;
}

BASEAPUNTESER& BASEAPUNTESER::CAMBIOCUENTA(std::size_t n, std::string_view cuenta) {
  if (n >= 1 && n <= lineas_.size()) lineas_[n - 1].cuenta = XCUENTA(cuenta);
  return *this;
}

// Applies only the lines of entry n. A flagged line opens the next entry and belongs to it: with
// flags no, yes, no, entry 1 has the first line and entry 2 the other two. The amount is moved,
// not added: a line of 15 against a base posting of 100 appends 15 and leaves 85, so the total
// stays 100. The caller must put the base postings first, in the order of contras_.
BASEAPUNTESER& BASEAPUNTESER::CONTABILIDAD(std::vector<APUNTECONTABLE>& apuntes, std::uint32_t n) {
  std::uint32_t s = 1;
  for (const LINEAAJUSTE& l : lineas_) {
    if (l.cambioAsiento) ++s;
    if (s > n) break;
    if (s < n || l.posicion == 0) continue;
    const auto base = static_cast<std::size_t>(l.posicion - 1);
    if (base >= apuntes.size()) continue;
    apuntes.push_back({XCUENTA(l.cuenta), l.importe});
    apuntes[base].importe -= l.importe;
  }
  return *this;
}

// An n outside the list gives blanks of the company's account length.
std::string BASEAPUNTESER::CUENTA(std::size_t n) const {
  if (n >= 1 && n <= lineas_.size()) return XCUENTA(lineas_[n - 1].cuenta);
  return Space(GDIGITOSCUENTA);
}

// A document has one entry even without lines; each flagged line adds another.
std::uint32_t BASEAPUNTESER::NUMASIENTOS() const {
  std::uint32_t n = 1;
  for (const LINEAAJUSTE& l : lineas_)
    if (l.cambioAsiento) ++n;
  return n;
}

double BASEAPUNTESER::SUMAAFECTAIVA() const {
  double s = 0;
  for (const LINEAAJUSTE& l : lineas_)
    if (l.afectaIva) s += l.importe;
  return s;
}

double BASEAPUNTESER::SUMATIPO(std::string_view letra) const {
  double s = 0;
  for (const LINEAAJUSTE& l : lineas_)
    if (l.contra == letra) s += l.importe;
  return s;
}

// An exact account match anywhere in the list wins over a title match on an earlier line, hence
// two separate passes. The result counts from 1, and 0 means none.
std::size_t BASEAPUNTESER::IRPFBUSCACUENTA(std::string_view cuenta) const {
  const std::string c = XCUENTA(cuenta);
  for (std::size_t i = 0; i < lineas_.size(); ++i)
    if (lineas_[i].cuenta == c) return i + 1;
  for (std::size_t i = 0; i < lineas_.size(); ++i) {
    const std::string titulo = cuentasbase::LEECUENTA(lineas_[i].cuenta, 3).toText();
    if (titulo.find("IRPF") != std::string::npos || titulo.find("I.R.P.F") != std::string::npos) return i + 1;
  }
  return 0;
}

double BASEAPUNTESER::IRPFIMPORTE(std::string_view cuenta) const {
  const std::size_t n = IRPFBUSCACUENTA(cuenta);
  return n == 0 ? 0.0 : lineas_[n - 1].importe;
}

std::pair<std::string, double> BASEAPUNTESER::IRPF(double base, std::string_view cuenta, double porcentaje) const {
  std::pair<std::string, double> resultado{"", 0.0};
  // Also keeps the division below away from a zero base.
  if (!NOCERO3(base)) return resultado;
  const std::size_t n = IRPFBUSCACUENTA(cuenta);
  if (n == 0) return resultado;
  double importe = lineas_[n - 1].importe;
  double calculado = importe * 100 / base;
  if (ESCERO3(calculado)) return resultado;
  const bool recibida = tipo_ == "R";
  // The percentage worked back from a rounded amount can drift. With base 3.33, amount 0.50 and
  // GDECIMALES at 2, it comes to 15.02; a given 15 also yields 0.50, so 15 is kept.
  if (NOCERO3(porcentaje) && ESDISTINTO3(porcentaje, calculado)) {
    const double producto = Round(base * porcentaje / 100, GDECIMALES);
    // A received invoice's withholding is a credit: the percentage may come
    // with either sign, so only the magnitudes say whether it reproduces it.
    if (recibida ? ESIGUAL3(std::fabs(producto), std::fabs(importe)) : ESIGUAL3(producto, importe))
      calculado = porcentaje;
  }
  // A stored -150 on a base of 1000 is returned as "15.00" and 150.
  if (recibida) {
    calculado = std::fabs(calculado);
    importe = -importe;
  }
  calculado = Round(calculado, 2);
  resultado.first = LTrim(Str(calculado, 6, 2));
  resultado.second = importe;
  return resultado;
}

BASEAPUNTESER& BASEAPUNTESER::LEE(double numero, bool limpia) {
  if (limpia) {
    lineas_.clear();
    registros_.clear();
  }
  std::shared_ptr<FAJUSTES> t = ajustes();
  // The key is the kind followed by the number in 6 columns. When nothing is found, the lists stay
  // as they are, empty if limpia was set.
  if (!t->SEEK(Value(tipo_ + Str(numero, 6)))) return *this;
  while (!t->EOF_() && t->TIPO() == tipo_ && t->NUMERO() == numero) {
    const std::string contra = t->CONTRA();
    lineas_.push_back({XCUENTA(t->CUENTA()), t->IMPORTE(), contra, posicionDe(contra), t->CAMBIOAS() == "S",
                       t->AFECTAIVA() == "S"});
    registros_.push_back(t->RECNO());
    t->SKIP();
  }
  return *this;
}

// Old records are reused by position. With three records and two lines, the first two are
// rewritten and the third is deleted; with two records and three lines, one is appended.
BASEAPUNTESER& BASEAPUNTESER::GRABA(double numero) {
  std::shared_ptr<FAJUSTES> t = ajustes();
  for (std::size_t i = 0; i < lineas_.size(); ++i) {
    if (i < registros_.size()) {
      t->GOTO(registros_[i]);
    } else {
      if (!t->APPEND()) continue;
      registros_.push_back(t->RECNO());
    }
    const LINEAAJUSTE& l = lineas_[i];
    t->TIPO(tipo_);
    t->NUMERO(numero);
    t->CUENTA(XCUENTA(l.cuenta));
    t->IMPORTE(l.importe);
    t->CONTRA(l.contra);
    t->CAMBIOAS(l.cambioAsiento ? "S" : "N");
    t->AFECTAIVA(l.afectaIva ? "S" : "N");
  }
  for (std::size_t j = lineas_.size(); j < registros_.size(); ++j)
    if (t->GOTO(registros_[j])) t->BORRAREGISTRO();
  // Forgets the deleted records, so a later GRABA does not write to them.
  if (registros_.size() > lineas_.size()) registros_.resize(lineas_.size());
  return *this;
}

BASEAPUNTESER& BASEAPUNTESER::EXPORTA(DataServer& destino) {
  if (!GSERVIDORES) throw Error(EG_ARG, "EXPORTA", "No hay ninguna empresa abierta", "");
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(kAjustes);
  // Copies the stored records, so changes to the lines not yet passed through GRABA are not
  // exported.
  for (long r : registros_) {
    if (!t->GOTO(r)) continue;
    const Array fila = ADBF2ARRAY(*t);
    if (!destino.APPEND()) continue;
    ARRAY2DBF(destino, fila);
  }
  return *this;
}

namespace cuentasbase {

Value LEECUENTA(std::string_view codigo, std::uint16_t elemento) {
  if (!GSERVIDORES) throw Error(EG_ARG, "LEECUENTA", "No hay ninguna empresa abierta", "");
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(3, Value(1));
  t->SEEK(Value(std::string(codigo)));
  Array r;
  // A code that is not of full length counts as not found even if the seek stopped on a record.
  // The blank row then returned has record number 0.
  if (t->EOF_() || static_cast<long>(Len(AllTrim(codigo))) != GDIGITOSCUENTA) {
    r = Array{Value(0), Value(""), Value(""), Value(0), Value(0), Value(0), Value(false), Value(0)};
  } else {
    const Array todo = ADBF2ARRAY(*t);
    // {record number, CUENTA, TEXTO, DEBE, HABER, PENTIDAD, PDIRECTO, PTIPO, MARCA}
    r = todo;
  }
  // Element 0 asks for the whole row; a number past its end gives an empty Value.
  return elemento == 0 ? Value(r) : (elemento <= r.size() ? r.at(elemento) : Value());
}

}  // namespace cuentasbase
