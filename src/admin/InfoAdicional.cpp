#include "admin/InfoAdicional.h"

#include "admin/TablasAdmin.h"
#include "core/Globals.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {

// Elements of the rows read (element 1 is the record number).
constexpr std::size_t kEtiClave = 3, kEtiCodigo = 5;
constexpr std::size_t kDatClave = 4, kDatTexto = 5;

long recnoDe(const Value& fila) { return static_cast<long>(fila.asArray().at(1).toNumber()); }

// The last row of `filas` whose CLAVE (element `pos`) is the letter: the
// one that gave what the object shows. 0 when none.
long ultimoDe(const Array& filas, std::size_t pos, const std::string& letra) {
  long rec = 0;
  for (std::size_t i = 1; i <= filas.size(); ++i) {
    const Array& f = filas.at(i).asArray();
    if (f.at(pos).toText() == letra) rec = recnoDe(filas.at(i));
  }
  return rec;
}

// Runs `f` over the tables as one unit: they commit together, or a failure
// takes back every change of the unit and the Error goes on.
template <class F>
void enUnidad(const std::vector<std::shared_ptr<JSERVER>>& tablas, F&& f) {
  for (const auto& t : tablas) t->COMMIT();  // what others left pending is not ours
  dbf::CommitGroup grupo(os::parentDir(tablas.front()->FILESPEC()));
  auto sueltaTodas = [&] {
    for (const auto& t : tablas) {
      if (!t->isOpen()) continue;
      if (DbfTable* d = t->dbfTable())
        if (dbf::Journal* j = d->journal())
          if (grupo.contains(*j)) grupo.drop(*j);
    }
  };
  for (const auto& t : tablas) t->joinGroup(grupo);
  try {
    f();
    for (const auto& t : tablas) t->COMMIT();
    grupo.commit();
  } catch (...) {
    try {
      tablas.front()->rollbackUnit();
      for (const auto& t : tablas) t->GOTOP();
    } catch (const Error&) {
      // Left to the recovery of the next open.
    }
    throw;
  }
  sueltaTodas();
}

}  // namespace

int posicionLetra(const std::string& clave) {
  if (clave.size() != 1 || clave[0] < 'A' || clave[0] > 'Z') return 0;
  return clave[0] - 'A' + 1;
}

CLINFOADICIONAL::CLINFOADICIONAL(const std::string& cTipo, double nNumero) : ctipo_(cTipo) {
  // The kind is a key part of one character in both tables; anything else
  // would read or write another kind's records.
  if (Len(cTipo) != 1)
    throw Error(EG_ARG, "CLINFOADICIONAL", "El tipo de documento debe ser un carácter: \"" + cTipo + "\"", "");
  oetidat_ = GSERVIDORES->N<FETIDAT>(42, Value(1));
  LEEETIQUETAS();
  LEEDATOS(nNumero);
}

std::string CLINFOADICIONAL::clave(double nNumero, const std::string& letra) const {
  return ctipo_ + Str(nNumero, 10) + letra;
}

void CLINFOADICIONAL::LEEETIQUETAS() {
  std::shared_ptr<FETICOD> t = GSERVIDORES->N<FETICOD>(41);
  AETIQUETAS.fill("");
  aregEtiquetas_ = Array();
  for (t->GOTOP(); !t->EOF_(); t->SKIP(1))
    if (t->TIPO() == ctipo_) aregEtiquetas_.add(Value(ADBF2ARRAY(*t)));
  // Open only while read or written, as every user of the slot expects.
  GSERVIDORES->DBFCIERRA(41);
  for (std::size_t i = 1; i <= aregEtiquetas_.size(); ++i) {
    const Array& f = aregEtiquetas_.at(i).asArray();
    if (int p = posicionLetra(f.at(kEtiClave).toText())) AETIQUETAS[p - 1] = RTrim(f.at(kEtiCodigo).toText());
  }
}

void CLINFOADICIONAL::LEEDATOS(double nNumero) {
  ADATOS.fill("");
  if (nNumero == 0) return;
  FETIDAT& t = *oetidat_;
  aregDatos_ = Array();
  t.SEEK(Value(ctipo_ + Str(nNumero, 10)));
  for (; !t.EOF_() && t.TIPO() == ctipo_ && t.NUMERO() == nNumero; t.SKIP(1)) aregDatos_.add(Value(ADBF2ARRAY(t)));
  for (std::size_t i = 1; i <= aregDatos_.size(); ++i) {
    const Array& f = aregDatos_.at(i).asArray();
    if (int p = posicionLetra(f.at(kDatClave).toText())) ADATOS[p - 1] = RTrim(f.at(kDatTexto).toText());
  }
}

