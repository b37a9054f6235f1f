/*
 * Opens a table with retries and adds to DBSERVER a one-level memory of order and record, a
 * read-only flag, structure checks and a marker file that exists while the table is open. The
 * constructor hands the base a retry policy: a file in use is either waited for up to a limit or
 * put to the user as a question, and other errors get two more tries. The wait settings are shared
 * by the whole process and can be replaced for a scope with ConEsperaSinPregunta. Order changes
 * save the old position for POPORDER and POPORDERRECNO, and both CLOSE and the destructor remove
 * the marker before the base closes.
 */
#include "core/JServer.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <thread>
#include <utility>

#include "core/Debug.h"
#include "core/DocHtm.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Mensajes.h"
#include "core/TextoError.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

// Function-local statics are built at first use, so the settings are ready whatever the
// initialization order of other sources. An empty function here means a real sleep.
PausaApertura& pausaApertura() {
  static PausaApertura pausa;
  return pausa;
}

// No value means that a person can be asked; a value replaces the question with a timed wait.
std::optional<EsperaSinPregunta>& esperaSinPregunta() {
  static std::optional<EsperaSinPregunta> espera;
  return espera;
}

AvisoEspera& avisoEspera() {
  static AvisoEspera aviso;
  return aviso;
}

void pausa(int ms) {
  if (pausaApertura()) pausaApertura()(ms);
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A commit of another table must not stand in the way of opening this one.
void confirmaTodas() {
  try {
    DBSERVER::COMMITALL();
  } catch (const Error&) {
  }
}

// The retry policy of the opening, with its counter and, when nobody can
// be asked, the time waited for a file another process holds.
DBSERVER::OpenRetry reintentos(const std::string& fichero) {
  // The counters live in the closure, so they last across the failures of one opening. EsperaEnUso
  // goes first: it handles a file in use when a wait is set, and throws once the limit is spent.
  return [fichero, intentos = 0, enUso = EsperaEnUso()](const Error& e) mutable {
    if (enUso.otraVez(e, fichero)) {
      confirmaTodas();
      return true;
    }
    if (e.OSCODE == OS_SHARING) {
      if (PREGUNTA(nullptr, textoReintentamos(fichero))) {
        // A yes starts the count again, so the user can retry without limit; the question itself
        // serves as the pause.
        intentos = 0;
        confirmaTodas();
        return true;
      }
      // A no pushes the counter past the limit, so the test below gives up at once.
      intentos = 100;
    }
    // For other errors the first and second failures wait a second and retry; the third gives up.
    if (++intentos > 2) {
      // The error goes on to whoever reports it in words; its codes to the log.
      ANOTAERROR(e, "la apertura de " + fichero);
      return false;
    }
    confirmaTodas();
    LIMPIAMEMORIA();
    pausa(1000);
    return true;
  };
}

// Deleted records shown while it lives, the setting put back after.
class BorradosVisibles {
 public:
  // setDeletedHidden returns the previous setting, which the destructor puts back even when an
  // exception leaves the scope.
  BorradosVisibles() : antes_(setDeletedHidden(false)) {}
  ~BorradosVisibles() { setDeletedHidden(antes_); }
  BorradosVisibles(const BorradosVisibles&) = delete;
  BorradosVisibles& operator=(const BorradosVisibles&) = delete;

 private:
  bool antes_;
};

// A null field, when one structure is longer than the other, becomes a blank column.
std::string filaEstructura(const FieldDef* f) {
  if (!f) return Space(18);
  return PadR(f->name, 11) + std::string(1, f->type) + " " + Str(f->length, 2) + " " + Str(f->decimals, 1);
}

bool mismoCampo(const FieldDef& a, const FieldDef& b) {
  return a.name == b.name && a.type == b.type && a.length == b.length && a.decimals == b.decimals;
}

}  // namespace

void ponPausaApertura(PausaApertura p) { pausaApertura() = std::move(p); }

void ponEsperaSinPregunta(std::optional<EsperaSinPregunta> espera) { esperaSinPregunta() = espera; }

// Saves both settings and restores them on destruction, so nested objects must end in reverse
// order of creation.
ConEsperaSinPregunta::ConEsperaSinPregunta(std::optional<EsperaSinPregunta> espera, AvisoEspera aviso)
    : antes_(esperaSinPregunta()), avisoAntes_(std::move(avisoEspera())) {
  esperaSinPregunta() = espera;
  avisoEspera() = std::move(aviso);
}

ConEsperaSinPregunta::~ConEsperaSinPregunta() {
  esperaSinPregunta() = antes_;
  avisoEspera() = std::move(avisoAntes_);
}

