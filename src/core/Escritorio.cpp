#include "core/Escritorio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Presenter.h"

namespace {

// A file the system can run: executable, and an ELF image or a script.
// Mounted Windows folders mark every file executable, so the bits alone
// would take a report for a program.
bool esPrograma(const std::string& path) {
  struct stat st {};
  if (os::statOf(path, st) != 0 || !S_ISREG(st.st_mode) || os::accessOf(path, X_OK) != 0)
    return false;
  char cabeza[4] = {};
  std::size_t n = 0;
  try {
    os::File f(path, os::OpenOptions{}, "EJECUTA");
    n = f.readAt(cabeza, sizeof cabeza, 0);
  } catch (const Error&) {
    return false;
  }
  if (n >= 4 && cabeza[0] == '\x7f' && cabeza[1] == 'E' && cabeza[2] == 'L' && cabeza[3] == 'F') return true;
  return n >= 2 && cabeza[0] == '#' && cabeza[1] == '!';
}

// Programs started by EJECUTA that still ran when last looked at. Never
// destroyed: a program opened for the user lives on after the run.
std::vector<std::unique_ptr<ui::Process>>& lanzados() {
  static auto* v = new std::vector<std::unique_ptr<ui::Process>>();
  return *v;
}

}  // namespace

void dejaCorrer(std::unique_ptr<ui::Process> proceso) {
  auto& v = lanzados();
  std::erase_if(v, [](const std::unique_ptr<ui::Process>& p) { return !p->running(); });
  if (proceso && proceso->running()) v.push_back(std::move(proceso));
}

void EJECUTA(const std::string& file, const std::string& parameters) {
  const std::string path = os::resolve(os::native(file));
  if (esPrograma(path)) {
    dejaCorrer(ui::presenter().startProcess(path, partirArgumentos(parameters)));
    return;
  }
  ui::presenter().openDocument(os::exists(path) ? path : file);
}

std::vector<std::string> partirArgumentos(std::string_view linea) {
  std::vector<std::string> out;
  std::string actual;
  bool hay = false;
  bool comillas = false;
  for (const char c : linea) {
    if (c == '"') {
      comillas = !comillas;
      hay = true;
    } else if ((c == ' ' || c == '\t') && !comillas) {
      if (hay) out.push_back(actual);
      actual.clear();
      hay = false;
    } else {
      actual += c;
      hay = true;
    }
  }
  if (hay) out.push_back(actual);
  return out;
}

Rgb INVRGB(std::uint32_t colour) {
  return {static_cast<int>(colour & 255), static_cast<int>((colour >> 8) & 255),
          static_cast<int>((colour >> 16) & 255)};
}

std::uint32_t CAMBIACOLOR(ui::Window* owner, std::uint32_t colour) {
  const Rgb c = INVRGB(colour);
  const std::uint32_t inicial =
      static_cast<std::uint32_t>(c.rojo) + static_cast<std::uint32_t>(c.verde) * 256u +
      static_cast<std::uint32_t>(c.azul) * 65536u;
  const auto elegido = ui::presenter().chooseColour(owner, inicial);
  if (!elegido) return colour;
  const Rgb e = INVRGB(*elegido);
  return static_cast<std::uint32_t>(e.rojo) + static_cast<std::uint32_t>(e.verde) * 256u +
         static_cast<std::uint32_t>(e.azul) * 65536u;
}
