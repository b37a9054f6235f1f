#include "app/Entorno.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/os/Tree.h"
#include "platform/runtime/Codec.h"

std::string carpetaEjecutable() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  std::string carpeta = exe.parent_path().string();
  if (carpeta.empty() || carpeta.back() != '/') carpeta += '/';
  return carpeta;
}

std::string variableEntorno(const char* nombre) {
  const char* v = std::getenv(nombre);
  return v ? std::string(v) : std::string();
}

std::string lineaRegistroError(const std::string& descripcion) {
  const std::time_t ahora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm t{};
  localtime_r(&ahora, &t);
  char fecha[32];
  std::strftime(fecha, sizeof fecha, "%d/%m/%Y %H:%M:%S", &t);
  return std::string(fecha) + " Error: " + descripcion;
}

void anotaError(const std::string& carpeta, const std::string& descripcion) {
  // Appended through the folder held, only to a plain file of its own name:
  // a link or a FIFO put there by the folder's owner is left as it is.
  int err = 0;
  const os::HeldFolder bin = os::holdOwnFolder(carpeta, "", err);
  if (bin.isOpen()) os::appendToFileIn(bin, "error.log", utf8ToAnsi(lineaRegistroError(descripcion)) + "\r\n");
}
