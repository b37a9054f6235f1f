/*
 * Keeps one journal entry in memory as two arrays of raw rows, journal and text, and a list of
 * posting lines for display. LEE fills the arrays, MUESTRA builds the lines, and the change
 * methods work on the rows selected in the list, so they do nothing until lines exist. Concepts
 * and documents belong to the account's text row, not to the single posting, and the row with a
 * blank account carries the entry's own texts. Nothing reaches the tables until ESCRIBE hands both
 * arrays to GRABA.
 */
#include "admin/EdicionAsientos.h"

#include "core/Globals.h"
#include "core/Numeros.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "platform/runtime/Text.h"

namespace {

// Elements of a text row.
constexpr std::size_t kTxtCuenta = 4, kTxtTexto = 5, kTxtDocu = 6, kTxtNotas = 10;
constexpr int kSlotCuentas = 3;

// Same element order as the rows LEE reads with ADBF2ARRAY, since the kTxt positions, counted from
// 1, index both kinds.
Array filaTextoNueva(const std::string& cuenta) {
  return Array{0, "", 0, cuenta, "", "", "", false, false, ""};
}

}  // namespace

EDICIONASIENTOS::EDICIONASIENTOS(PROPIETARIOEDICIONASIENTOS& oOwner, const std::string& cTipo, std::int32_t nNumero,
                                 const std::string& cMulti)
    : MULTI(cMulti), owner_(oOwner), tipo_(cTipo), numero_(nNumero) {
  // A number of 0 or less is an entry not yet written: nothing is read and both arrays stay empty.
  if (nNumero > 0) LEE();
  owner_.CREAENLACE(*this);
}

EDICIONASIENTOS& EDICIONASIENTOS::LEE() {
  FDIARIO& d = diario();
  FDIARIOTXT& x = diatxt();
  // The orders chosen here must follow the CLAVEASIENTO key, as both loops below stop at the first
  // record of another entry and rely on its records being contiguous.
  d.PONORDEN(Value(2));
  x.PONORDEN(Value(1));
  filasDiario_ = Array();
  filasTexto_ = Array();
  const std::string clave = CLAVEASIENTO(tipo_, numero_, MULTI);
  d.SEEK(Value(clave));
  // Without journal records the text records are not read either, and both arrays are left empty.
  if (d.EOF_()) return *this;
  for (; !d.EOF_() && d.TIPO() == tipo_ && d.NUMERO() == numero_ && d.MULTI() == MULTI; d.SKIP(1))
    filasDiario_.add(Value(ADBF2ARRAY(d)));
  x.SEEK(Value(clave));
  for (; !x.EOF_() && x.TIPO() == tipo_ && x.NUMERO() == numero_ && x.MULTI() == MULTI; x.SKIP(1))
    filasTexto_.add(Value(ADBF2ARRAY(x)));
  return *this;
}

EDICIONASIENTOS& EDICIONASIENTOS::MUESTRA(std::vector<APUNTECONTABLE>& aApuntes, const std::string& cCaption) {
  REDUCEAPUNTES(aApuntes);
  lineas_ = AAPUNTES();
  if (!lineas_.empty()) {
    std::shared_ptr<FCUENTAS> cuentas = GSERVIDORES->N<FCUENTAS>(kSlotCuentas, Value(1));
    for (LINEAASIENTO& l : lineas_) {
      l.titulo = cuentas->SEEK(Value(l.cuenta)) ? RTrim(cuentas->TEXTO()) : "";
      l.concepto = CBUSCATEXTO(l.cuenta, 5);
      l.documento = CBUSCATEXTO(l.cuenta, 6);
    }
  }
  owner_.ODCFT().CAPTION(cCaption);
  // Only the first display loads the three edits from the entry's own row; a later one must not
  // overwrite what the user has typed since.
  if (primeraVez_) {
    owner_.ODCTEXTO().TEXTVALUE(CBUSCATEXTO("", 5));
    owner_.ODCNOTAS().TEXTVALUE(CBUSCATEXTO("", 10));
    owner_.ODCDOCUMENTO().TEXTVALUE(CBUSCATEXTO("", 6));
    primeraVez_ = false;
  }
  return MUESTRALV(1);
}

