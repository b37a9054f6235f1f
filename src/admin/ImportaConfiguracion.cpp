/*
 * Copies chosen records of one configuration table from another folder (common data, models, base
 * or another company) into the registry's own table. SETUP2 fixes the table and type, ponOrigen
 * picks the source and lists its rows, and GRABADATOS_ copies the marked ones, in that order of
 * calls. Listing also works out what the copy relies on: the last number in use, whether a default
 * exists and whether accounts must come along. Each copied record is committed together with the
 * accounts or report lines it brings, so a failure undoes the record in progress and keeps those
 * before it.
 */
#include "admin/ImportaConfiguracion.h"

#include <map>
#include <memory>

#include "core/AbreEmpresa.h"
#include "core/Empresa.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Servidores.h"
#include "core/Texto.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

// Slots of the table registry. SETUP2 does not accept kTablaInfapun: it holds the lines of the
// reports and is opened only along with them.
constexpr int kTablaReferencias = 15, kTablaCuentas = 3, kTablaIva = 8, kTablaOperaciones = 10, kTablaPlantillas = 6,
              kTablaInformes = 19, kTablaInfapun = 20, kTablaFormhoja = 24;

std::string texto(JSERVER& t, const char* campo) { return t.FIELDGET(campo).toText(); }
double numero(JSERVER& t, const char* campo) { return t.FIELDGET(campo).toNumber(); }

// Shared, since the source may be a company folder in use elsewhere. Order 0 is the physical
// order, enough when records are reached by number.
std::unique_ptr<JSERVER> abreOrigen(const std::string& ruta, int orden) {
  auto t = std::make_unique<JSERVER>(ruta, TableOptions{ShareMode::Shared, true});
  t->SETORDER(orden);
  return t;
}

// The order's scope on one key prefix; scopes belong to the order in force.
void acota(JSERVER& t, const std::string& clave) {
  // With both limits on the same value, GOTOP, GOBOTTOM and SKIP stay among the keys that begin
  // with it.
  t.ORDERSCOPE(0, Value(clave));
  t.ORDERSCOPE(1, Value(clave));
}

// The account of exactly that code in a table on its CUENTA order.
bool tieneCuenta(JSERVER& cuentas, const std::string& codigo) {
  // The seek alone is not enough: it can stop at a longer code that begins with the one sought, as
  // "4300001" for "430". The record pointer of the table moves either way.
  return cuentas.SEEK(Value(codigo)) && RTrim(texto(cuentas, "CUENTA")) == codigo;
}

// A table whose own folder is "modelos" or "local", whatever the letter
// case and the separator. Only that folder counts: a product installed
// under some other folder named "local" is no model.
bool enModelosOLocal(const std::string& ruta) {
  // In "C:/prog/local/Informes.dbf" the last separator ends the folder's name and the one before
  // it starts it, giving "local". A bare file name has no folder and answers false.
  const std::size_t fin = ruta.find_last_of("/\\");
  if (fin == std::string::npos || fin == 0) return false;
  const std::size_t inicio = ruta.find_last_of("/\\", fin - 1);
  const std::string carpeta = Upper(ruta.substr(inicio == std::string::npos ? 0 : inicio + 1,
                                                inicio == std::string::npos ? fin : fin - inicio - 1));
  return carpeta == "MODELOS" || carpeta == "LOCAL";
}

// Joins the target tables to one commit group for the span of a copy, and
// takes them out again however it ends.
class GrupoCopia {
 public:
  // The list must not be empty, as the first table's folder becomes the group's. The tables are
  // borrowed and must outlive this object.
  GrupoCopia(const std::vector<JSERVER*>& tablas) : tablas_(tablas), grupo_(os::parentDir(tablas.front()->FILESPEC())) {
    for (JSERVER* t : tablas_) t->joinGroup(grupo_);
  }
  // Runs during a failure as well, so no Error may leave it: a second exception while one is in
  // flight would end the program. Closed tables and journals no longer in the group are passed
  // over.
  ~GrupoCopia() {
    for (JSERVER* t : tablas_) {
      try {
        if (!t->isOpen()) continue;
        if (DbfTable* d = t->dbfTable())
          if (dbf::Journal* j = d->journal())
            if (grupo_.contains(*j)) grupo_.drop(*j);
      } catch (const Error&) {
        // Left to the next open's recovery.
      }
    }
  }
  GrupoCopia(const GrupoCopia&) = delete;
  GrupoCopia& operator=(const GrupoCopia&) = delete;
  void confirma() {
    // The tables commit first and the group last, which closes the unit over all of them.
    for (JSERVER* t : tablas_) t->COMMIT();
    grupo_.commit();
  }
  // An error of the rollback is swallowed so that the caller goes on to rethrow the failure that
  // caused it.
  void deshaz() {
    try {
      tablas_.front()->rollbackUnit();
    } catch (const Error&) {
      // The next open rolls back what is left.
    }
  }

