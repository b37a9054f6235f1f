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

// Why no file can take the name `path` whatever is written: it is a folder,
// it ends in a separator and so names a folder that is not there, or the
// file system takes no name that long. Said as failureCause says it; empty
// when none of these holds. A job asks before it writes anything, so that
// it is not refused only once its work is done.
std::string unwritableTarget(std::string_view path);

}  // namespace os