// Returns false, without waiting, when the error is not a file in use or no wait is set; the
// caller then decides. Otherwise it waits one step and returns true, or throws at the limit. With
// limiteMs 2500 and pausaMs 1000 the waits are 1000, 1000 and 500, and the next failure throws. A
// limit of 0 throws at the first failure, with no notice.
bool EsperaEnUso::otraVez(const Error& e, const std::string& fichero) {
  if (e.OSCODE != OS_SHARING || !esperaSinPregunta()) return false;
  const EsperaSinPregunta espera = *esperaSinPregunta();
  const std::string nombre = e.FILENAME.empty() ? fichero : e.FILENAME;
  if (esperado_ >= espera.limiteMs) {
    // Logged here because the error thrown below replaces this one and its codes.
    ANOTAERROR(e, "la apertura de " + fichero);
    throw Error(EG_SHARED, e.FUNCSYM, textoSigueEnUso(nombre, espera.limiteMs), nombre, OS_SHARING);
  }
  // Nothing waited yet: the notice is given before the first pause and not repeated.
  if (esperado_ == 0) {
    const std::string texto = textoEsperaEnUso(nombre, espera.limiteMs);
    if (avisoEspera()) avisoEspera()(texto);
    else MENSAJE(nullptr, texto);
  }
  // The last step is cut to what remains. The minimum of 1 keeps esperado_ growing when pausaMs is
  // 0, or the limit would never be reached.
  const int ms = std::max(1, std::min(espera.pausaMs, espera.limiteMs - esperado_));
  pausa(ms);
  esperado_ += ms;
  return true;
}

namespace {

std::string segundos(int ms) {
  // Rounds up, so a short wait is not announced as zero: 1500 ms gives 2 segundos, 1 ms gives 1
  // segundo.
  const int s = (ms + 999) / 1000;
  return std::to_string(s) + (s == 1 ? " segundo" : " segundos");
}

}  // namespace

std::string textoEsperaEnUso(const std::string& fichero, int limiteMs) {
  return "El fichero " + fichero + " lo está usando otro programa: se espera hasta " + segundos(limiteMs) +
         " a que lo deje";
}

std::string textoSigueEnUso(const std::string& fichero, int limiteMs) {
  if (limiteMs <= 0) return "El fichero " + fichero + " lo está usando otro programa";
  return "El fichero " + fichero + " lo sigue usando otro programa después de esperar " + segundos(limiteMs);
}

std::string textoReintentamos(const std::string& fichero) {
  return "Se ha producido un error al intentar usar el fichero " + fichero + "\r\n" +
         "Windows indica que este fichero se está usando por un proceso ajeno al programa." + "\r\n" +
         "Salga de otros programas, o si está en red compruebe que no está usando este fichero otro usuario." +
         "\r\n" + "\r\n" + Space(10) + "¿ REINTENTAMOS ?";
}

JSERVER::JSERVER(const std::string& fichero, const TableOptions& opciones)
    : DBSERVER(fichero, opciones, reintentos(fichero)) {
  // The base's methods are called directly so that this first positioning does not pass through
  // cambiaOrden. The position saved afterwards is where POPORDERRECNO returns if no order is set
  // in between.
  if (orderCount() > 0) {
    DBSERVER::SETORDER(1);
    DBSERVER::GOTOP();
  }
  ordenGuardado_ = INDEXORD();
  recnoGuardado_ = RECNO();
  soloLectura_ = opciones.readOnly;
}

JSERVER::~JSERVER() { borraMarcador(); }

// ---- orders -----------------------------------------------------------------

bool JSERVER::cambiaOrden(int orden) {
  // Saved on each call, even when the order stays the same, and one level deep. From order 1,
  // SETORDER(3) and then SETORDER(2) leave 3 as the order to return to; a repeated SETORDER(3)
  // leaves POPORDER with nothing to undo.
  ordenGuardado_ = INDEXORD();
  recnoGuardado_ = RECNO();
  ordenCambiado_ = orden != ordenGuardado_;
  if (!ordenCambiado_) return true;
  return DBSERVER::SETORDER(orden);
}

bool JSERVER::SETORDER(int orden) { return cambiaOrden(orden); }

bool JSERVER::SETORDER(std::string_view etiqueta) {
  // Labels are compared in upper case, and order numbers start at 1. An unknown label is reported
  // and leaves the table in order 0.
  const std::string nombre = Upper(etiqueta);
  for (std::size_t i = 0; i < ordenes_.size(); ++i)
    if (ordenes_[i].etiqueta == nombre) return cambiaOrden(static_cast<int>(i + 1));
  XM(Value("No existe el orden " + nombre + " en el fichero " + ALIAS()));
  cambiaOrden(0);
  return false;
}

