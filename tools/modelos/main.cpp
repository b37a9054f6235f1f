// modelos FOLDER: writes the empty model of every company table into FOLDER
// (see core/Modelos.h). Exit code 0 when written, 2 on an error.
#include <iostream>

#include "core/Modelos.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/ErrorStream.h"

int main(int argc, char** argv) {
  const PlainErrorStream plainErrors;
  if (argc != 2) {
    std::cerr << "uso: modelos CARPETA\n";
    return 2;
  }
  setAnsi(true);
  setExclusive(true);
  try {
    for (const std::string& f : escribeModelos(argv[1])) std::cout << f << "\n";
  } catch (const Error& e) {
    std::cerr << "modelos: " << e.fullText() << "\n";
    return 2;
  }
  return 0;
}
