// paquete FOLDER SOURCE ENTRIES [SEED]: writes the source package of the
// tests (pscue, pscu2 and pscon + SOURCE + ".dbf") with ENTRIES entries.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/runtime/Text.h"
#include "support/PaqueteOrigen.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "uso: paquete CARPETA EMPRESA_ORIGEN ASIENTOS [SEMILLA]\n";
    return 2;
  }
  const long empresa = std::strtol(argv[2], nullptr, 10);
  const long n = std::strtol(argv[3], nullptr, 10);
  if (empresa < 0 || empresa > 99 || n < 0) {
    std::cerr << "paquete: empresa de 0 a 99 y un número de asientos\n";
    return 2;
  }
  std::string carpeta = argv[1];
  if (carpeta.empty() || carpeta.back() != '/') carpeta += '/';
  const auto semilla = static_cast<std::uint32_t>(argc == 5 ? std::strtoul(argv[4], nullptr, 10) : 1);
  try {
    std::filesystem::create_directories(carpeta);
    const auto lineas = testsupport::escribePaqueteEjemplo(carpeta, PadL(std::to_string(empresa), 2, U'0'),
                                                           static_cast<int>(n), semilla);
    std::cout << lineas.size() << " apuntes\n";
  } catch (const std::exception& e) {
    std::cerr << "paquete: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
