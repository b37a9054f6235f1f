#include "app/Pantalla.h"

#include <QGuiApplication>
#include <cstdlib>

namespace {

// Platforms that show nothing and so need no display.
bool sinPantalla(const std::string& plataforma) {
  const std::string nombre = plataforma.substr(0, plataforma.find(':'));
  return nombre == "offscreen" || nombre == "minimal";
}

std::optional<std::string> variable(const char* nombre) {
  const char* v = std::getenv(nombre);
  if (!v) return std::nullopt;
  return std::string(v);
}

// The list for QT_QPA_PLATFORM as it is found (none: unset), given whether
// DISPLAY and WAYLAND_DISPLAY are set and XDG_SESSION_TYPE; none to leave
// it alone, as it already names a platform that needs no display.
std::optional<std::string> plataformasConReserva(const std::optional<std::string>& pedida, bool display,
                                                 bool wayland, const std::string& tipoSesion) {
  if (pedida && !pedida->empty()) {
    std::size_t desde = 0;
    for (;;) {
      const std::size_t fin = pedida->find(';', desde);
      if (sinPantalla(pedida->substr(desde, fin == std::string::npos ? std::string::npos : fin - desde)))
        return std::nullopt;
      if (fin == std::string::npos) break;
      desde = fin + 1;
    }
    return *pedida + ";offscreen";
  }
  // Qt's own choice without the variable, as it makes it on Linux, then
  // the reserve.
  std::string lista;
  if (wayland || tipoSesion == "wayland") lista += "wayland;";
  if (display) lista += "xcb;";
  return lista + "offscreen";
}

}  // namespace

PlataformaConReserva::PlataformaConReserva() : antes_(variable("QT_QPA_PLATFORM")) {
  const auto display = variable("DISPLAY"), wayland = variable("WAYLAND_DISPLAY");
  const auto lista = plataformasConReserva(antes_, display && !display->empty(), wayland && !wayland->empty(),
                                           variable("XDG_SESSION_TYPE").value_or(""));
  if (!lista) return;
  ::setenv("QT_QPA_PLATFORM", lista->c_str(), 1);
  puesta_ = true;
}

void PlataformaConReserva::restaura() {
  if (!puesta_) return;
  if (antes_) ::setenv("QT_QPA_PLATFORM", antes_->c_str(), 1);
  else ::unsetenv("QT_QPA_PLATFORM");
  puesta_ = false;
}

bool hayPantalla() { return !sinPantalla(QGuiApplication::platformName().toStdString()); }

std::string textoSinPantalla(const std::string& que) {
  return "No hay pantalla en la que mostrar " + que + ": hace falta un escritorio";
}
