#include <cstdlib>
#include <iostream>
#include <map>

#include "Informe.h"
#include "app/InicioPrograma.h"

namespace {

std::map<std::string, ModoInforme>& modos() {
  static std::map<std::string, ModoInforme> todos;
  return todos;
}

int uso() {
  std::cerr << "uso: informe MODO [ARGUMENTOS...]\nmodos:\n";
  for (const auto& [nombre, modo] : modos()) std::cerr << "  " << nombre << " " << modo.uso << "\n";
  return 2;
}

}  // namespace

bool registraModo(ModoInforme modo) {
  std::string nombre = modo.nombre;
  modos().emplace(std::move(nombre), std::move(modo));
  return true;
}

const ModoInforme* buscaModo(const std::string& nombre) {
  const auto modo = modos().find(nombre);
  return modo == modos().end() ? nullptr : &modo->second;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return uso();
  const auto modo = modos().find(args[0]);
  if (modo == modos().end()) return uso();
  // Without a display the pages are still printed: offscreen.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The start-up of every program; the modes that open windows install
  // their presenter around the job, the others answer on standard error.
  int qtArgc = 1;
  const InicioPrograma inicio(qtArgc, argv, std::string(), InicioPrograma::Mensajes::EnErrorEstandar);
  return modo->second.ejecuta(std::vector<std::string>(args.begin() + 1, args.end()));
}