// nApunte is a posting-line index from 1, not a displayed row; the line it names is shown
// selected.
EDICIONASIENTOS& EDICIONASIENTOS::MUESTRALV(std::size_t nApunte) {
  LISTAEDICIONASIENTOS& lv = owner_.ODCLV();
  lv.CABECERAS(Array{Array{"Cuenta", 6}, Array{"Título cuenta", 20}, Array{"Concepto", 20}, Array{"Debe", 10, 1},
                     Array{"Haber", 10, 1}, Array{"Documento", 10, 2}});
  if (lineas_.empty()) {
    lv.NUEVOREGISTRO(Array{"", "ASIENTO SIN APUNTES", "", ""}, false);
    return *this;
  }
  for (int debe = 1; debe >= 0; --debe)
    for (std::size_t i = 0; i < lineas_.size(); ++i) {
      const LINEAASIENTO& l = lineas_[i];
      if (debe ? !(l.importe > 0) : !(l.importe < 0)) continue;
      const std::string importe = PNUMERO(debe ? l.importe : -l.importe);
      lv.NUEVOREGISTRO(Array{l.cuenta, l.titulo, CBUSCATEXTO(l.cuenta, 5), debe ? importe : "", debe ? "" : importe,
                             CBUSCATEXTO(l.cuenta, 6)},
                       i + 1 == nApunte);
    }
  return *this;
}

std::vector<std::size_t> EDICIONASIENTOS::SELECCIONADOS() const {
  std::vector<std::size_t> r;
  if (lineas_.empty()) return r;
  std::vector<std::size_t> orden;  // posting-line index of each displayed row
  for (std::size_t i = 0; i < lineas_.size(); ++i)
    if (lineas_[i].importe > 0) orden.push_back(i + 1);
  for (std::size_t i = 0; i < lineas_.size(); ++i)
    if (lineas_[i].importe < 0) orden.push_back(i + 1);
  for (int fila : owner_.ODCLV().ASELECCIONADOS())
    if (fila >= 1 && static_cast<std::size_t>(fila) <= orden.size()) r.push_back(orden[fila - 1]);
  return r;
}

std::size_t EDICIONASIENTOS::NBUSCATEXTO(const std::string& cCuenta) const {
  const std::string cuenta = RTrim(cCuenta);
  for (std::size_t i = 1; i <= filasTexto_.size(); ++i)
    if (RTrim(filasTexto_.at(i).asArray().at(kTxtCuenta).toText()) == cuenta) return i;
  return 0;
}

std::string EDICIONASIENTOS::CBUSCATEXTO(const std::string& cCuenta, int nElemento) const {
  const std::size_t i = NBUSCATEXTO(cCuenta);
  if (i == 0) return "";
  const Array& fila = filasTexto_.at(i).asArray();
  // An element below 1 or beyond the row's end falls back to the text element.
  const std::size_t e = nElemento >= 1 && static_cast<std::size_t>(nElemento) <= fila.size() ? nElemento : kTxtTexto;
  return RTrim(fila.at(e).toText());
}

// Callers assign through the returned row to change what filasTexto_ holds, and that is what GRABA
// later receives. Searching before adding keeps one row per account.
const Array& EDICIONASIENTOS::filaTexto(const std::string& cuenta) {
  std::size_t i = NBUSCATEXTO(cuenta);
  if (i == 0) {
    filasTexto_.add(Value(filaTextoNueva(cuenta)));
    i = filasTexto_.size();
  }
  return filasTexto_.at(i).asArray();
}

