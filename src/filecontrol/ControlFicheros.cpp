/*
 * Runs the chosen file checks and writes what they find to an HTML report. PROCESA settles the
 * options, opens the report and the shared chart OCUENTAS, and has compruebaPasos call the checks
 * in turn; these report through ERROR, or through INTERNOSERROR between INTERNOSINICIO and
 * INTERNOSFINAL when a record may be deleted. The report comes before the data: compruebaInforme
 * throws InformeCortado once writing has failed, which ends the run before further changes.
 * MUESTRA opens the report only after a run that reached its end.
 */
#include "filecontrol/ControlFicheros.h"

#include <cassert>
#include <chrono>

#include "core/ConsultasEmpresa.h"
#include "core/DocHtm.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Parametros.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "core/TextoError.h"
#include "core/Version.h"
#include "core/tablas/TablasCore.h"
#include "filecontrol/Avance.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Presenter.h"

namespace {

// The hook lives in a function-local static, so it is built on first use and can be installed at
// any point of start-up.
PideOpcionesControl& ganchoOpciones() {
  static PideOpcionesControl gancho;
  return gancho;
}

constexpr int kSlotCuentas = 3;

const char* const kInternoSeElimina = "se elimina";
const char* const kInternoManual =
    "no afecta al funcionamiento de la aplicación. Si se hace un control de ficheros manual (Menú Otros, "
    "Mantenimiento de ficheros, Control de ficheros, Manual) se puede escoger la opción de eliminar errores "
    "internos que borra este registro.";

// PROCESA relies on this test before it reads GPARAMETROS and GSERVIDORES without checking them
// again.
bool hayEmpresa() { return GSERVIDORES && GPARAMETROS && GPARAMETROS->NUMEMPRESA() != 0; }

// A field's value as the record dump writes it: no leading or trailing blanks.
std::string textoCampo(const Value& v, const Array& campo) {
  if (v.isText()) return AllTrim(v.asText());
  if (v.isNumber()) {
    // Elements 3 and 4 of the field's DBSTRUCT row are its width and decimals: 12.5 in a field of
    // width 10 with 2 decimals is written "12.50".
    const int ancho = static_cast<int>(campo.at(3).toNumber());
    const int dec = static_cast<int>(campo.at(4).toNumber());
    return AllTrim(Str(v.asNumber(), ancho, dec));
  }
  if (v.isDate()) return AllTrim(DToC(v.asDate()));
  if (v.isLogic()) return v.asLogic() ? ".T." : ".F.";
  return {};
}

}  // namespace

// Returns the hook that was installed before, so that a caller can put it back.
PideOpcionesControl ponPideOpcionesControl(PideOpcionesControl hook) {
  PideOpcionesControl anterior = std::move(ganchoOpciones());
  ganchoOpciones() = std::move(hook);
  return anterior;
}

CONTROLFICHEROS::CONTROLFICHEROS() = default;

CONTROLFICHEROS::~CONTROLFICHEROS() = default;

// The state goes from Creado to Informe to Cerrado and never back, so an object whose report was
// opened cannot serve a second run. The cast keeps the parameter used where assert compiles to
// nothing.
void CONTROLFICHEROS::pasa(Estado de, Estado a) {
  assert(estado_ == de);
  (void)de;
  estado_ = a;
}

std::string CONTROLFICHEROS::rutaInforme() { return os::join(os::join(GDIRPROGRAMA, "bin"), "errores.htm"); }

// The company's own label counts only when NOIVA is set and the label is not empty; otherwise the
// texts say "IVA".
std::string CONTROLFICHEROS::etiIva() const {
  if (!GPARAMETROS || !GPARAMETROS->NOIVA() || GPARAMETROS->ETIIVA().empty()) return "IVA";
  return GPARAMETROS->ETIIVA();
}

// Nil flags leave the options unset, which makes the other overload ask for them; a single value
// is wrapped as an array of one.
int CONTROLFICHEROS::PROCESA(ui::Window* owner, const Value& flags, const Value& desde, const Value& hasta) {
  std::optional<OpcionesControl> o;
  if (!flags.isNil()) o = OpcionesControl::deArray(flags.isArray() ? flags.asArray() : Array{flags});
  return PROCESA(owner, o, desde.toDate(), hasta.toDate());
}

