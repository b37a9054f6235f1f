/*
 * Keeps a company's tables in numbered slots and opens each one the first time it is asked for.
 * REGISTRAR describes a slot, N hands out its shared table and calls ABRIR when none is open, and
 * ABRIR restores a missing file from the models, rebuilds missing orders and leaves a marker file.
 * DBFCIERRA empties a slot but keeps its description, so a later N opens the table again. The
 * whole-company walks build on these, taking one slot at a time, and raise reordenando_ so that
 * ABRIR accepts tables without their orders. SERVIDORES supplies the fixed catalogue of slots.
 */
#include "core/Servidores.h"

#include "core/DocHtm.h"
#include "core/Empresa.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Parametros.h"
#include "core/TextoError.h"
#include "core/tablas/Catalogo.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/Path.h"
#include "platform/os/StrayLink.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

namespace {

std::string nombreEmpresa() { return GPARAMETROS ? RTrim(GPARAMETROS->EMPRESA()) : std::string(); }

// Closes the progress window a whole-company operation opened, also when
// the operation ends in an error.
class VentanaPropia {
 public:
  // When the caller already shows a progress window, only its total is set, and the destructor
  // leaves that window open for the caller.
  VentanaPropia(ui::Window* owner, bool abre, int total) : abierta_(abre) {
    if (abre) MENSESPERA(owner, "", false, total);
    else MENSESPERATOTAL(total);
  }
  ~VentanaPropia() {
    if (abierta_) FINMENSESPERA();
  }
  // Copying is barred because a copy would close the same window a second time.
  VentanaPropia(const VentanaPropia&) = delete;
  VentanaPropia& operator=(const VentanaPropia&) = delete;

 private:
  bool abierta_;
};

// The orders of the class missing from the order file, or out of place: a
// number would then name another order, and a seek on none finds nothing.
bool faltanOrdenes(const JSERVER& t) {
  // Too few orders settles the matter without reading names. Otherwise each declared label must
  // stand at its own position, compared without case or trailing blanks; extra orders after the
  // declared ones are accepted.
  const std::vector<FilaOrden>& ordenes = t.AORDENES();
  if (t.orderCount() < static_cast<int>(ordenes.size())) return true;
  for (std::size_t i = 0; i < ordenes.size(); ++i) {
    const Value nombre = t.ORDERINFO(OrderQuery::Name, Value(static_cast<double>(i + 1)));
    if (!nombre.isText() || Upper(RTrim(nombre.asText())) != Upper(ordenes[i].etiqueta)) return true;
  }
  return false;
}

// REORDENATODOS opens the tables without their order files on purpose, and
// the structure check reads no records.
class Reordenando {
 public:
  // The former value is kept and put back, rather than false, so that a nested use does not switch
  // the flag off for the outer one. The destructor also restores it when a walk ends in an error.
  explicit Reordenando(bool& bandera) : bandera_(bandera), antes_(bandera) { bandera_ = true; }
  ~Reordenando() { bandera_ = antes_; }
  Reordenando(const Reordenando&) = delete;
  Reordenando& operator=(const Reordenando&) = delete;

 private:
  bool& bandera_;
  bool antes_;
};

}  // namespace

BASESERVIDORES::~BASESERVIDORES() {
  try {
    CERRAR();
  } catch (const Error&) {
    // Nothing to report to from a destructor; CERRAR reports when called.
  }
}

// Slots count from 1 and the vectors from 0, so slot 46 is index 45. Passing this check does not
// mean the slot is registered: there may be gaps, which fichero rejects and registrado reports as
// false.
std::size_t BASESERVIDORES::indice(int slot) const {
  if (slot < 1 || slot > NUMDBFS())
    throw Error(EG_BOUND, "N", "El fichero número " + std::to_string(slot) + " no está registrado");
  return static_cast<std::size_t>(slot - 1);
}

