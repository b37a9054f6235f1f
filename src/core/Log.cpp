/*
 * Writes the program's text log through a file descriptor, and holds a short in-memory history of
 * windows and the step that lets pending messages run. ESCRIBELOG opens the shared log in GLOG on
 * first use and passes each line to ESCRIBE, which VAR also uses to print values. Failures to open
 * or write are silent.
 */
#include "core/Log.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "core/Globals.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/os/Tree.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Presenter.h"

LOGGING::LOGGING(const std::string& fileName, std::optional<bool> lAppend) {
  const std::string path = os::resolve(os::native(fileName));
  // Opened through its folder held, never through a link nor into a FIFO
  // put at its name.
  int err = 0;
  const os::HeldFolder carpeta = os::holdFolderOf(path, err);
  if (!carpeta.isOpen()) return;
  const std::string nombre = os::fileName(path);
  // Appending needs both an entry already at that name and lAppend true; without a value it counts
  // as false.
  const bool append = os::kindIn(carpeta, nombre) != os::EntryKind::None && lAppend.value_or(false);
  const int fd = os::openOwnFileIn(carpeta, nombre, true, !append);
  if (fd < 0) return;
  fd_ = fd;
  // Without the move to the end, new lines would overwrite the start of the old text, so a failure
  // here closes the log.
  if (append && ::lseek(fd_, 0, SEEK_END) < 0) CIERRA();
}

LOGGING::~LOGGING() { CIERRA(); }

void LOGGING::ESCRIBE(std::string_view line) {
  if (fd_ < 0) return;
  const std::string bytes = utf8ToAnsi(line) + "\r\n";
  std::size_t done = 0;
  // write may take only part of the bytes: if 60 of 100 go out, the next turn sends the other 40
  // from offset 60. A call interrupted by a signal is repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a log never stops the program
    done += static_cast<std::size_t>(n);
  }
}

void LOGGING::CIERRA() {
  if (fd_ < 0) return;
  ::close(fd_);
  // Makes a repeated CIERRA harmless; the system may already have given the old number to another
  // file.
  fd_ = -1;
}

void LOGGING::VAR(std::string_view name, const Value& value, int level) {
  if (!value.isArray()) {
    ESCRIBE(std::string(name) + " : " + valueToDebugText(value) + "-" + value.type());
    return;
  }
  ESCRIBE(std::string(name) + " : [" + std::to_string(value.asArray().size()) + "]");
  VARARRAY(value.asArray(), level + 1);
}

void LOGGING::VARARRAY(const Array& a, int level) {
  // VAR and VARARRAY call each other to go down nested arrays, and the padding shows the depth:
  // from level 0, indexes are 6 wide, and those one array deeper 9.
  for (std::size_t i = 1; i <= a.size(); ++i)
    VAR(PadL(std::to_string(i), 3 * (level + 1)), a.at(i), level);
}

std::string ficheroLog() {
  return gFicheroLog.empty() ? os::join(os::currentDir(), "Datos.log") : gFicheroLog;
}

void ABRELOG(const std::string& fileName) { GLOG = std::make_unique<LOGGING>(fileName, false); }

void ESCRIBELOG(std::string_view line) {
  // GLOG is filled even when the file could not be opened, so later lines are dropped without
  // another attempt.
  if (!GLOG) ABRELOG(ficheroLog());
  GLOG->ESCRIBE(line);
}

void PUSHHISTORIA(int window, std::string_view caller, std::string_view outer) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char hora[16];
  std::strftime(hora, sizeof hora, "%H:%M:%S", &local);
  const std::string linea = (window > 0 ? std::to_string(window) : std::string(">>>")) + ": " +
                            hora + " " + std::string(caller) + " " + std::string(outer);
  if (GHISTORIA.size() < 20) {
    GHISTORIA.push_back(linea);
    return;
  }
  // From the 21st entry on, the second oldest is dropped: the first stays for good, the size stays
  // at 20, and the "+ " marks entries added after the list was full.
  GHISTORIA.erase(GHISTORIA.begin() + 1);
  GHISTORIA.push_back("+ " + linea);
}

void TESTMEMORIA() {}

namespace {
std::function<void()>& pasoMensajes() {
  static std::function<void()> paso;
  return paso;
}
}  // namespace

void ponPasoMensajes(std::function<void()> paso) { pasoMensajes() = std::move(paso); }

void LIMPIAMEMORIA() {
  if (pasoMensajes())
    pasoMensajes()();
  else
    ui::presenter().processPendingEvents();
}
