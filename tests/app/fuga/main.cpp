// A program with the start-up of every program that loses memory of its
// own: the sanitizer build must report it, since only the system
// libraries' leaks are suppressed.
#include <string>

#include "app/InicioPrograma.h"

char* volatile gPerdida;

int main(int, char** argv) {
  int qtArgc = 1;
  const InicioPrograma inicio(qtArgc, argv, std::string(), InicioPrograma::Mensajes::EnErrorEstandar);
  gPerdida = new char[77];
  gPerdida = nullptr;
  return 0;
}