bool BASESERVIDORES::registrado(int slot) const {
  return slot >= 1 && slot <= NUMDBFS() && ficheros_[static_cast<std::size_t>(slot - 1)].has_value();
}

const FICHEROSERVIDOR& BASESERVIDORES::fichero(int slot) const {
  const std::optional<FICHEROSERVIDOR>& f = ficheros_[indice(slot)];
  if (!f) throw Error(EG_BOUND, "N", "El fichero número " + std::to_string(slot) + " no está registrado");
  return *f;
}

Error BASESERVIDORES::errorDeClase(int slot) const {
  return Error(EG_DATATYPE, "N",
               "El fichero número " + std::to_string(slot) + " no es de la clase pedida: es " + fichero(slot).clase);
}

BASESERVIDORES& BASESERVIDORES::REGISTRAR(int slot, std::string_view clase, std::string_view titulo,
                                          std::string_view fichero) {
  if (slot < 1) throw Error(EG_ARG, "REGISTRAR", "Número de fichero no válido: " + std::to_string(slot));
  // Both vectors grow together, so one index serves for both. Registering slot 5 first creates
  // five places, of which 1 to 4 stay unregistered. Registering a slot again replaces its
  // description and leaves a table already open there as it is.
  if (slot > NUMDBFS()) {
    ficheros_.resize(static_cast<std::size_t>(slot));
    servidores_.resize(static_cast<std::size_t>(slot));
  }
  ficheros_[static_cast<std::size_t>(slot - 1)] =
      FICHEROSERVIDOR{std::string(clase), std::string(titulo), std::string(fichero)};
  return *this;
}

// The pointer is shared with the registry and with every other caller of the same slot, so order,
// filter and record position are shared too. Without an order in the call, the table keeps the one
// it has. A caller may still hold the pointer after DBFCIERRA, but the table behind it is closed.
std::shared_ptr<JSERVER> BASESERVIDORES::N(int slot, const Value& orden) {
  const std::size_t i = indice(slot);
  if (servidores_[i] && !servidores_[i]->isOpen()) servidores_[i].reset();  // closed by a CLOSE of its own
  if (!servidores_[i]) ABRIR(slot);
  std::shared_ptr<JSERVER> t = servidores_[i];
  if (!orden.isEmpty()) t->PONORDEN(orden);
  return t;
}

void BASESERVIDORES::recuperaDeModelos(const FICHEROSERVIDOR& f) const {
  MUESTRAERROR(nullptr, "No existe el fichero " + f.titulo + "\r\n" +
                            "Se procede a recuperar de los modelos de ficheros uno sin registros");
  const std::string modelo = os::join(os::join(GDIRPROGRAMA, "Modelos"), f.fichero + ".dbf");
  // Without a model the open that follows tells the table is missing.
  if (!os::exists(modelo)) return;
  const std::string tabla = os::resolve(pathEmpresa() + f.fichero + ".dbf");
  // The company is its folder's owner's, who may be another account than
  // this one (root's run in a user's folder): the table is his, as open as
  // the company's other tables, or his next run could not write it. A
  // link left at one of its names (its files are gone) goes, never
  // followed: a file made through it, or over it with what it leads to's
  // owner and mode, could be anyone's.
  int err = 0;
  // The same open folder serves for finding the owner and for removing the links.
  const os::HeldFolder carpeta = os::HeldFolder::open(pathEmpresa(), err);
  os::NewOwner dueno;
  if (carpeta.isOpen()) {
    dueno = os::ownerAmong(carpeta.fd(), ".dbf");
    for (const std::string& parte :
         {tabla, dbf::TableFiles::memoPath(tabla), dbf::TableFiles::indexPath(tabla)})
      if (const int e = os::removeStrayLink(carpeta, os::fileName(parte)))
        throw Error(EG_CREATE, "COPY", "No se puede crear el fichero", parte, os::osCodeFromErrno(e));
  }
  // With its memos and its index, in one unit.
  dbf::TableFiles::copyTable(modelo, tabla, "COPY", dueno);
}

