/*
 * Lists the company folders directly inside the program folder, sorted by name. A folder that
 * cannot be opened gives an empty list, and an error midway ends the walk with what was found so
 * far.
 */
#include "core/CarpetasEmpresa.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/os/Path.h"

namespace {

bool esDigito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<CarpetaEmpresa> carpetasEmpresa(const std::string& dirPrograma) {
  namespace fs = std::filesystem;
  std::vector<CarpetaEmpresa> carpetas;
  std::error_code ec;
  fs::directory_iterator it(os::native(dirPrograma), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string nombre = it->path().filename().string();
    if (nombre.size() != 6) continue;
    // Each letter is accepted in either case, so "vrk012" counts too.
    const auto vrk = [&](std::size_t i, char c) { return nombre[i] == c || nombre[i] == c + ('a' - 'A'); };
    if (!vrk(0, 'V') || !vrk(1, 'R') || !vrk(2, 'K')) continue;
    if (!esDigito(nombre[3]) || !esDigito(nombre[4]) || !esDigito(nombre[5])) continue;
    // A separate error code keeps one unreadable entry from ending the loop. symlink_status does
    // not follow links, so a link to a directory is left out.
    std::error_code ec2;
    if (it->symlink_status(ec2).type() != fs::file_type::directory) continue;
    const unsigned numero = static_cast<unsigned>((nombre[3] - '0') * 100 + (nombre[4] - '0') * 10 + (nombre[5] - '0'));
    carpetas.push_back({nombre, numero});
  }
  std::sort(carpetas.begin(), carpetas.end(),
            [](const CarpetaEmpresa& a, const CarpetaEmpresa& b) { return a.nombre < b.nombre; });
  return carpetas;
}