bool JSERVER::SETORDER(const Value& orden) {
  if (orden.isText()) return SETORDER(std::string_view(orden.asText()));
  if (orden.isNumber()) return SETORDER(static_cast<int>(static_cast<std::int16_t>(orden.asNumber())));
  MENSAJE(nullptr, "SetOrder : Algo no esta bien procesando " + ALIAS() + "\r" + "Se trata de pasar un tipo : " +
                       std::string(1, orden.type()));
  cambiaOrden(0);
  return false;
}

// Text goes straight to the base, without the search in ordenes_ or its message. The resulting
// number is not known beforehand, so the order counts as changed even if it is the same.
bool JSERVER::PONORDEN(const Value& orden) {
  if (!orden.isText()) return cambiaOrden(static_cast<int>(orden.toNumber()));
  ordenGuardado_ = INDEXORD();
  recnoGuardado_ = RECNO();
  ordenCambiado_ = true;
  return DBSERVER::SETORDER(std::string_view(orden.asText()));
}

bool JSERVER::POPORDER() {
  if (!ordenCambiado_) return true;
  const bool hecho = SETORDER(ordenGuardado_);
  // Cleared after SETORDER, which sets it again through cambiaOrden; a second POPORDER then does
  // nothing.
  ordenCambiado_ = false;
  return hecho;
}

bool JSERVER::POPORDERRECNO() {
  // Copied first, because POPORDER passes through cambiaOrden, which overwrites recnoGuardado_.
  const long recno = recnoGuardado_;
  const bool hecho = POPORDER();
  if (recno > 0) GOTO(recno);
  return hecho;
}

// ---- read-only flag and records -----------------------------------------------

bool JSERVER::APPEND() { return !soloLectura_ && DBSERVER::APPEND(); }

bool JSERVER::FIELDPUT(int pos, const Value& valor) { return !soloLectura_ && DBSERVER::FIELDPUT(pos, valor); }

bool JSERVER::REGNUEVO(const Value& clave) {
  if (soloLectura_) return false;
  // With deleted records visible, SEEK also finds a deleted one with this key, and RECALL revives
  // it instead of adding a duplicate. A record found keeps its field values; an appended one does
  // not get the key here, so the caller must write it.
  BorradosVisibles visibles;
  if (SEEK(clave)) {
    RECALL();
    return true;
  }
  return APPEND();
}

void JSERVER::REGISTROACERO(int desde) {
  // A desde below 1 starts at the first field, and one beyond FCOUNT() changes nothing. Fields of
  // other types keep their value.
  for (int i = std::max(desde, 1); i <= FCOUNT(); ++i) {
    switch (table().fieldDef(i).type) {
      case 'N': FIELDPUT(i, Value(0)); break;
      case 'D': FIELDPUT(i, Value(Date())); break;
      case 'L': FIELDPUT(i, Value(false)); break;
      case 'C':
      case 'M': FIELDPUT(i, Value(std::string())); break;
      default: break;
    }
  }
}

bool JSERVER::BORRAREGISTRO() {
  // On the phantom there is no record to blank; the blank record is not ours to delete.
  if (soloLectura_ || RECNO() <= 0 || EOF_()) return false;
  // Blanked before deletion, so a later RECALL brings back an empty record.
  REGISTROACERO(1);
  return DELETE();
}

// ---- index --------------------------------------------------------------------

bool JSERVER::CREAINDICECDX(const std::string& etiqueta, const std::string& clave) {
  return CREATEORDER(etiqueta, os::changeExtension(FILESPEC(), ".cdx"), clave);
}

void JSERVER::REINDEXA() {
  if (ordenes_.empty()) return;
  std::vector<OrderDef> ordenes;
  // Copied in the same sequence, so the order number kept below still means the same order after
  // the rebuild.
  for (const FilaOrden& o : ordenes_) ordenes.push_back({o.etiqueta, o.clave, o.condicion, !o.ascendente});
  const int enVigor = INDEXORD();
  rebuildOrders(ordenes);
  // The base's SETORDER leaves the position saved for POPORDER untouched. The current record is
  // not kept: the table ends at its top.
  if (enVigor > 0) DBSERVER::SETORDER(enVigor);
  DBSERVER::GOTOP();
}

bool JSERVER::REGENERA() {
  // PACK drops deleted records and renumbers the rest, so a record number kept from before,
  // recnoGuardado_ included, may name another record afterwards.
  if (soloLectura_) return false;
  CLEARFILTER();
  REINDEXA();
  // PACK writes the table anew beside the old one and renames it over: a
  // stop halfway leaves the old table whole.
  PACK();
  GOTOP();
  return true;
}

// ---- structure ------------------------------------------------------------------

