#include "platform/os/FailureCause.h"

#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace os {

std::string failureCause(int osCode, std::string_view path) {
  switch (osCode) {
    case 112: return "no queda espacio en el disco";
    case 1117: return "el disco ha fallado";
    case OS_ACCESSDENIED: return "no hay permiso para escribir en la carpeta " + parentDir(path);
    case OS_PATHNOTFOUND:
    case OS_NOTFOUND: return "no existe la carpeta " + parentDir(path);
    case OS_SHARING: return "lo está usando otro programa";
    default: return "error del sistema " + std::to_string(osCode);
  }
}

}  // namespace os