// Rebuilds the order file and leaves the table on order 1 at its first record. Any failure is
// turned into an opening error that names the table and its index file, with the cause at the end.
void BASESERVIDORES::reconstruyeOrdenes(JSERVER& t, const FICHEROSERVIDOR& f) const {
  const std::string indice = t.indexPath();
  const auto rechaza = [&](const std::string& causa) {
    return Error(EG_OPEN, "ABRIR",
                 "Faltan los índices de la tabla " + f.titulo + " (fichero " + indice + ") y no se pueden reconstruir: " +
                     causa,
                 indice);
  };
  // Refused before any window appears, because rebuilding writes to the company's files.
  if (soloLectura_) throw rechaza("la empresa está abierta sólo para consulta");
  // Under a caller's progress window only the text changes. A window opened here must be closed on
  // both ways out, after success and before the error is thrown.
  const bool propia = !GMENSESPERA;
  if (propia) MENSESPERA(nullptr, "", false, 0);
  MENSESPERATEXTO("Ordenando : " + f.titulo);
  try {
    t.REINDEXA();
    t.SETORDER(1);
    t.GOTOP();
  } catch (const Error& e) {
    if (propia) FINMENSESPERA();
    throw rechaza(TEXTOERROR(e));
  }
  if (propia) FINMENSESPERA();
}

// The slot number is the file's name, such as 4.g for slot 4; LISTAMALCERRADOS reads it back from
// there to find the title.
void BASESERVIDORES::escribeMarcador(JSERVER& t, int slot) const {
  const std::string marcador = pathEmpresa() + std::to_string(slot) + ".g";
  // The title in place of the "XXX": nothing reads it back but a person.
  t.FICHCONTROL(marcador, utf8ToAnsi(fichero(slot).titulo));
}

// The table enters its slot only as the last step, so an error on the way leaves the slot without
// a table and the next N tries again from the start.
BASESERVIDORES& BASESERVIDORES::ABRIR(int slot) {
  const std::size_t i = indice(slot);
  if (servidores_[i] && servidores_[i]->isOpen()) return *this;  // a second open would fight the first's lock
  const FICHEROSERVIDOR& f = fichero(slot);
  // Must come before abreTabla, which needs the file to exist. When no model is found either, the
  // opening itself gives the error.
  if (!os::exists(pathEmpresa() + f.fichero + ".dbf")) recuperaDeModelos(f);

  std::shared_ptr<JSERVER> t(abreTabla(f.clase));
  // Checked before the table is handed out, since callers choose orders by number. While
  // reordenando_ is set, the table is accepted as it stands.
  if (!reordenando_ && faltanOrdenes(*t)) reconstruyeOrdenes(*t, f);
  t->SUSPENDNOTIFICATION(true);
  if (soloLectura_) t->SOLOLECTURA(true);
  // Written after the orders have been checked, so an opening refused above does not write a
  // marker.
  escribeMarcador(*t, slot);
  servidores_[i] = std::move(t);
  return *this;
}

// The slot is emptied before CLOSE runs, so it ends empty even if CLOSE throws. Closing a slot
// that has no open table does nothing.
BASESERVIDORES& BASESERVIDORES::DBFCIERRA(int slot) {
  std::shared_ptr<JSERVER> t = std::move(servidores_[indice(slot)]);
  if (t && t->isOpen()) t->CLOSE();
  return *this;
}

// Descriptions stay registered, so N can open the tables again afterwards.
BASESERVIDORES& BASESERVIDORES::CERRAR() {
  // Every table is closed even when one fails; the first failure is reported.
  std::exception_ptr fallo;
  for (int slot = 1; slot <= NUMDBFS(); ++slot) {
    try {
      DBFCIERRA(slot);
    } catch (...) {
      if (!fallo) fallo = std::current_exception();
    }
  }
  if (fallo) std::rethrow_exception(fallo);
  return *this;
}