std::optional<FalloEstructura> JSERVER::COMPRUEBAFD(DOCHTM& documento, const std::string& ruta) {
  const std::vector<FieldDef> declarados = LISTACAMPOS();
  std::vector<FieldDef> reales;
  for (int i = 1; i <= FCOUNT(); ++i) reales.push_back(table().fieldDef(i));
  bool abierto = false;
  // Writes the heading at the first difference, so a matching table adds nothing to the document;
  // abierto also tells at the end whether there was a fault.
  auto abre = [&] {
    if (abierto) return;
    documento.ENCABEZADO(4, "Error en : " + NAME());
    documento.LISTA(true);
    abierto = true;
  };
  const std::size_t n = std::max(reales.size(), declarados.size());
  // Fields are compared by position, not by name. If the table has A, B, C and the declaration A,
  // C, row 2 shows B against C and row 3 shows C against blanks.
  for (std::size_t i = 0; i < n; ++i) {
    const FieldDef* real = i < reales.size() ? &reales[i] : nullptr;
    const FieldDef* declarado = i < declarados.size() ? &declarados[i] : nullptr;
    if (real && declarado && mismoCampo(*real, *declarado)) continue;
    abre();
    documento.LISTAELEM("\r\n" + Str(static_cast<double>(i + 1), 2) + ". " + filaEstructura(real) +
                        " - FD : " + filaEstructura(declarado));
  }
  if (!INFO(25).toLogic()) {
    abre();
    documento.LISTAELEM("Es OEM y debiera ser de tipo ANSI");
  }
  if (!abierto) return std::nullopt;
  documento.LISTA(false);
  return FalloEstructura{ruta + NAME(), declarados};
}

void JSERVER::LOGDEFINES(const std::string& prefijo) {
  // Numbers are shifted by one: with 3 fields the count line says 4 and the fields are 2, 3 and 4.
  ESCRIBELOG(PadR("DEFINE BE_" + prefijo, 36) + " := " + Str(FCOUNT() + 1, 2));
  for (int i = 1; i <= FCOUNT(); ++i) {
    const FieldDef& f = table().fieldDef(i);
    ESCRIBELOG(PadR("DEFINE BE_" + prefijo + "_" + f.name, 36) + " := " + Str(i + 1, 2) + "   // " +
               std::string(1, f.type) + " " + Str(f.length, 3) + " " + AllTrim(Str(f.decimals)));
  }
  ESCRIBELOG("");
}

void JSERVER::MUESTRAESTADO() {
  auto siNo = [](bool b) { return std::string(b ? "SI" : "NO"); };
  MENSAJE(nullptr, "Estado de " + ALIAS() + "\r" + "Recno : " + std::to_string(RECNO()) + "\r" + "Deleted : " +
                       siNo(DELETED()) + "\r" + "EOF : " + siNo(EOF_()) + "\r" + "BOF : " + siNo(BOF()) + "\r" +
                       "Orden : " + std::to_string(INDEXORD()));
}

// ---- marker and closing -----------------------------------------------------------

void JSERVER::FICHCONTROL(const std::string& fichero, std::string_view contenido) {
  // The previous marker goes first, so one object has at most one; an empty name just removes it.
  borraMarcador();
  marcador_ = fichero;
  if (fichero.empty()) return;
  const std::string ruta = os::native(fichero);
  int err = 0;
  carpetaMarcador_ = os::holdFolderOf(ruta, err);
  nombreMarcador_ = os::fileName(ruta);
  // Without the folder the table works unmarked; idMarcador_ is still zero, so borraMarcador
  // deletes nothing.
  if (!carpetaMarcador_.isOpen()) return;
  err = os::writeOwnFileIn(carpetaMarcador_, nombreMarcador_, contenido, idMarcador_);
  if (err == ELOOP || err == os::kErrNotRegular || err == os::kErrSecondName || err == os::kErrNotOurs) {
    // Cleared before throwing, so borraMarcador will not try to remove a file this object did not
    // accept as its marker.
    marcador_.clear();
    carpetaMarcador_.close();
    throw Error(EG_CREATE, "FICHCONTROL",
                "No se puede escribir la marca de tabla abierta " + ruta + ": " + os::ownNameCause(err, ruta), ruta,
                err == ELOOP ? OS_LINK : err == os::kErrNotRegular ? OS_NOTREGULAR : OS_ACCESSDENIED);
  }
  // A folder that takes no new file keeps the table without its marker.
  if (err != 0) idMarcador_ = {};
}

void JSERVER::borraMarcador() {
  // A nonzero identity means this object wrote the marker. Everything is cleared afterwards, so
  // the destructor can run this again after CLOSE without effect.
  if (!marcador_.empty() && (idMarcador_.device != 0 || idMarcador_.inode != 0))
    os::removeOwnFileIn(carpetaMarcador_, nombreMarcador_, idMarcador_);
  marcador_.clear();
  carpetaMarcador_.close();
  nombreMarcador_.clear();
  idMarcador_ = {};
}

bool JSERVER::CLOSE() {
  borraMarcador();
  return DBSERVER::CLOSE();
}
