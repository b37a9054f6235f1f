/*
 * Starts programs through the presenter and follows the one process each TKTASK holds. LAUNCH and
 * LAUNCH1 both end in arranca, which lets go of the earlier process before it starts the next. The
 * exit code is refreshed only when ISTASK runs, so RETURNCODE calls it first. A failed start is
 * noted in the object and in one text shared by every TKTASK.
 */
#include "core/TkTask.h"

#include "core/Escritorio.h"

namespace {
std::string& ultimoError() {
  static std::string e;
  return e;
}
}  // namespace

std::string LASTPROCERRORASTEXT() { return ultimoError(); }

TKTASK::~TKTASK() {
  if (proceso_) dejaCorrer(std::move(proceso_));
}

bool TKTASK::ISTASK() {
  if (!proceso_ || !proceso_->started()) return false;
  if (proceso_->running()) {
    codigoSalida_ = kStillActive;
    return true;
  }
  // When the process gives no exit code, the last value stays: kStillActive if it was ever seen
  // running.
  codigoSalida_ = proceso_->exitCode().value_or(codigoSalida_);
  return false;
}

void TKTASK::COMMANDLINE(const std::string& linea) {
  if (linea.empty()) return;
  lineaComandos_ = linea;
  nombreTarea_ = linea;
}

void TKTASK::TASKNAME(const std::string& nombre) {
  if (!nombre.empty()) nombreTarea_ = nombre;
}

std::int64_t TKTASK::TASKID() const {
  return proceso_ && proceso_->started() ? proceso_->processId() : 0;
}

int TKTASK::RETURNCODE() {
  ISTASK();
  return codigoSalida_;
}

void TKTASK::LAUNCH() {
  if (lineaComandos_.empty()) return;
  std::vector<std::string> argumentos = partirArgumentos(lineaComandos_);
  if (argumentos.empty()) return;
  const std::string programa = argumentos.front();
  argumentos.erase(argumentos.begin());
  arranca(programa, argumentos);
}

// The task name is passed whole, not split, so a blank in it stays part of the program's name.
void TKTASK::LAUNCH1() {
  if (!nombreTarea_.empty()) arranca(nombreTarea_, {});
}

bool TKTASK::esperaFin(int msecs) {
  if (!proceso_ || !proceso_->started()) return true;
  return proceso_->waitForEnd(msecs);
}

void TKTASK::arranca(const std::string& programa, const std::vector<std::string>& argumentos) {
  // A program started before goes on by itself: starting another never ends it.
  if (proceso_) dejaCorrer(std::move(proceso_));
  codigoSalida_ = 0;
  auto p = ui::presenter().startProcess(programa, argumentos);
  if (!p || !p->started()) {
    textoError_ = p ? p->errorText() : std::string("no se pudo arrancar el programa");
    ultimoError() = textoError_;
    return;
  }
  proceso_ = std::move(p);
}
