#pragma once
// JSERVER: the data server every company table derives from. It adds to
// DBSERVER the opening with retries (and the sharing question), the table
// of orders the table class declares (AORDENES), a one-level saved order
// and record, a read-only flag that refuses appends and field writes,
// blanking deletion and record recycling, the rebuild of the index from
// AORDENES, the structure check against LISTACAMPOS and the marker file that
// exists while the table is open.
// The constructor either opens the table or throws Error; the object owns
// the table until CLOSE. Single GUI thread.
//
// The saved slot (LORDENCAMBIADO, NORDENGUARDADO, NRECNOGUARDADO) is one
// level: every SETORDER or PONORDEN overwrites it, POPORDER uses it once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/DbServer.h"
#include "platform/expr/RecordSource.h"
#include "platform/os/Tree.h"

class DOCHTM;

// One declared order: tag (upper case, also the tag's name in the index),
// direction, key expression and for-condition (empty: every record).
struct FilaOrden {
  std::string etiqueta;
  bool ascendente = true;
  std::string clave;
  std::string condicion;
  bool operator==(const FilaOrden&) const = default;
};

// What COMPRUEBAFD answers when the structure differs: the folder + NAME
// and the declared fields.
struct FalloEstructura {
  std::string fichero;
  std::vector<FieldDef> campos;
};

class JSERVER : public DBSERVER {
 public:
  // INIT. A bare name (no folder) is looked for in the runtime's search path
  // (the open company's folder). A sharing error (OSCODE 32) asks whether to try again,
  // for as long as the answer is yes (where nobody can be asked, it is waited
  // for instead: EsperaSinPregunta below); any other error is tried three times in
  // all, with a commit of every open table, LIMPIAMEMORIA and a pause of one
  // second before each new attempt. The last failure shows its OSCODE in XM
  // and is thrown again as it came. options.readOnly also sets SOLOLECTURA.
  // After opening, order 1 is in force when the index has orders.
  explicit JSERVER(const std::string& fichero, const TableOptions& opciones = {});
  ~JSERVER() override;

  // ---- orders
  // Moves onto the order named in AORDENES (any case) or numbered; saves the
  // order and record in force first. True when that order is in force
  // afterwards. A name that AORDENES lacks shows XM and leaves natural order.
  bool SETORDER(int orden) override;
  bool SETORDER(std::string_view etiqueta) override;
  bool SETORDER(const char* etiqueta) { return SETORDER(std::string_view(etiqueta)); }
  bool SETORDER(const std::string& etiqueta) { return SETORDER(std::string_view(etiqueta)); }
  // A dynamic value: text or number as above; another type is reported with
  // MENSAJE and taken as natural order (false).
  bool SETORDER(const Value& orden);
  // As SETORDER without the lookup: a name goes to the index as given and
  // always counts as a change.
  bool PONORDEN(const Value& orden);
  // Back to the saved order when the last SETORDER/PONORDEN changed it.
  bool POPORDER();
  // POPORDER, then back to the saved record.
  bool POPORDERRECNO();
  bool LORDENCAMBIADO() const { return ordenCambiado_; }
  int NORDENGUARDADO() const { return ordenGuardado_; }
  long NRECNOGUARDADO() const { return recnoGuardado_; }

  // The declared orders; a table class sets them right after opening.
  const std::vector<FilaOrden>& AORDENES() const { return ordenes_; }
  int NORDENES() const { return static_cast<int>(ordenes_.size()); }
  void ponOrdenes(std::vector<FilaOrden> ordenes) { ordenes_ = std::move(ordenes); }

  // ---- read-only flag: refuses APPEND, FIELDPUT, REGNUEVO, BORRAREGISTRO
  // and REGENERA; DELETE, RECALL, ZAP, PACK and order changes still work.
  bool SOLOLECTURA() const { return soloLectura_; }
  void SOLOLECTURA(bool on) { soloLectura_ = on; }

  bool APPEND() override;
  using DBSERVER::FIELDPUT;
  bool FIELDPUT(int pos, const Value& valor) override;

  // ---- records
  // Stands on the record with that key in the current order, recalling it
  // when deleted, or appends one. False in read-only mode or when the
  // append fails.
  bool REGNUEVO(const Value& clave);
  // Blanks fields desde..FCOUNT by type (N 0, D empty, L false, C and M "").
  void REGISTROACERO(int desde);
  // Blanks every field of the current record and deletes it; false on
  // the phantom or in read-only mode.
  bool BORRAREGISTRO();

