#pragma once
// CONTROLFICHEROS: one run of the file control over the open company. It
// checks the company's tables against each other and themselves, writes
// every fault into the report GDIRPROGRAMA + "bin/errores.htm" and, with
// flag 6, deletes the internal errors it collected. One object serves one
// run: construct, PROCESA once, then FICHERO and MUESTRA.
//
// The checks are members spread over several sources, one per group
// (ControlMaestros.cpp, ControlTerceros.cpp, ...); each follows the common
// shape: progress text, CTITULO, one pass in index order, entries through
// ERROR and INTERNOSERROR only, its tables closed at the end. A new group of
// checks is a new source file and one line in the step list of PROCESA.
//
// Run states (checked by assertions):
//   Creado --PROCESA--> Informe (document open, progress open)
//   Informe --checks--> Informe --end--> Cerrado (result 1 or 2)
//   Informe --table error--> Cerrado (result 0, "Control interrumpido")
//   Informe --report write failed--> Cerrado (result 0, kInformeCortado)
// A table whose scan did not finish has nothing deleted: INTERNOSFINAL runs
// only after a whole pass, and each table's deletions commit as one unit.
// Single GUI thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filecontrol/OpcionesControl.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"

class DOCHTM;
class Error;
class JSERVER;
class FCUENTAS;
struct LadoFacturas;

// The options dialog asked by PROCESA without flags: the chosen options, or
// nothing when the user cancelled. The window library installs one at
// start; tests install a scripted answer. Returns the hook it replaced.
using PideOpcionesControl = std::function<std::optional<OpcionesControl>(ui::Window* owner)>;
PideOpcionesControl ponPideOpcionesControl(PideOpcionesControl hook);

// Texts the run shows or writes, kept exact.
inline constexpr const char* kTituloInforme = "Errores en ficheros";
inline constexpr const char* kNoSeCreaInforme = "No se puede crear el informe de errores ";
// A report cut part-way: the run stops at once, and nothing is deleted,
// renumbered or corrected after the cut.
inline constexpr const char* kInformeCortado =
    "El informe de errores ha quedado incompleto: el control se interrumpe sin borrar ni corregir nada más";
inline constexpr const char* kSinEmpresa = "No hay ninguna empresa abierta";
inline constexpr const char* kControlInterrumpido = "Control interrumpido: ";
inline constexpr const char* kProcesoPeligroso = "Control de ficheros con borrado de errores internos";
// The start of the invoice-account repair question (issued and received).
inline constexpr const char* kPreguntaCuentas = "Hay facturas con una cuenta diferente a la asignada al ";
inline constexpr const char* kNoSeRenumera =
    "No se pueden renumerar los apuntes repetidos: se superaría el número 999999";

class CONTROLFICHEROS {
 public:
  CONTROLFICHEROS();  // INIT
  ~CONTROLFICHEROS();
  CONTROLFICHEROS(const CONTROLFICHEROS&) = delete;
  CONTROLFICHEROS& operator=(const CONTROLFICHEROS&) = delete;

  // 0 cancelled, refused or interrupted; 1 no fault found; 2 faults found.
  // Without options it asks the installed dialog hook.
  int PROCESA(ui::Window* owner, std::optional<OpcionesControl> opciones, Date desde = {}, Date hasta = {});
  // The same with the flags as the Value array of GRESULTADO: Error
  // (kFaltanOpciones) unless it holds 20 logical values; NIL asks.
  int PROCESA(ui::Window* owner, const Value& flags, const Value& desde, const Value& hasta);

  // The answer a run given its options takes for the invoice-account
  // question (flag 6) instead of asking: for a run without a user at the
  // dialog. A run that asked the options dialog always asks the question.
  void RESPUESTACUENTAS(bool corrige) { respuestaCuentas_ = corrige; }

  // One numbered entry of the current section (CTITULO).
  void ERROR(const std::string& donde, const std::string& fallo, const std::string& solucion);
  void INTERNOSINICIO(std::shared_ptr<JSERVER> tabla);
  void INTERNOSERROR(const std::string& donde, const std::string& fallo);
  void INTERNOSFINAL();
  void MUESTRAREGISTRO(JSERVER& tabla);
  // Opens the report with the desktop's default program; nothing unless the
  // run answered 1 or 2.
  void MUESTRA();
  const std::string& FICHERO() const { return CFICHERO; }
  Date DDESDE() const { return DDESDE_; }
  Date DHASTA() const { return DHASTA_; }

  // The checks (PROCESA calls them by their flags).
  void CUENTAS();
  void TIPOSOP(const std::string& tipo, const std::string& nombre);
  void TIPOSIVA(const std::string& tipo, const std::string& nombre);
  void CLIENTES();
  void PROVEEDORES();
  void BANCOS();
  void LBI();
  void ERIVA();
  void EMITIDAS();
  void RECIBIDAS();
  void EXTRAS();
  void EXAPUNTES();
  void MOVBANCOS();
  void PAGOS();
  void VENCIMIENTOS();

  // The report path a run writes: GDIRPROGRAMA + "bin/errores.htm".
  static std::string rutaInforme();

 private:
  enum class Estado { Creado, Informe, Cerrado };
  void pasa(Estado de, Estado a);
  void terceros(bool clientes);
  void facturas(const LadoFacturas& lado);
  // The tolerance of the VAT computations: 0.05 in euros, 5 in pesetas.
  double toleranciaIva() const;
  void compruebaPasos(const OpcionesControl& o);
  std::string etiIva() const;
  // Stops the run (InformeCortado) once a write of the report failed: the
  // entries that follow would be lost, and no deletion, renumbering or
  // correction may go unrecorded.
  void compruebaInforme() const;
  struct InformeCortado {};
  // The box and the report name the table and the file of a failed open or read.
  static std::string motivoInterrupcion(const Error& e);
  int terminaCortado(ui::Window* owner);
  void dejaTablas();  // after a stop: the accounts closed, internal errors forgotten

  Estado estado_ = Estado::Creado;
  bool SIERRORES = false;
  std::shared_ptr<FCUENTAS> OCUENTAS;
  std::string CTITULO;
  std::string CTITULOESCRITO;
  int NERROR = 0;
  bool SIINTERNOS = false;
  std::vector<long> AINTERNOS;
  std::shared_ptr<JSERVER> OINTERNOS;
  bool SICORRAPEXTRAS = false;
  bool SIIVA = false;
  bool SIVTOSEXTRAS = false;
  bool SIVTOSFACTURAS = false;
  bool SINUMEROSEMI = false;
  bool SINUMEROSREC = false;
  std::unique_ptr<DOCHTM> ODOCUMENTO;
  std::string CFICHERO;
  Date DDESDE_;
  Date DHASTA_;
  ui::Window* owner_ = nullptr;
  bool completo_ = false;  // the run ended with 1 or 2
  std::optional<bool> respuestaCuentas_;
  bool conDialogo_ = false;  // the options came from the dialog
  // PREGUNTA, or the set answer when the run has no dialog.
  bool preguntaCuentas(const std::string& texto);
};
