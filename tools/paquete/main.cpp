// paquete FOLDER SOURCE ENTRIES [SEED] [--demostracion]: writes a source
// package for the transfer (pscue, pscu2 and pscon + SOURCE + ".dbf") with
// ENTRIES entries: the tests' package, or with --demostracion the
// demonstration's trading year, whose entries all balance.

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/Tree.h"
#include "platform/runtime/Text.h"
#include "support/PaqueteDemostracion.h"
#include "support/PaqueteOrigen.h"
#include "platform/runtime/ErrorStream.h"

namespace {

int uso() {
  std::cerr << "uso: paquete CARPETA EMPRESA_ORIGEN ASIENTOS [SEMILLA] [--demostracion]\n";
  return 2;
}

// A whole number from `desde` to `hasta`: "abc", "1.5" or "10x" is none.
std::optional<long> entero(const std::string& s, long desde, long hasta) {
  char* fin = nullptr;
  errno = 0;
  const long n = std::strtol(s.c_str(), &fin, 10);
  if (s.empty() || *fin != '\0' || errno == ERANGE || n < desde || n > hasta) return std::nullopt;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const PlainErrorStream plainErrors;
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
  const auto empresa = entero(a[1], 0, 99);
  const auto n = entero(a[2], 0, 2147483647);
  const auto semilla = a.size() == 4 ? entero(a[3], 0, 4294967295) : std::optional<long>(1);
  if (!empresa || !n) {
    std::cerr << "paquete: empresa de 0 a 99 y un número de asientos\n";
    return 2;
  }
  if (!semilla) return uso();
  std::string carpeta = a[0];
  if (carpeta.empty() || carpeta.back() != '/') carpeta += '/';
  try {
    if (const int err = os::makeFolders(carpeta))
      throw std::runtime_error("no se puede crear la carpeta " + carpeta + ": " + os::ownNameCause(err, carpeta));
    const std::string origen = PadL(std::to_string(*empresa), 2, U'0');
    const int asientos = static_cast<int>(*n);
    const auto s = static_cast<std::uint32_t>(*semilla);
    const auto lineas = demostracion ? testsupport::escribePaqueteDemostracion(carpeta, origen, asientos, s)
                                     : testsupport::escribePaqueteEjemplo(carpeta, origen, asientos, s);
    std::cout << lineas.size() << " apuntes\n";
  } catch (const std::exception& e) {
    std::cerr << "paquete: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