EDICIONASIENTOS& EDICIONASIENTOS::cambia(int elemento, const std::string& titulo, const std::string& rotulo,
                                         int longitud) {
  const std::vector<std::size_t> sel = SELECCIONADOS();
  if (sel.empty()) return *this;
  // The dialog starts with the text of the first selected line; the answer goes to every selected
  // line, and cancelling changes none.
  const std::optional<std::string> texto =
      owner_.LEETEXTO(titulo, rotulo, longitud, CBUSCATEXTO(lineas_[sel.front() - 1].cuenta, elemento));
  if (!texto) return *this;
  const std::string t = Left(*texto, longitud);
  for (std::size_t s : sel) {
    LINEAASIENTO& l = lineas_[s - 1];
    (elemento == kTxtTexto ? l.concepto : l.documento) = t;
    // Stored per account, so other postings of the same account show the new text as well once the
    // list is redrawn.
    filaTexto(l.cuenta).at(elemento) = Value(t);
  }
  return MUESTRALV(sel.front());
}

EDICIONASIENTOS& EDICIONASIENTOS::CAMBIATEXTO() {
  return cambia(kTxtTexto, "Cambio del texto del apunte", "Texto :", kLargoTexto);
}

EDICIONASIENTOS& EDICIONASIENTOS::CAMBIADOCU() {
  return cambia(kTxtDocu, "Cambio del documento asignado al apunte", "Documento :", kLargoDocumento);
}

EDICIONASIENTOS& EDICIONASIENTOS::BORRATEXTODOCU() {
  const std::vector<std::size_t> sel = SELECCIONADOS();
  if (sel.empty()) return *this;
  for (std::size_t s : sel) {
    LINEAASIENTO& l = lineas_[s - 1];
    l.concepto.clear();
    l.documento.clear();
    // An account without a text row needs none to be blank, so none is added; an existing row
    // stays, with its notes untouched.
    if (std::size_t i = NBUSCATEXTO(l.cuenta)) {
      const Array& f = filasTexto_.at(i).asArray();
      f.at(kTxtTexto) = Value("");
      f.at(kTxtDocu) = Value("");
    }
  }
  return MUESTRALV(sel.front());
}

EDICIONASIENTOS& EDICIONASIENTOS::PGC() {
  const std::vector<std::size_t> sel = SELECCIONADOS();
  if (!sel.empty()) owner_.AYUDAPGC(lineas_[sel.front() - 1].cuenta);
  return *this;
}

EDICIONASIENTOS& EDICIONASIENTOS::ESCRIBE(std::int32_t nNumero, const std::string& cClaveOri, Date dFecha,
                                          std::vector<APUNTECONTABLE>& aApuntes) {
  // An own row that already exists is updated even when all three edits are blank, so that cleared
  // texts are written as cleared. With no row and nothing typed, no empty row is created.
  const bool hayPropia = NBUSCATEXTO("") != 0;
  const std::string texto = AllTrim(owner_.ODCTEXTO().TEXTVALUE());
  const std::string notas = AllTrim(owner_.ODCNOTAS().TEXTVALUE());
  const std::string docu = AllTrim(owner_.ODCDOCUMENTO().TEXTVALUE());
  if (hayPropia || !texto.empty() || !notas.empty() || !docu.empty()) {
    const Array& f = filaTexto("");
    f.at(kTxtCuenta) = Value("");
    f.at(kTxtTexto) = Value(texto);
    f.at(kTxtNotas) = Value(notas);
    f.at(kTxtDocu) = Value(docu);
  }
  // Type "X" takes the first character of the origin key, so "A12" gives "A"; other types are
  // marked "M".
  const std::string tpasiento = tipo_ == "X" ? Left(cClaveOri, 1) : "M";
  GRABA(tipo_, nNumero, dFecha, tpasiento, cClaveOri, aApuntes, filasTexto_, filasDiario_, MULTI);
  // The postings written, without the header the writer put first.
  lineas_ = AAPUNTES();
  // The header is recognised by a blank account and a zero amount, and only in first place; any
  // other first line is kept.
  if (!lineas_.empty() && AllTrim(lineas_.front().cuenta).empty() && lineas_.front().importe == 0)
    lineas_.erase(lineas_.begin());
  return *this;
}
