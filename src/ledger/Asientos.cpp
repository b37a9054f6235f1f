#include "ledger/Asientos.h"

#include <algorithm>
#include <utility>

#include "core/Globals.h"
#include "core/Servidores.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/FieldCodec.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {

// One commit group per open Diario instance: every writer on that instance
// joins it, since a table's journal belongs to one group at a time.
struct GrupoDiario {
  std::weak_ptr<FDIARIO> diario;
  std::weak_ptr<dbf::CommitGroup> grupo;
};
std::vector<GrupoDiario>& gruposDiario() {
  static std::vector<GrupoDiario> grupos;
  return grupos;
}

std::shared_ptr<dbf::CommitGroup> grupoDe(const std::shared_ptr<FDIARIO>& diario, FDIARIOTXT& diatxt) {
  auto& grupos = gruposDiario();
  std::erase_if(grupos, [](const GrupoDiario& g) { return g.diario.expired() || g.grupo.expired(); });
  for (const GrupoDiario& g : grupos)
    if (g.diario.lock() == diario) {
      std::shared_ptr<dbf::CommitGroup> grupo = g.grupo.lock();
      diatxt.joinGroup(*grupo);
      return grupo;
    }
  auto grupo = std::make_shared<dbf::CommitGroup>(os::parentDir(diario->FILESPEC()));
  diario->joinGroup(*grupo);
  diatxt.joinGroup(*grupo);
  grupos.push_back({diario, grupo});
  return grupo;
}

long recnoDe(const Value& registro) { return static_cast<long>(registro.asArray().at(1).toNumber()); }

}  // namespace

std::string CLAVEASIENTO(std::string_view tipo, double numero, std::string_view multi) {
  return std::string(tipo) + Str(numero, 10) + std::string(multi);
}

ASIENTOS::ASIENTOS() {
  if (!GSERVIDORES) throw Error(EG_ARG, "ASIENTOS", "No hay ninguna empresa abierta", "");
  ODIARIO = GSERVIDORES->N<FDIARIO>(17);
  ODIATXT = GSERVIDORES->N<FDIARIOTXT>(18);
  grupo_ = grupoDe(ODIARIO, *ODIATXT);
}

ASIENTOS::~ASIENTOS() {
  try {
    if (!cerrado_) CONFIRMA();
  } catch (const Error&) {
    // Left to the recovery of the next open.
  }
}

FDIARIO& ASIENTOS::diario() const {
  if (cerrado_ || !ODIARIO || !ODIARIO->isOpen())
    throw Error(EG_CLOSE, "GRABA", "El diario está cerrado", ODIARIO ? ODIARIO->FILESPEC() : "");
  return *ODIARIO;
}

FDIARIOTXT& ASIENTOS::diatxt() const {
  if (cerrado_ || !ODIATXT || !ODIATXT->isOpen())
    throw Error(EG_CLOSE, "GRABA", "Los textos del diario están cerrados", ODIATXT ? ODIATXT->FILESPEC() : "");
  return *ODIATXT;
}

ASIENTOS& ASIENTOS::REDUCEAPUNTES(std::vector<APUNTECONTABLE>& apuntes) {
  aapuntes_.clear();
  const std::size_t n = apuntes.size();
  // The journal reads an account back cut to the company's length, and VAT
  // lines hand over the code as stored, filled to 12: compared as written,
  // one account would show on two lines of one entry.
  std::vector<std::string> cuentas;
  cuentas.reserve(n);
  for (const APUNTECONTABLE& a : apuntes) cuentas.push_back(RTrim(Left(a.cuenta, GDIGITOSCUENTA)));
  for (std::size_t i = 0; i < n; ++i) {
    APUNTECONTABLE& a = apuntes[i];
    if (a.importe == 0) continue;
    for (std::size_t j = i + 1; j < n; ++j)
      if (cuentas[j] == cuentas[i]) {
        a.importe += apuntes[j].importe;
        apuntes[j].importe = 0;
      }
    // The field keeps two decimals: a sum that cancels but for the binary
    // residue of its parts is 0, not a line of 0.00.
    a.importe = Round(a.importe, 2);
    if (a.importe != 0) aapuntes_.push_back({cuentas[i], a.importe, "", "", ""});
  }
  return *this;
}