// Only asks: unlike N, it does not open the table. A slot beyond the registered range still
// throws.
bool BASESERVIDORES::SIABIERTO(int slot) const {
  const std::shared_ptr<JSERVER>& t = servidores_[indice(slot)];
  return t && t->isOpen();
}

void BASESERVIDORES::ZAP(int slot) { N(slot)->ZAP(); }

std::string BASESERVIDORES::TITFICHERO(int slot) const { return fichero(slot).titulo; }

// SubStr counts from 1, so this drops the first letter of the class: FBANCOS gives BANCOS.
std::string BASESERVIDORES::QUEFICHERO(int slot) const { return Upper(SubStr(fichero(slot).clase, 2)); }

// Replaces any earlier snapshot. Slots that are closed now get no position, and RECUPERAPOSICIONES
// passes over them.
BASESERVIDORES& BASESERVIDORES::MARCAPOSICIONES() {
  posiciones_.emplace(ficheros_.size());
  for (int slot = 1; slot <= NUMDBFS(); ++slot)
    if (SIABIERTO(slot)) (*posiciones_)[static_cast<std::size_t>(slot - 1)] = MARCAPOSICION(*servidores_[slot - 1]);
  return *this;
}

// A table closed since the snapshot is not reopened, while one closed and opened again is put back
// in its place. The snapshot is kept, so the same positions can be restored more than once.
BASESERVIDORES& BASESERVIDORES::RECUPERAPOSICIONES() {
  if (!posiciones_) return *this;
  for (std::size_t i = 0; i < posiciones_->size() && i < servidores_.size(); ++i) {
    const std::optional<POSICIONTABLA>& p = (*posiciones_)[i];
    if (p && SIABIERTO(static_cast<int>(i + 1))) RECUPERAPOSICION(*servidores_[i], *p);
  }
  return *this;
}

BASESERVIDORES& BASESERVIDORES::SUSPENDNOTIFICATION() {
  for (int slot = 1; slot <= NUMDBFS(); ++slot)
    if (SIABIERTO(slot)) servidores_[static_cast<std::size_t>(slot - 1)]->SUSPENDNOTIFICATION(true);
  return *this;
}

// Reports each table's differences in the document and also returns them, in slot order. An empty
// result from COMPRUEBAFD means that the table matched. Each table is closed after its check,
// including any that was open before the call.
std::vector<FalloEstructura> BASESERVIDORES::COMPRUEBAFDTODOS(DOCHTM& documento) {
  // Only the fields are compared, and a table of another layout could not
  // have its orders rebuilt: it must open to be reported.
  Reordenando soloEstructura(reordenando_);
  std::vector<FalloEstructura> fallos;
  MENSESPERATOTAL(NUMDBFS());
  MENSESPERAPRINCIPAL(nombreEmpresa());
  PONGPOSICION("");
  documento.ROTULO("Empresa : " + nombreEmpresa());
  documento.IDENTAR(true);
  for (int slot = 1; slot <= NUMDBFS(); ++slot) {
    if (!registrado(slot)) continue;
    std::shared_ptr<JSERVER> t = N(slot);
    MENSESPERAPOSICION(slot);
    MENSESPERATEXTO("Comprobando : " + TITFICHERO(slot));
    if (std::optional<FalloEstructura> r = t->COMPRUEBAFD(documento, pathEmpresa())) fallos.push_back(std::move(*r));
    DBFCIERRA(slot);
  }
  if (fallos.empty()) documento.PARRAFO("No se han producido errores");
  documento.IDENTAR(false);
  return fallos;
}

