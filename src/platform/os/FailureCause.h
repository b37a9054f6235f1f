#pragma once
// Why a file could not be made, written or given its name, as the end of a
// sentence the user reads ("No se ha podido grabar el fichero X: no queda
// espacio en el disco"). Qt-free.

#include <string>
#include <string_view>

namespace os {

// osCode as Path.h and Error give it; `path` is the file the user named,
// whose folder a refusal or a missing folder names.
std::string failureCause(int osCode, std::string_view path);

}  // namespace os