ASIENTOS& ASIENTOS::GRABA(std::string_view tipo, double numero, Date fecha, std::string_view tpasiento,
                          std::string_view claveOri, std::vector<APUNTECONTABLE>& apuntes, const Array& textos,
                          const Array& antiguos, std::string_view multi) {
  diario();
  diatxt();
  enUnidad([&] { grabaEnUnidad(tipo, numero, fecha, tpasiento, claveOri, apuntes, textos, antiguos, multi); });
  return *this;
}

void ASIENTOS::grabaEnUnidad(std::string_view tipo, double numero, Date fecha, std::string_view tpasiento,
                             std::string_view claveOri, std::vector<APUNTECONTABLE>& apuntes, const Array& textos,
                             const Array& antiguos, std::string_view multi) {
  FDIARIO& d = diario();
  FDIARIOTXT& x = diatxt();
  const std::string t(tipo), m(multi);
  REDUCEAPUNTES(apuntes);
  compruebaImportes(d, t, numero);

  // A text read from the table belongs to the sub-entry of its MULTI; one
  // not yet stored (number 0) to whichever entry takes it. Each text is
  // written once per call, so an account that reads back twice does not
  // duplicate it.
  const std::size_t nTextos = textos.size();
  std::vector<bool> usado(nTextos, false);
  auto deEsteAsiento = [&](std::size_t i) {
    const Array& r = textos.at(i + 1).asArray();
    return recnoDe(r) == 0 || r.at(7).toText() == m;
  };

  if (!aapuntes_.empty()) {
    aapuntes_.insert(aapuntes_.begin(), LINEAASIENTO{std::string(7, ' '), 0, "", "", ""});
    for (std::size_t k = 0; k < aapuntes_.size(); ++k) {
      const LINEAASIENTO& linea = aapuntes_[k];
      const long viejo = k < antiguos.size() ? recnoDe(antiguos.at(k + 1)) : 0;
      if (viejo > 0) {
        if (!d.GOTO(viejo)) throw Error(EG_BOUND, "GRABA", "Registro del diario inexistente: " + std::to_string(viejo), d.FILESPEC());
      } else if (!d.APPEND()) {
        throw Error(EG_WRITE, "GRABA", "No se puede añadir un registro al diario", d.FILESPEC());
      }
      d.FECHA(fecha);
      d.TPASIENTO(std::string(tpasiento));
      d.CLAVE_ORI(std::string(claveOri));
      d.TIPO(t);
      d.NUMERO(numero);
      d.IMPORTE(linea.importe);
      d.CUENTA(linea.cuenta);
      d.MULTI(m);
      if (k < antiguos.size()) antiguos.at(k + 1).asArray().at(1) = Value(0);

      const std::string cuenta = RTrim(d.CUENTA());
      for (std::size_t i = 0; i < nTextos; ++i) {
        if (usado[i] || !deEsteAsiento(i)) continue;
        const Array& txt = textos.at(i + 1).asArray();
        if (RTrim(txt.at(4).toText()) != cuenta) continue;
        const long rec = recnoDe(txt);
        if (rec > 0) {
          if (!x.GOTO(rec)) throw Error(EG_BOUND, "GRABA", "Registro de textos inexistente: " + std::to_string(rec), x.FILESPEC());
        } else if (!x.APPEND()) {
          throw Error(EG_WRITE, "GRABA", "No se puede añadir un texto al diario", x.FILESPEC());
        }
        x.TIPO(t);
        x.NUMERO(numero);
        x.CUENTA(txt.at(4).toText());
        x.TEXTO(txt.at(5).toText());
        x.DOCU(txt.at(6).toText());
        x.NOTAS(txt.at(10).toText());
        x.MULTI(m);
        txt.at(1) = Value(0);
        usado[i] = true;
        break;
      }
    }
  }

  for (std::size_t k = 1; k <= antiguos.size(); ++k) {
    const Array& r = antiguos.at(k).asArray();
    const long rec = recnoDe(r);
    if (rec <= 0) continue;
    if (d.GOTO(rec)) d.BORRAREGISTRO();
    r.at(1) = Value(0);
  }
  for (std::size_t i = 0; i < nTextos; ++i) {
    const Array& r = textos.at(i + 1).asArray();
    const long rec = recnoDe(r);
    if (rec <= 0 || r.at(7).toText() != m) continue;
    if (x.GOTO(rec)) x.BORRAREGISTRO();
    r.at(1) = Value(0);
  }
}