BASESERVIDORES& BASESERVIDORES::REORDENATODOS(ui::Window* owner, bool abreVentana) {
  VentanaPropia ventana(owner, abreVentana, NUMDBFS());
  Reordenando reordenando(reordenando_);
  MENSESPERAPRINCIPAL(nombreEmpresa() + " - Reordenando datos ...");
  PONGPOSICION("");
  for (int slot = 1; slot <= NUMDBFS(); ++slot) {
    if (!registrado(slot)) continue;
    std::shared_ptr<JSERVER> t = N(slot);
    MENSESPERAPOSICION(slot);
    MENSESPERATEXTO("Compactando : " + TITFICHERO(slot));
    // PACK goes before REINDEXA because it removes the deleted records and so changes record
    // numbers; the orders have to be built on the final ones.
    t->PACK();
    MENSESPERATEXTO("Ordenando : " + TITFICHERO(slot));
    t->REINDEXA();
    // Closes each table before the next is opened, so the walk does not gather open files. Tables
    // that were open before the call end closed too.
    DBFCIERRA(slot);
  }
  return *this;
}

// Markers of tables open at this moment match as well, so the answer tells of an earlier session
// only while this one has opened none.
bool BASESERVIDORES::HAYMALCERRADOS() const { return !os::listDir(pathEmpresa(), "*.g").empty(); }

std::string BASESERVIDORES::LISTAMALCERRADOS() const {
  std::string lista;
  for (const os::DirEntry& e : os::listDir(pathEmpresa(), "*.g")) {
    if (e.isDirectory) continue;
    // Reads the slot from the leading digits of the name: 17.g gives 17. Four digits at most keep
    // the number within an int. A name without leading digits is passed over, and so is an
    // unregistered slot, for which TITFICHERO would throw.
    int slot = 0;
    std::size_t k = 0;
    while (k < e.name.size() && k < 4 && e.name[k] >= '0' && e.name[k] <= '9') slot = slot * 10 + (e.name[k++] - '0');
    if (k > 0 && registrado(slot)) lista += TITFICHERO(slot) + "\r\n";
  }
  return lista;
}

void BASESERVIDORES::BORRAMALCERRADOS() {
  for (const os::DirEntry& e : os::listDir(pathEmpresa(), "*.g"))
    if (!e.isDirectory) BORRAFICHERO(pathEmpresa() + e.name);
}

// ---- SERVIDORES