// Returns 0 when the run was refused, could not start or was cut short, 1 when it ended with no
// entries and 2 when it ended with some.
int CONTROLFICHEROS::PROCESA(ui::Window* owner, std::optional<OpcionesControl> opciones, Date desde, Date hasta) {
  owner_ = owner;
  // Without a company the dangerous-operation warning would not be asked.
  if (!hayEmpresa()) {
    MUESTRAERROR(owner, kSinEmpresa);
    return 0;
  }
  if (!opciones) {
    if (!ganchoOpciones()) return 0;
    opciones = ganchoOpciones()(owner);
    if (!opciones) return 0;
    conDialogo_ = true;
  }
  const OpcionesControl& o = *opciones;
  SIIVA = o.SIIVA;
  SIVTOSEXTRAS = o.SIVTOSEXTRAS;
  SIVTOSFACTURAS = o.SIVTOSFACTURAS;
  SINUMEROSEMI = o.SINUMEROSEMI;
  SINUMEROSREC = o.SINUMEROSREC;
  SIINTERNOS = o.INTERNOS;
  SICORRAPEXTRAS = o.CORRAPEXTRAS;
  DDESDE_ = desde;
  DHASTA_ = hasta;

  // Asked before the wait window and the report exist, so a refusal leaves nothing to undo.
  if (SIINTERNOS && !MOVIMIENTOPELIGROSO(owner, kProcesoPeligroso)) return 0;

  MENSESPERA(owner, "", false, 0);
  MENSESPERAPRINCIPAL("Revisando los ficheros de " + GPARAMETROS->EMPRESA());

  CFICHERO = rutaInforme();
  ODOCUMENTO = std::make_unique<DOCHTM>(CFICHERO, kTituloInforme);
  // A report that cannot hold the entries would hide what a deletion removed.
  if (!ODOCUMENTO->abierto() || ODOCUMENTO->escrituraFallida()) {
    ODOCUMENTO.reset();
    // The wait window ends before the message, because it keeps the owner of that message
    // disabled.
    FINMENSESPERA();
    MUESTRAERROR(owner, kNoSeCreaInforme + CFICHERO);
    return 0;
  }
  pasa(Estado::Creado, Estado::Informe);
  ODOCUMENTO->CRLF(1);

  try {
    compruebaInforme();
    // Opened once for the whole run: the checks seek in this member and must leave it open.
    OCUENTAS = GSERVIDORES->N<FCUENTAS>(kSlotCuentas, Value(1));
    compruebaPasos(o);
    OCUENTAS->CLOSE();
    OCUENTAS.reset();
  } catch (const InformeCortado&) {
    return terminaCortado(owner);
  } catch (const Error& e) {
    // A table that cannot be opened or read: what was not finished keeps
    // its records; the report says where the run stopped.
    dejaTablas();
    // With the report itself failing, the reason could not be written into it, so the run ends as
    // a cut one.
    if (ODOCUMENTO->escrituraFallida()) return terminaCortado(owner);
    const std::string motivo = motivoInterrupcion(e);
    ODOCUMENTO->CRLF(2);
    ODOCUMENTO->PARRAFO(kControlInterrumpido + motivo);
    ODOCUMENTO->CIERRA();
    pasa(Estado::Informe, Estado::Cerrado);
    FINMENSESPERA();
    MUESTRAERROR(owner, motivo);
    return 0;
  }

  if (SIERRORES) {
    ODOCUMENTO->CRLF(3);
    ODOCUMENTO->IDENTAR(true);
    // Without a contact there is nobody to send the report to.
    const std::string contacto = EMAILVRK();
    if (!AllTrim(contacto).empty())
      ODOCUMENTO->ENCABEZADO(4,
                             "Si tiene algún problema con la interpretación o resolución de los errores "
                             "encontrados, mande un correo adjuntando este fichero ( " +
                                 CFICHERO + " )" + " a la dirección " + contacto);
    ODOCUMENTO->ENCABEZADO(4, "Versión : " + GVERSION);
    ODOCUMENTO->IDENTAR(false);
  }
  ODOCUMENTO->CIERRA();
  // The closing lines are part of the report too: without them a reader
  // cannot tell a whole report from a cut one.
  if (ODOCUMENTO->escrituraFallida()) return terminaCortado(owner);
  pasa(Estado::Informe, Estado::Cerrado);
  FINMENSESPERA();
  // Set only here, past every early return, so MUESTRA never opens a partial report.
  completo_ = true;
  return SIERRORES ? 2 : 1;
}