 private:
  std::vector<JSERVER*> tablas_;
  dbf::CommitGroup grupo_;
};

}  // namespace

// The checks come before the first assignment, so a refused call leaves the earlier setup as it
// was. The type's length matters because the type is later used as a key prefix of the table's
// orders.
void LogicaImporta::SETUP2(const std::string& titulo, int slot, const std::string& tipo) {
  switch (slot) {
    case kTablaReferencias:
    case kTablaIva:
    case kTablaOperaciones:
      if (Len(tipo) != 1) throw Error(EG_ARG, "SETUP2", "El código de tipo ha de ser de un carácter: \"" + tipo + "\"");
      break;
    case kTablaFormhoja:
      if (Len(tipo) < 1 || Len(tipo) > 2)
        throw Error(EG_ARG, "SETUP2", "El código de tipo ha de ser de uno o dos caracteres: \"" + tipo + "\"");
      break;
    case kTablaCuentas:
    case kTablaPlantillas:
    case kTablaInformes: break;
    default:
      throw Error(EG_ARG, "SETUP2", "No se importan datos del fichero número " + std::to_string(slot));
  }
  caption_ = "Importación de " + titulo;
  slot_ = slot;
  tipo_ = tipo;
  // -3 means no source chosen yet: LEEREGISTROS then lists nothing and GRABADATOS_ copies nothing.
  origen_ = -3;
  carpeta_.clear();
  filas_.clear();
  ultimo_ = 0;
  conDefecto_ = false;
  cuentas_ = false;
}

bool LogicaImporta::fuentesDeModelos() const {
  return (slot_ == kTablaInformes || slot_ == kTablaFormhoja) && GPOSICION.empty();
}

// Must name a file for each slot SETUP2 accepts; an empty name would leave just the folder as the
// path to open.
std::string LogicaImporta::ficheroOrigen() const {
  switch (slot_) {
    case kTablaReferencias: return "TipoRef";
    case kTablaCuentas: return "Cuentas";
    case kTablaIva: return "TipoIVA";
    case kTablaOperaciones: return "TipoOp";
    case kTablaPlantillas: return "ExPlant";
    case kTablaInformes: return "Informes";
    case kTablaFormhoja: return "FormHoja";
    default: return {};
  }
}

// These codes are the ones LEEREGISTROS turns into folders. Above 0 the origin is a company number
// and has no fixed text.
std::string LogicaImporta::textoOrigen(int origen) {
  switch (origen) {
    case -2: return "Datos comunes";
    case -1: return "Modelos estandar";
    case 0: return "Empresa base";
    default: return {};
  }
}

void LogicaImporta::ponOrigen(int origen) {
  origen_ = origen;
  LEEREGISTROS();
}

// Forms (kTablaFormhoja) are not filtered: rows of other types are listed with their type in
// brackets, and take tipo_ when copied.
bool LogicaImporta::deTipo(JSERVER& t) const {
  if (slot_ != kTablaReferencias && slot_ != kTablaIva && slot_ != kTablaOperaciones) return true;
  return RTrim(texto(t, "TIPO")) == tipo_;
}