const std::array<TABLASERVIDOR, 46>& tablasServidores() {
  // Rows must stay in slot order without gaps, because the SERVIDORES constructor takes row slot -
  // 1 without looking at the slot column. The file names carry no extension: ABRIR adds it. The
  // array's size has to change along with the rows.
  static const std::array<TABLASERVIDOR, 46> tablas{{
      {1, "FBANCOS", "Bancos", "Bancos"},
      {2, "FCLIENTES", "Clientes", "Clientes"},
      {3, "FCUENTAS", "Cuentas", "Cuentas"},
      {4, "FEMITIDAS", "Emitidas", "Emi"},
      {5, "FEXAPUNTES", "Apuntes Extra", "Exapun"},
      {6, "FEXPLANTILLAS", "Apuntes Plantillas", "Explant"},
      {7, "FEXTRAS", "Mov. extras", "Extra"},
      {8, "FIVA", "IVA", "Tipoiva"},
      {9, "FMOVBANCOS", "Mov. tesorería", "Movbanco"},
      {10, "FOPERACIONES", "Tipos", "Tipoop"},
      {11, "FPAGOS", "Pagos", "Pagos"},
      {12, "FPARAMETROS", "Parámetros", "Param"},
      {13, "FPROVEEDORES", "Proveedores", "Proveed"},
      {14, "FRECIBIDAS", "Recibidas", "Rec"},
      {15, "FREFERENCIAS", "Referencias", "Tiporef"},
      {16, "FREFAPUNTES", "Apuntes Referencias", "Tiporefa"},
      {17, "FDIARIO", "Diario", "Diario"},
      {18, "FDIARIOTXT", "Textos Diario", "Diatxt"},
      {19, "FINFORMES", "Informes", "Informes"},
      {20, "FINFAPUN", "Apuntes informes", "Infapun"},
      {21, "FVENCIMIENTOS", "Vencimientos", "Vtos"},
      {22, "FERIVA", "IVA Rec y Emi", "Eriva"},
      {23, "FFORMDOC", "Formatos de impresión - Documentos", "Formdoc"},
      {24, "FFORMHOJA", "Formatos de impresión - Hojas", "Formhoja"},
      {25, "FTIPOVTOS", "Tipo de vencimientos", "TipoVtos"},
      {26, "FLBI", "Libro de Bienes de Inversión", "Lbi"},
      {27, "FAJUSTES", "Ajustes en facturas", "Ajustes"},
      {28, "FARTICULOS", "Artículos", "F_art"},
      {29, "FARTICULOSC", "Características artículos", "F_artc"},
      {30, "FALBEMI", "Albaranes emitidos", "F_albEmi"},
      {31, "FALBREC", "Albaranes recibidos", "F_albRec"},
      {32, "FALBREP", "Reparto de albaranes", "F_albRep"},
      {33, "FALBPRE", "Presupuestos", "F_albPre"},
      {34, "FALBINV", "Inventario", "F_albInv"},
      {35, "FAPU", "Apuntes de albaranes", "F_apu"},
      {36, "FAPUPRE", "Apuntes de presupuestos", "f_ApuPre"},
      {37, "FFAMILIAS", "Familias", "F_fam"},
      {38, "FFAMILIASC", "Características familias", "F_famc"},
      {39, "FDIRECTOS", "Directos de tesorería", "Directos"},
      {40, "FALBPED", "Pedidos a proveedores", "F_albPed"},
      {41, "FETICOD", "Códigos de información adicional", "EtiCod"},
      {42, "FETIDAT", "Datos de información adicional", "EtiDat"},
      {43, "FRECIBOS", "Recibos", "Recibos"},
      {44, "FFOTOS", "Imágenes", "Fotos"},
      {45, "FACTIVIDAD", "Actividades", "Actividad"},
      {46, "FANALITICA", "Control de actividades", "Analitica"},
  }};
  return tablas;
}

SERVIDORES& SERVIDORES::REGISTRARDBFS() {
  for (const TABLASERVIDOR& t : tablasServidores()) REGISTRAR(t.slot, t.clase, t.titulo, t.fichero);
  return *this;
}

// Registers only the slots asked for, with their usual numbers: {4, 14} gives fourteen places, two
// of them registered, and the walks skip the rest. The range is checked first because the number
// indexes the catalogue directly.
SERVIDORES::SERVIDORES(const std::vector<int>& slots) {
  for (int slot : slots) {
    if (slot < 1 || slot > static_cast<int>(tablasServidores().size()))
      throw Error(EG_ARG, "SERVIDORES", "Número de fichero no válido: " + std::to_string(slot));
    const TABLASERVIDOR& t = tablasServidores()[static_cast<std::size_t>(slot - 1)];
    REGISTRAR(t.slot, t.clase, t.titulo, t.fichero);
  }
}

// Closes every table first, as the order files about to be deleted belong to them. With the files
// gone, the base walk opens each table without orders and REINDEXA creates them anew.
BASESERVIDORES& SERVIDORES::REORDENATODOS(ui::Window* owner, bool abreVentana) {
  CERRAR();
  for (const os::DirEntry& e : os::listDir(pathEmpresa(), "*.cdx"))
    if (!e.isDirectory) BORRAFICHERO(pathEmpresa() + e.name);
  BASESERVIDORES::REORDENATODOS(owner, abreVentana);
  // Removed only after the whole walk has finished; an error in any table leaves the file where it
  // is.
  const std::string reindex = pathEmpresa() + "reindex.dat";
  if (os::exists(reindex)) BORRAFICHERO(reindex);
  return *this;
}
