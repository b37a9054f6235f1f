#pragma once
// Diagnostic aids: a plain-text log file (Windows-1252, CR LF per line) with
// a global instance GLOG, the trail of the last windows opened (GHISTORIA),
// and two hooks the table and list code call. A log that cannot be opened
// makes every write a silent no-op. The log is never opened through a
// symbolic link, so a planted link cannot redirect it onto another file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

class LOGGING {
 public:
  // INIT: appends to an existing file only when lAppend is given and true;
  // otherwise creates the file, emptying an existing one.
  explicit LOGGING(const std::string& fileName, std::optional<bool> lAppend = std::nullopt);
  ~LOGGING();  // AXIT
  LOGGING(const LOGGING&) = delete;
  LOGGING& operator=(const LOGGING&) = delete;

  void ESCRIBE(std::string_view line);
  void CIERRA();
  // "name : value-T" for a plain value; "name : [n]" then each element, its
  // index right-aligned in 3 x (level + 1) characters.
  void VAR(std::string_view name, const Value& value, int level = 0);
  void VARARRAY(const Array& a, int level);

  bool abierto() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The file ESCRIBELOG opens: gFicheroLog, or "Datos.log" in the working folder.
std::string ficheroLog();
// GLOG := a new log over the file, emptied.
void ABRELOG(const std::string& fileName);
// Writes a line to GLOG, opening ficheroLog() first when there is no GLOG.
void ESCRIBELOG(std::string_view line);
// Adds "n: hh:mm:ss caller outer" to GHISTORIA ("n" is ">>>" for window <= 0).
// The first line stays for good; past 20 lines the second goes and the new
// line comes last with "+ " before it. The caller names what it can of the
// call stack (C++ has none to walk).
void PUSHHISTORIA(int window, std::string_view caller = "", std::string_view outer = "");
void TESTMEMORIA();
// Lets the pending window messages run once: the installed presenter's event
// pass, or a hook put in its place.
void LIMPIAMEMORIA();
void ponPasoMensajes(std::function<void()> paso);