// Besides listing the source, this prepares the target: the order and scope set here stay on the
// registry's table. It must run again after a change of source, because the rows hold record
// numbers of that source's file.
void LogicaImporta::LEEREGISTROS() {
  filas_.clear();
  if (origen_ == -3) return;
  std::shared_ptr<JSERVER> destino = GSERVIDORES->N(slot_);
  ultimo_ = 0;
  conDefecto_ = false;
  cuentas_ = false;
  switch (slot_) {
    case kTablaReferencias:
      destino->SETORDER("NUMERO");
      acota(*destino, tipo_);
      // In number order the last record of the type has its highest number. If that is 7, the
      // first copy becomes 8; with no records ultimo_ stays 0 and the first copy is 1.
      if (destino->GOBOTTOM() && !destino->EOF_()) ultimo_ = numero(*destino, "NUMERO");
      destino->SETORDER("TEXTO");
      // The scope set above belonged to the NUMERO order, so the TEXTO order needs its own.
      acota(*destino, tipo_);
      break;
    case kTablaCuentas: destino->SETORDER("CUENTA"); break;
    case kTablaIva:
    case kTablaOperaciones:
      destino->SETORDER("NUMERO");
      acota(*destino, tipo_);
      // One default is enough to know that copied ones must lose the mark.
      for (destino->GOTOP(); !destino->EOF_(); destino->SKIP(1))
        if (destino->FIELDGET("PORDEFECTO").toLogic()) {
          conDefecto_ = true;
          break;
        }
      if (destino->GOBOTTOM() && !destino->EOF_()) ultimo_ = numero(*destino, "NUMERO");
      cuentas_ = slot_ == kTablaIva || tipo_ == "E" || tipo_ == "R";
      break;
    case kTablaPlantillas: cuentas_ = true; break;
    case kTablaInformes:
      destino->SETORDER("NUMERO");
      if (destino->GOBOTTOM() && !destino->EOF_()) ultimo_ = numero(*destino, "NUMERO");
      break;
    case kTablaFormhoja:
      destino->SETORDER("NUMERO");
      acota(*destino, tipo_);
      if (destino->GOBOTTOM() && !destino->EOF_()) ultimo_ = numero(*destino, "NUMERO");
      // The scope served only to find the last number; the table is left showing all its types.
      destino->CLEARORDERSCOPE();
      break;
  }

  const std::string fichero = ficheroOrigen();
  switch (origen_) {
    case -2: carpeta_ = GDIRCOMUN; break;
    case -1: {
      // "local" is preferred file by file: a table missing there comes from "modelos", even if
      // others are found in "local". The final "/" is needed because file names are appended
      // directly to carpeta_.
      const std::string local = os::join(GDIRPROGRAMA, "local") + "/";
      carpeta_ = os::exists(local + fichero + ".dbf") ? local : os::join(GDIRPROGRAMA, "modelos") + "/";
      break;
    }
    case 0: carpeta_ = os::join(GDIRPROGRAMA, "base") + "/"; break;
    default: carpeta_ = carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(origen_)); break;
  }
  const bool porTexto = slot_ != kTablaCuentas && slot_ != kTablaPlantillas;
  // The list follows the source's order 2, or order 1 for accounts and templates, not its physical
  // order.
  std::unique_ptr<JSERVER> origen = abreOrigen(carpeta_ + fichero, porTexto ? 2 : 1);
  for (origen->GOTOP(); !origen->EOF_(); origen->SKIP(1)) {
    if (!deTipo(*origen)) continue;
    std::string fila;
    switch (slot_) {
      case kTablaCuentas: {
        const std::string codigo = XCUENTA(texto(*origen, "CUENTA"));
        // Accounts the target already has are not offered. Inside the switch, this continue
        // belongs to the loop, so the record is skipped without adding a row.
        if (codigo.empty() || tieneCuenta(*destino, codigo)) continue;
        fila = codigo + " - " + texto(*origen, "TEXTO");
        break;
      }
      case kTablaInformes: fila = texto(*origen, "NOMBRE"); break;
      case kTablaFormhoja: fila = "[" + AllTrim(texto(*origen, "TIPO")) + "] " + texto(*origen, "TEXTO"); break;
      default: fila = texto(*origen, "TEXTO"); break;
    }
    // The record number is the only link back to the source, which is closed below and reopened by
    // GRABADATOS_.
    filas_.push_back({origen->RECNO(), AllTrim(fila)});
  }
  origen->CLOSE();
}

// Matches fields by name, so the two tables may differ in structure; source fields the target
// lacks are dropped. The source's number, type and codes are copied too, which is why callers
// write their own values after this call, not before.
void LogicaImporta::copiaCampos(JSERVER& origen, JSERVER& destino) const {
  for (int i = 1; i <= origen.FCOUNT(); ++i) {
    const int pos = destino.FIELDPOS(origen.FIELDNAME(i));
    if (pos > 0) destino.FIELDPUT(pos, origen.FIELDGET(i));
  }
}