bool CONTROLFICHEROS::preguntaCuentas(const std::string& texto) {
  // A stored answer serves only runs whose options came from the caller; after the options dialog
  // the user is asked.
  if (respuestaCuentas_ && !conDialogo_) return *respuestaCuentas_;
  return PREGUNTA(owner_, texto);
}

// A failing close is swallowed so that the error which stopped the run is the one reported.
// Clearing AINTERNOS drops the noted records, so they are not deleted.
void CONTROLFICHEROS::dejaTablas() {
  try {
    if (OCUENTAS) OCUENTAS->CLOSE();
  } catch (const Error&) {
  }
  OCUENTAS.reset();
  OINTERNOS.reset();
  AINTERNOS.clear();
}

// Called after each entry and before data is changed, so that no change is made that the report
// could not record.
void CONTROLFICHEROS::compruebaInforme() const {
  if (ODOCUMENTO && ODOCUMENTO->escrituraFallida()) throw InformeCortado{};
}

int CONTROLFICHEROS::terminaCortado(ui::Window* owner) {
  dejaTablas();
  // The general text stands only when the document kept no error of its own.
  std::string causa = "No se puede escribir en el fichero " + CFICHERO;
  if (ODOCUMENTO->fallo()) causa = TEXTOERROR(*ODOCUMENTO->fallo());
  ODOCUMENTO->CIERRA();
  pasa(Estado::Informe, Estado::Cerrado);
  FINMENSESPERA();
  MUESTRAERROR(owner, causa + "\r\n" + kInformeCortado);
  return 0;
}

std::string CONTROLFICHEROS::motivoInterrupcion(const Error& e) {
  const std::string texto = TEXTOERROR(e);
  if (e.FILENAME.empty()) return texto;
  // The table is the one whose file failed, whichever of its files it was
  // (.dbf, .fpt, .cdx), by its registry title when it has one.
  std::string tabla = os::fileName(e.FILENAME);
  tabla.resize(tabla.size() - os::extension(tabla).size());
  for (const TABLASERVIDOR& t : tablasServidores())
    if (Upper(t.fichero) == Upper(tabla)) {
      tabla = t.titulo;
      break;
    }
  std::string r = "No se ha podido usar la tabla " + tabla + ": " + texto;
  // The path is added only when the error text does not already name it.
  if (texto.find(e.FILENAME) == std::string::npos) r += " (" + e.FILENAME + ")";
  return r;
}

void CONTROLFICHEROS::compruebaPasos(const OpcionesControl& o) {
  // The fixed order of the checks; due dates come after treasury although
  // their flag comes earlier.
  if (o.CUENTAS) CUENTAS();
  if (o.TIPOSOPERACION) {
    TIPOSOP("R", "Recibidas");
    TIPOSOP("E", "Emitidas");
    TIPOSOP("P", "Proveedores");
    TIPOSOP("C", "Clientes");
  }
  if (o.TIPOSIVA) {
    TIPOSIVA("R", "Repercutido");
    TIPOSIVA("S", "Soportado");
  }
  if (o.CLIENTES) CLIENTES();
  if (o.PROVEEDORES) PROVEEDORES();
  if (o.EMITIDAS) EMITIDAS();
  if (o.RECIBIDAS) RECIBIDAS();
  if (o.ERIVA) ERIVA();
  if (o.EXTRAS) {
    EXTRAS();
    EXAPUNTES();
  }
  if (o.BANCOS) BANCOS();
  if (o.MOVBANCOS) {
    MOVBANCOS();
    PAGOS();
  }
  if (o.VENCIMIENTOS) VENCIMIENTOS();
  if (o.LBI) LBI();
}

