#pragma once
// TKTASK starts another program as a separate process, through the
// presenter's process service (a program and its arguments, never a shell),
// and lets its owner ask whether it still runs and how it ended.
// STILLRUNNING is true only while the program runs; RETURNCODE is its exit
// status once ended and kStillActive before. Arguments keep their letter
// case. Destroying the object does not end the program: it runs on, as a
// program the user was handed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Presenter.h"

class TKTASK {
 public:
  // The status a running program reports (Windows' STILL_ACTIVE); no exit
  // status on Linux reaches it.
  static constexpr int kStillActive = 259;

  TKTASK() = default;  // INIT: nothing set, nothing started
  ~TKTASK();           // AXIT
  TKTASK(const TKTASK&) = delete;
  TKTASK& operator=(const TKTASK&) = delete;

  // Reads the exit status into the exit code; true while the program runs.
  bool ISTASK();
  void CREATE() { LAUNCH(); }

  // The command line: the program then its arguments, split by blanks,
  // double quotes grouping. Empty is ignored. Also becomes the task name.
  void COMMANDLINE(const std::string& linea);
  const std::string& COMMANDLINE() const { return lineaComandos_; }
  // The program LAUNCH1 starts, with no arguments. Empty is ignored.
  void TASKNAME(const std::string& nombre);
  const std::string& TASKNAME() const { return nombreTarea_; }
  // A window title has no meaning for a program started here; kept only.
  void TITLE(const std::string& titulo) { titulo_ = titulo; }

  std::int64_t PROCESSID() const { return TASKID(); }
  std::int64_t TASKID() const;
  // The main thread of a Linux process carries the process's id.
  std::int64_t THREADID() const { return TASKID(); }
  std::int64_t HANDLE() const { return TASKID(); }
  int RETURNCODE();
  bool STILLRUNNING() { return ISTASK(); }
  bool RUNNING() { return STILLRUNNING(); }

  // Starts the command line; nothing when it is empty. A failed start leaves
  // no process and sets the error text. Nothing waits for the program.
  void LAUNCH();
  // Starts the task name as a program without arguments.
  void LAUNCH1();

  // Why the last start failed; empty until one does.
  const std::string& textoError() const { return textoError_; }
  // Waits at most msecs (-1: no limit) for the program to end; true when it
  // has ended or none runs.
  bool esperaFin(int msecs);

 private:
  void arranca(const std::string& programa, const std::vector<std::string>& argumentos);

  int codigoSalida_ = 0;
  std::string nombreTarea_;
  std::string textoError_;
  std::string titulo_;
  std::string lineaComandos_;
  std::unique_ptr<ui::Process> proceso_;
};

// Why the last start of a program failed in this run; empty when none did.
std::string LASTPROCERRORASTEXT();