// marcadas runs parallel to the rows of the last LEEREGISTROS. Returns how many records were
// really added, which can be fewer than those marked.
int LogicaImporta::GRABADATOS_(const std::vector<bool>& marcadas) {
  if (origen_ == -3 || filas_.empty()) return 0;
  std::shared_ptr<JSERVER> cuentas;
  std::unique_ptr<JSERVER> origenCuentas;
  if (cuentas_) {
    cuentas = GSERVIDORES->N(kTablaCuentas);
    // tieneCuenta seeks by code, so the accounts must be on this order during the whole copy.
    cuentas->SETORDER("CUENTA");
    // A source folder without an accounts table is accepted: the pointer stays null and MIRACUENTA
    // adds nothing.
    if (os::exists(carpeta_ + "cuentas.dbf")) origenCuentas = abreOrigen(carpeta_ + "cuentas", 1);
  }
  std::shared_ptr<JSERVER> destino = GSERVIDORES->N(slot_);
  std::shared_ptr<JSERVER> lineas;
  std::unique_ptr<JSERVER> origenLineas;
  if (slot_ == kTablaInformes) {
    lineas = GSERVIDORES->N(kTablaInfapun);
    origenLineas = abreOrigen(carpeta_ + "infApun", 1);
    destino->SETORDER("NUMERO");
  }
  std::unique_ptr<JSERVER> origen = abreOrigen(carpeta_ + ficheroOrigen(), 0);

  std::vector<JSERVER*> miembros{destino.get()};
  // Keeps a table from joining the group twice.
  if (cuentas && cuentas != destino) miembros.push_back(cuentas.get());
  if (lineas) miembros.push_back(lineas.get());
  int copiados = 0;
  {
    // Lives in its own block so that the tables leave the group before the sources are closed and
    // the order is changed.
    GrupoCopia grupo(miembros);
    try {
      for (std::size_t i = 0; i < filas_.size(); ++i) {
        // Rows past the end of marcadas count as unmarked: {false, true} with three rows copies
        // only the second.
        if (i >= marcadas.size() || !marcadas[i]) continue;
        origen->GOTO(filas_[i].registro);
        bool copiado = true;
        switch (slot_) {
          case kTablaReferencias: GRABAREFERENCIAS(*destino, *origen); break;
          case kTablaInformes: GRABAINFORME(*destino, *origen, *lineas, *origenLineas); break;
          case kTablaIva: GRABAIVA(*destino, *origen, *cuentas, origenCuentas.get()); break;
          case kTablaOperaciones: GRABAOPERACIONES(*destino, *origen, *cuentas, origenCuentas.get()); break;
          case kTablaPlantillas: GRABAPLANTILLAS(*destino, *origen, *cuentas, origenCuentas.get()); break;
          case kTablaFormhoja: GRABAFORMHOJA(*destino, *origen); break;
          case kTablaCuentas: copiado = GRABACUENTAS(*destino, *origen); break;
        }
        // Committed record by record: if the third fails, the first two stay and nothing of the
        // third remains pending.
        grupo.confirma();
        if (copiado) ++copiados;
      }
    } catch (const Error&) {
      grupo.deshaz();
      throw;
    }
  }
  origen->CLOSE();
  if (origenCuentas) origenCuentas->CLOSE();
  if (origenLineas) origenLineas->CLOSE();
  if (slot_ == kTablaInformes) destino->SETORDER("NOMBRE");
  return copiados;
}

// Adds an account the copied record refers to when the target lacks it, taking the whole record
// from the source's accounts. If the source does not have it either, nothing is added and the
// reference stays as written.
void LogicaImporta::MIRACUENTA(const std::string& codigo, JSERVER& destino, JSERVER* origen) {
  if (!cuentas_ || !origen) return;
  const std::string cuenta = XCUENTA(codigo);
  if (cuenta.empty() || tieneCuenta(destino, cuenta)) return;
  // The source may keep its codes at another length: its accounts are
  // compared by their code brought to the target's length.
  for (origen->GOTOP(); !origen->EOF_(); origen->SKIP(1)) {
    // The code has to be converted at each record, so this is a full scan instead of a seek; it
    // ends at the first match.
    if (XCUENTA(texto(*origen, "CUENTA")) != cuenta) continue;
    destino.APPEND();
    copiaCampos(*origen, destino);
    destino.FIELDPUT("CUENTA", Value(cuenta));
    return;
  }
}

void LogicaImporta::GRABAREFERENCIAS(JSERVER& destino, JSERVER& origen) {
  destino.APPEND();
  copiaCampos(origen, destino);
  // Replaces the source's number, which may already be taken in the target.
  destino.FIELDPUT("NUMERO", Value(++ultimo_));
  destino.FIELDPUT("TIPO", Value(tipo_));
}