void ASIENTOS::compruebaImportes(FDIARIO& d, const std::string& tipo, double numero) const {
  const DbfTable* tabla = d.dbfTable();
  if (!tabla) return;
  const FieldDef& campo = tabla->fieldDef(d.FIELDPOS("IMPORTE"));
  // Before the entry is touched: the field would refuse it half way, and a
  // credit takes a column for its sign.
  for (const LINEAASIENTO& l : aapuntes_)
    if (!dbf::fitsNumber(l.importe, campo.length, campo.decimals))
      throw Error(EG_DATAWIDTH, "GRABA",
                  "El asiento " + tipo + " " + LTrim(Str(numero)) + " llevaría a la cuenta " + RTrim(l.cuenta) +
                      " un apunte de " + AllTrim(Str(l.importe, 20, campo.decimals)) + " que no cabe en el diario",
                  d.FILESPEC());
}

void ASIENTOS::finUnidad() {
  cadencia_.unitDone(*grupo_, [this] { CONFIRMA(); }, [this] { deshaceUnidad(); });
}

void ASIENTOS::deshaceUnidad() {
  if (cadencia_.pending() > 0 && grupo_) {
    try {
      if (grupo_->rollbackToSavepoint()) {
        if (ODIARIO && ODIARIO->isOpen()) ODIARIO->GOTOP();
        if (ODIATXT && ODIATXT->isOpen()) ODIATXT->GOTOP();
        for (const auto& t : otras_)
          if (t->isOpen()) t->GOTOP();
        return;
      }
    } catch (const Error&) {
      // Half way back: everything since the last commit goes.
    }
  }
  cadencia_.lostAll();
  try {
    // Both: the group's files go back with the first, the second's
    // unwritten changes in memory with its own.
    if (ODIARIO && ODIARIO->isOpen()) ODIARIO->rollbackUnit();
    if (ODIATXT && ODIATXT->isOpen()) ODIATXT->rollbackUnit();
    for (const auto& t : otras_)
      if (t->isOpen()) t->rollbackUnit();
  } catch (const Error&) {
    // The journal stays for the next open, which rolls it back.
  }
}

void ASIENTOS::CONFIRMARCADA(long postings, std::chrono::milliseconds intervalo) {
  cadencia_.set(postings, intervalo);
  if (cadencia_.pending() >= cadencia_.every() && profundidad_ == 0) CONFIRMA();
}

ASIENTOS& ASIENTOS::CONFIRMA() {
  if (cerrado_ || !grupo_) return *this;
  if (ODIARIO->isOpen()) ODIARIO->COMMIT();  // in the group: writes what is pending
  if (ODIATXT->isOpen()) ODIATXT->COMMIT();
  for (const auto& t : otras_)
    if (t->isOpen()) t->COMMIT();
  grupo_->commit();
  cadencia_.commitDone();
  return *this;
}

void ASIENTOS::UNEALGRUPO(const std::shared_ptr<JSERVER>& tabla) {
  if (cerrado_ || !grupo_) throw Error(EG_CLOSE, "UNEALGRUPO", "El diario está cerrado", "");
  if (std::find(otras_.begin(), otras_.end(), tabla) != otras_.end()) return;
  tabla->joinGroup(*grupo_);
  otras_.push_back(tabla);
}

ASIENTOS& ASIENTOS::CIERRA() {
  if (cerrado_) return *this;
  // Not retried later: what a job reports committed must stay so.
  cadencia_.commitPending([this] { CONFIRMA(); }, [this] { deshaceUnidad(); });
  cerrado_ = true;
  // Our instances only: the registry reopens a closed slot on its next
  // request, and may already hold a fresh one another writer uses.
  if (ODIARIO) ODIARIO->CLOSE();
  if (ODIATXT) ODIATXT->CLOSE();
  otras_.clear();
  grupo_.reset();
  return *this;
}
