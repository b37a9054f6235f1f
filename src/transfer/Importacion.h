#pragma once
// What the three importers share: the choices they ask of the user through
// a small interface (the window answers with its dialogs, tests with a
// script), their options, their result, and the unit of work. A unit (one
// account, one customer or supplier with its account, one source entry)
// commits as one group over every table it writes; a failure inside it
// takes the unit back and stops the import, leaving the finished units.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/JServer.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/runtime/Date.h"
#include "platform/ui/Window.h"

class ConversionCtas;

class EleccionesImportacion {
 public:
  virtual ~EleccionesImportacion() = default;
  // The conversion dialog: the accepted template text, none when cancelled.
  // Each text offered goes through ConversionCtas::ACEPTAR until one passes.
  virtual std::optional<std::string> plantilla(ConversionCtas& dialogo) = 0;
  // The pick list of the journal import: 1 dates, 2 numbers, none cancelled.
  virtual std::optional<int> queImportar() { return std::nullopt; }
  virtual std::optional<std::pair<Date, Date>> fechas() { return std::nullopt; }
  virtual std::optional<std::pair<long, long>> numeros() { return std::nullopt; }
};

struct OpcionesImportacion {
  ui::Window* owner = nullptr;
  std::string carpeta;         // FENTORIX_DIRIMPORT, ending in a separator (or empty)
  std::string empresa = "00";  // the source company, two digits
  // Runs inside every unit just before it commits, with the unit's number
  // (1..): a test throws here to see the unit taken back.
  std::function<void(long unidad)> antesDeConfirmar;
  // The journal import commits its units in batches: at most this many at
  // a time, and once this time has passed since the last commit (0: no
  // time limit). A crash loses the whole units since the last commit.
  long unidadesPorConfirmacion = 250;
  std::chrono::milliseconds intervaloConfirmacion{250};
};

struct ResultadoImportacion {
  bool ejecutada = false;  // false: refused before writing anything
  long unidades = 0;       // units committed
  std::string mensaje;     // the error shown, if any
};

// The tables one import writes, joined in one commit group for its length.
// Leaves the group (and the tables as they are) when it goes.
class GrupoImportacion {
 public:
  explicit GrupoImportacion(std::vector<std::shared_ptr<JSERVER>> tablas);
  ~GrupoImportacion();
  GrupoImportacion(const GrupoImportacion&) = delete;
  GrupoImportacion& operator=(const GrupoImportacion&) = delete;

  // Runs f as one unit: committed whole (now, or with the units of its
  // batch), or taken back alone and the exception goes on.
  template <class F>
  void unidad(F&& f) {
    try {
      f();
    } catch (...) {
      deshace();
      throw;
    }
    termina();
  }
  // Units per commit (1 by default), and with `intervalo` above 0 a commit
  // also once that time has passed since the last one. A crash loses the
  // whole units since the last commit.
  void porLotes(long unidades, std::chrono::milliseconds intervalo);
  // Commits the units finished and not yet committed (the end of the job).
  void confirmaPendientes();
  long confirmadas() const { return cadencia_.committed(); }

 private:
  void termina();
  void confirma();
  void deshace();

  std::vector<std::shared_ptr<JSERVER>> tablas_;
  std::unique_ptr<dbf::CommitGroup> grupo_;
  dbf::CommitCadence cadencia_;
};

// Between units: lets the waiting paint events run, at most every 100 ms;
// the progress window takes no input that could start another job.
void dejaPintar();

// An append that fails stops the unit: nothing is written into another record.
void agregaRegistro(JSERVER& t);

// The company tables an import opens through the registry, its own and
// those the lookups it calls open, let go when it ends, done, refused or
// failed: between imports another program may use them. Tables open
// before it stay open. GUI thread only; within one registry's life.
class TablasDeImportacion {
 public:
  TablasDeImportacion();
  // Closes what cierra() has not, saying nothing: a failure there is left
  // to the next open's recovery.
  ~TablasDeImportacion();
  TablasDeImportacion(const TablasDeImportacion&) = delete;
  TablasDeImportacion& operator=(const TablasDeImportacion&) = delete;

  // Closes every table opened since, each even when one fails (a full or
  // gone disk): the first failure's text, empty when none. An importer
  // reports it; it never throws past the importer.
  std::string cierra();

 private:
  std::vector<bool> abiertas_;  // by slot - 1: open before the import
};

// Refused before writing anything: the message shown and returned.
ResultadoImportacion rechaza(const OpcionesImportacion& opciones, const std::string& mensaje);

// The message of an import stopped part-way.
// `plural` names the units ("cuentas", "clientes", "asientos").
std::string mensajeInterrumpida(long unidades, const std::string& plural, const std::string& que,
                                const std::string& porque);