CLINFOADICIONAL& CLINFOADICIONAL::GRABA(double nNumero, DataServer& oTabla) {
  std::shared_ptr<FETICOD> eti = GSERVIDORES->N<FETICOD>(41);
  std::shared_ptr<FETIDAT> dat = GSERVIDORES->N<FETIDAT>(42);
  const int pEtiqueta = oTabla.FIELDPOS("ETIQUETA"), pDato = oTabla.FIELDPOS("DATO");
  enUnidad({eti, dat}, [&] {
    for (int n = 1; n <= kLetras; ++n) {
      const std::string letra(1, static_cast<char>('A' + n - 1));
      oTabla.GOTO(n);
      const std::string etiqueta = RTrim(oTabla.FIELDGET(pEtiqueta).toText());
      if (etiqueta != AETIQUETAS[n - 1]) {
        const long rec = ultimoDe(aregEtiquetas_, kEtiClave, letra);
        if (etiqueta.empty()) {
          if (rec > 0 && eti->GOTO(rec)) eti->BORRAREGISTRO();
        } else {
          if (rec > 0) {
            eti->GOTO(rec);
          } else {
            if (!eti->APPEND()) throw Error(EG_WRITE, "GRABA", "No se puede añadir una etiqueta", eti->FILESPEC());
            eti->TIPO(ctipo_);
            eti->CLAVE(letra);
            eti->FORMA("C");
          }
          eti->CODIGO(etiqueta);
        }
      }
      const std::string valor = oTabla.FIELDGET(pDato).toText();
      if (valor == ADATOS[n - 1]) continue;
      const long rec = ultimoDe(aregDatos_, kDatClave, letra);
      if (AllTrim(valor).empty()) {
        if (rec > 0 && dat->GOTO(rec)) dat->BORRAREGISTRO();
      } else {
        if (rec > 0) {
          dat->GOTO(rec);
        } else {
          if (!dat->APPEND()) throw Error(EG_WRITE, "GRABA", "No se puede añadir un dato", dat->FILESPEC());
          dat->TIPO(ctipo_);
          dat->NUMERO(nNumero);
          dat->CLAVE(letra);
        }
        dat->TEXTO(valor);
      }
    }
  });
  // The object mirrors what was written: a second GRABA of the same table
  // finds nothing to change.
  LEEETIQUETAS();
  LEEDATOS(nNumero);
  return *this;
}

CLINFOADICIONAL& CLINFOADICIONAL::PONETIQUETASDLV(COLUMNASDLV& aDefiniciones) {
  for (int n = 1; n <= kLetras; ++n) {
    if (AETIQUETAS[n - 1].empty()) continue;
    CLDLVCOLUMNA c;
    c.SIMBOLO = "IA" + std::string(1, static_cast<char>('A' + n - 1));
    c.TIPO = 8;
    c.LONGITUD = 20;
    c.CABECERA = AETIQUETAS[n - 1];
    c.ALINEACION = 2;
    c.EDICION = 1;
    c.EDICIONVARIOS = Value(Array{"C64", "C", 64, 0, Replicate("X", 64)});
    aDefiniciones.push_back(std::move(c));
  }
  return *this;
}

std::string CLINFOADICIONAL::LEECAMPO(double nNumero, const std::string& cColumna) {
  const std::string letra = SubStr(cColumna, 3);
  if (posicionLetra(letra) == 0) return "";
  if (!oetidat_->SEEK(Value(clave(nNumero, letra)))) return "";
  return RTrim(oetidat_->TEXTO());
}

CLINFOADICIONAL& CLINFOADICIONAL::GRABADLV(double nNumero, const std::string& symColumna, const std::string& uValor) {
  const std::string letra = SubStr(symColumna, 3);
  if (posicionLetra(letra) == 0) return *this;  // only the columns of letters "A" to "Z" are ours
  FETIDAT& t = *oetidat_;
  const bool hay = t.SEEK(Value(clave(nNumero, letra)));
  const bool vacio = AllTrim(uValor).empty();
  if (vacio && !hay) return *this;
  const long rec = hay ? t.RECNO() : 0;
  enUnidad({oetidat_}, [&] {
    if (rec > 0) t.GOTO(rec);
    if (vacio) {
      t.BORRAREGISTRO();
      return;
    }
    if (rec == 0) {
      if (!t.APPEND()) throw Error(EG_WRITE, "GRABADLV", "No se puede añadir un dato", t.FILESPEC());
      t.TIPO(ctipo_);
      t.NUMERO(nNumero);
      t.CLAVE(letra);
    }
    t.TEXTO(uValor);
  });
  return *this;
}
