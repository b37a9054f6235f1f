// paquete FOLDER SOURCE ENTRIES [SEED] [--demostracion]: writes a source
// package for the transfer (pscue, pscu2 and pscon + SOURCE + ".dbf") with
// ENTRIES entries: the tests' package, or with --demostracion the
// demonstration's trading year, whose entries all balance.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/runtime/Text.h"
#include "support/PaqueteDemostracion.h"
#include "support/PaqueteOrigen.h"

namespace {

int uso() {
  std::cerr << "uso: paquete CARPETA EMPRESA_ORIGEN ASIENTOS [SEMILLA] [--demostracion]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a;
  bool demostracion = false;
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    if (s == "--demostracion")
      demostracion = true;
    else if (s.starts_with("--"))
      return uso();  // not a seed of 0
    else
      a.push_back(s);
  }
  if (a.size() < 3 || a.size() > 4) return uso();
  const long empresa = std::strtol(a[1].c_str(), nullptr, 10);
  const long n = std::strtol(a[2].c_str(), nullptr, 10);
  if (empresa < 0 || empresa > 99 || n < 0) {
    std::cerr << "paquete: empresa de 0 a 99 y un número de asientos\n";
    return 2;
  }
  std::string carpeta = a[0];
  if (carpeta.empty() || carpeta.back() != '/') carpeta += '/';
  const auto semilla = static_cast<std::uint32_t>(a.size() == 4 ? std::strtoul(a[3].c_str(), nullptr, 10) : 1);
  try {
    std::filesystem::create_directories(carpeta);
    const std::string origen = PadL(std::to_string(empresa), 2, U'0');
    const auto lineas = demostracion
                            ? testsupport::escribePaqueteDemostracion(carpeta, origen, static_cast<int>(n), semilla)
                            : testsupport::escribePaqueteEjemplo(carpeta, origen, static_cast<int>(n), semilla);
    std::cout << lineas.size() << " apuntes\n";
  } catch (const std::exception& e) {
    std::cerr << "paquete: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