// The section title is written with its first entry, so a check that finds nothing leaves no empty
// section. Numbering restarts at each title, and the indent opened under one title is closed when
// the next is written. May throw InformeCortado, after the entry.
void CONTROLFICHEROS::ERROR(const std::string& donde, const std::string& fallo, const std::string& solucion) {
  assert(estado_ == Estado::Informe);
  if (CTITULO != CTITULOESCRITO) {
    if (!CTITULOESCRITO.empty()) {
      ODOCUMENTO->IDENTAR(false);
      ODOCUMENTO->CRLF(2);
    }
    ODOCUMENTO->ROTULO(Upper(CTITULO));
    ODOCUMENTO->IDENTAR(true);
    CTITULOESCRITO = CTITULO;
    NERROR = 0;
  }
  ++NERROR;
  ODOCUMENTO->ENCABEZADO(3, std::to_string(NERROR) + ". Error en : " + RTrim(donde));
  ODOCUMENTO->IDENTAR(true);
  ODOCUMENTO->PARRAFO("Tipo de error : " + fallo + ".");
  ODOCUMENTO->PARRAFO("Solución propuesta : " + solucion + ".");
  ODOCUMENTO->IDENTAR(false);
  SIERRORES = true;
  compruebaInforme();
}

void CONTROLFICHEROS::INTERNOSINICIO(std::shared_ptr<JSERVER> tabla) {
  AINTERNOS.clear();
  OINTERNOS = std::move(tabla);
}

// The table must still stand on the faulty record, as both the dump and the noted number are taken
// from the current position; callers skip afterwards.
void CONTROLFICHEROS::INTERNOSERROR(const std::string& donde, const std::string& fallo) {
  assert(OINTERNOS);
  ERROR(donde, fallo, std::string("Error interno, ") + (SIINTERNOS ? kInternoSeElimina : kInternoManual));
  MUESTRAREGISTRO(*OINTERNOS);
  AINTERNOS.push_back(OINTERNOS->RECNO());
}

void CONTROLFICHEROS::INTERNOSFINAL() {
  // Moved to locals so that the members are already empty whichever way the method ends.
  std::shared_ptr<JSERVER> tabla = std::move(OINTERNOS);
  std::vector<long> registros = std::move(AINTERNOS);
  AINTERNOS.clear();
  // The dump of every record is in the report before any goes.
  compruebaInforme();
  if (!SIINTERNOS || registros.empty() || !tabla) return;
  // One unit of the table's journal: a kill leaves all or none deleted.
  tabla->COMMIT();
  // The commit above wrote what was pending, so a rollback here undoes the deletions alone. The
  // error is then rethrown and PROCESA reports the interruption.
  try {
    for (long r : registros) {
      tabla->GOTO(r);
      tabla->BORRAREGISTRO();
    }
    tabla->COMMIT();
  } catch (const Error&) {
    try {
      tabla->rollbackUnit();
    } catch (const Error&) {
      // Left to the journal's recovery on the next open.
    }
    throw;
  }
}

void CONTROLFICHEROS::MUESTRAREGISTRO(JSERVER& tabla) {
  const Array fila = ADBF2ARRAY(tabla);
  const Array estructura = tabla.DBSTRUCT();
  ODOCUMENTO->IDENTAR(true);
  ODOCUMENTO->IDENTAR(true);
  ODOCUMENTO->PARRAFO("Valores de este registro :");
  ODOCUMENTO->IDENTAR(true);
  for (std::size_t i = 1; i <= estructura.size(); ++i) {
    const Array& campo = estructura.at(i).asArray();
    // The row array holds one element ahead of the fields, so field 3 has its value at position 4.
    // A missing element becomes an empty value and prints as blank.
    const Value valor = i + 1 <= fila.size() ? fila.at(i + 1) : Value();
    ODOCUMENTO->PARRAFO(campo.at(1).toText() + ": " + textoCampo(valor, campo));
  }
  ODOCUMENTO->IDENTAR(false);
  ODOCUMENTO->IDENTAR(false);
  ODOCUMENTO->IDENTAR(false);
  compruebaInforme();
}

void CONTROLFICHEROS::MUESTRA() {
  if (!completo_) return;
  ui::presenter().openDocument(os::resolve(os::native(CFICHERO)));
}