void LogicaImporta::GRABAFORMHOJA(JSERVER& destino, JSERVER& origen) { GRABAREFERENCIAS(destino, origen); }

// Checks again what the listing checked, because an earlier row of the same copy may have added
// the code: two source codes can become one at the target's length. The false keeps it out of the
// count.
bool LogicaImporta::GRABACUENTAS(JSERVER& destino, JSERVER& origen) {
  const std::string cuenta = XCUENTA(texto(origen, "CUENTA"));
  if (cuenta.empty() || tieneCuenta(destino, cuenta)) return false;
  destino.APPEND();
  copiaCampos(origen, destino);
  destino.FIELDPUT("CUENTA", Value(cuenta));
  return true;
}

void LogicaImporta::GRABAIVA(JSERVER& destino, JSERVER& origen, JSERVER& cuentas, JSERVER* origenCuentas) {
  destino.APPEND();
  copiaCampos(origen, destino);
  destino.FIELDPUT("NUMERO", Value(++ultimo_));
  // A default already in the target wins over the copied one.
  if (conDefecto_) destino.FIELDPUT("PORDEFECTO", Value(false));
  const std::string iva = XCUENTA(texto(origen, "CTA_IVA"));
  const std::string recargo = XCUENTA(texto(origen, "CTA_IVA_RE"));
  destino.FIELDPUT("CTA_IVA", Value(iva));
  destino.FIELDPUT("CTA_IVA_RE", Value(recargo));
  // Both codes may be the same account; the second call then finds what the first added.
  MIRACUENTA(iva, cuentas, origenCuentas);
  MIRACUENTA(recargo, cuentas, origenCuentas);
}

void LogicaImporta::GRABAOPERACIONES(JSERVER& destino, JSERVER& origen, JSERVER& cuentas, JSERVER* origenCuentas) {
  destino.APPEND();
  copiaCampos(origen, destino);
  destino.FIELDPUT("NUMERO", Value(++ultimo_));
  if (conDefecto_) destino.FIELDPUT("PORDEFECTO", Value(false));
  const std::string cuenta = XCUENTA(texto(origen, "CUENTA"));
  // Stored at the target's length, the same form in which MIRACUENTA looks for it and adds it.
  destino.FIELDPUT("CUENTA", Value(cuenta));
  MIRACUENTA(cuenta, cuentas, origenCuentas);
}

void LogicaImporta::GRABAPLANTILLAS(JSERVER& destino, JSERVER& origen, JSERVER& cuentas, JSERVER* origenCuentas) {
  destino.APPEND();
  copiaCampos(origen, destino);
  // Each line of the memo holds parts separated by "|", the first being an account: "4300001|a|b"
  // asks for 4300001. The memo itself is copied unchanged; only missing accounts are added.
  const MIRAMEMO memo(texto(origen, "CONTENIDO"));
  for (std::size_t i = 1; i <= memo.ELEMENTOS; ++i) {
    const std::string linea = memo.ELEMENTO(i);
    if (linea.empty()) continue;
    const Array partes = ADIVPALABRAS(linea, "|");
    if (!partes.empty()) MIRACUENTA(partes.at(1).toText(), cuentas, origenCuentas);
  }
}

void LogicaImporta::GRABAINFORME(JSERVER& destino, JSERVER& origen, JSERVER& lineas, JSERVER& origenLineas) {
  // Kept in a variable because the report and its lines must carry the same number: with 11 as the
  // last, a source report 4 becomes 12, and so does INFORME in its lines.
  const double nuevo = ++ultimo_;
  destino.APPEND();
  copiaCampos(origen, destino);
  destino.FIELDPUT("NUMERO", Value(nuevo));
  // CLAVE is kept only for reports that come from "modelos" or "local".
  if (!enModelosOLocal(origen.FILESPEC())) destino.FIELDPUT("CLAVE", Value(""));
  const double informe = numero(origen, "NUMERO");
  // A report without lines is valid and ends here with its heading copied.
  if (!origenLineas.SEEK(Value(informe))) return;
  // Relies on the source's order 1 keeping the lines of a report together: the first line of
  // another report ends the copy.
  for (; !origenLineas.EOF_() && numero(origenLineas, "INFORME") == informe; origenLineas.SKIP(1)) {
    lineas.APPEND();
    copiaCampos(origenLineas, lineas);
    lineas.FIELDPUT("INFORME", Value(nuevo));
  }
}