  // ---- index
  // One tag in the table's index (the pending condition of
  // SETORDERCONDITION applies).
  bool CREAINDICECDX(const std::string& etiqueta, const std::string& clave);
  // The whole index rebuilt from AORDENES in one pass, so that its tags
  // follow the rows; the order in force stays (by number), at the top.
  // Nothing happens without orders. Throws Error when a key fails; the old
  // index then stays as it was.
  void REINDEXA();
  // CLEARFILTER, REINDEXA, PACK, GOTOP: the table without its deleted
  // records, never left empty halfway. False in read-only mode.
  bool REGENERA();

  // ---- structure
  // The declared fields {name, type, length, decimals} in file order; none
  // for a table without a class.
  virtual std::vector<FieldDef> LISTACAMPOS() const { return {}; }
  // Compares DBSTRUCT with LISTACAMPOS row by row and the ANSI mark; writes
  // each difference into the document. Nothing when all agree.
  std::optional<FalloEstructura> COMPRUEBAFD(DOCHTM& documento, const std::string& ruta);
  // The field positions of the record array as DEFINE lines in the log.
  void LOGDEFINES(const std::string& prefijo);
  // The table's position in an information box.
  void MUESTRAESTADO();

  // ---- marker and closing
  // Remembers the marker and writes it (`contenido`); CLOSE deletes it,
  // while it is still the file written. Its folder is held and the name
  // opened in it without following a link: a link, anything but a plain
  // file of one name, or another account's file there is refused (Error
  // naming it; nothing is written). A folder where it cannot be made at
  // all (read only) leaves the table without it, as ever.
  void FICHCONTROL(const std::string& fichero, std::string_view contenido = "XXX");
  const std::string& FICHCONTROL() const { return marcador_; }
  bool CLOSE() override;

 private:
  bool cambiaOrden(int orden);
  void borraMarcador();

  bool ordenCambiado_ = false;
  int ordenGuardado_ = 0;
  long recnoGuardado_ = 0;
  std::vector<FilaOrden> ordenes_;
  std::string marcador_;
  os::HeldFolder carpetaMarcador_;
  std::string nombreMarcador_;
  os::FileIdentity idMarcador_;
  bool soloLectura_ = false;
};

// The pause between two attempts to open a table; tests put a recorder in
// its place. Null puts the real pause back.
using PausaApertura = std::function<void(int milisegundos)>;
void ponPausaApertura(PausaApertura pausa);

// The text of the sharing question for a file.
std::string textoReintentamos(const std::string& fichero);

// A run with nobody to answer the sharing question (a command-line order
// without a window): a table held by another process is tried again after
// each pause, without asking, until the pauses add up to the limit; then
// the sharing Error is thrown with a text that names the file and the wait
// (textoSigueEnUso), after one message that it waits. A limit of 0 fails
// at the first refusal. Nothing set
// (the default, and what a windowed run keeps): the question is asked.
struct EsperaSinPregunta {
  int pausaMs = 1000;
  int limiteMs = 30000;
};
void ponEsperaSinPregunta(std::optional<EsperaSinPregunta> espera);

// That setting for as long as it lives, the one it found back after. The
// message that the run waits goes to `aviso` when given, for a run that
// keeps every message it is shown as a failure; else to MENSAJE.
using AvisoEspera = std::function<void(const std::string& texto)>;
class ConEsperaSinPregunta {
 public:
  explicit ConEsperaSinPregunta(std::optional<EsperaSinPregunta> espera, AvisoEspera aviso = {});
  ~ConEsperaSinPregunta();
  ConEsperaSinPregunta(const ConEsperaSinPregunta&) = delete;
  ConEsperaSinPregunta& operator=(const ConEsperaSinPregunta&) = delete;

 private:
  std::optional<EsperaSinPregunta> antes_;
  AvisoEspera avisoAntes_;
};

// That wait for a caller that takes a file's lock itself: each refusal
// (`rechazo`, of `fichero` when it names no file) of a run with nobody to
// ask pauses and answers true, to try again, after the one message that
// it waits; once the pauses reach the limit it throws the sharing Error
// that names the file. Any other refusal, or a run that asks (nothing
// set), answers false at once: the caller says what it says then.
class EsperaEnUso {
 public:
  bool otraVez(const Error& rechazo, const std::string& fichero);

 private:
  int esperado_ = 0;
};

// What such a run says (MENSAJE) when it starts to wait, and the text of
// the Error when it gives up (with a limit of 0, that the file is in use).
std::string textoEsperaEnUso(const std::string& fichero, int limiteMs);
std::string textoSigueEnUso(const std::string& fichero, int limiteMs);
