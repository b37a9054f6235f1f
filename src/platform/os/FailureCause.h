#pragma once
// Why a file could not be made, written or given its name, as the end of a
// sentence the user reads ("No se ha podido grabar el fichero X: no queda
// espacio en el disco"). Qt-free.

#include <string>
#include <string_view>

class Error;

namespace os {

// osCode as Path.h and Error give it; `path` is the file the user named,
// whose folder a missing folder names. A refusal names the folder where
// the folder refuses us (not ours to write or to search), and otherwise
// the file, when it is there and not ours to write or to read ("no hay
// permiso para escribir en el fichero"), or another's in a folder with the
// sticky bit; the folder when nothing else can.
std::string failureCause(int osCode, std::string_view path);

// The first name along `folder` that is there but is no folder (a file
// standing where a folder should: the system's ENOTDIR, which the codes
// give as a missing folder), without a trailing separator; empty when
// every name along it that is there is a folder.
std::string fileInFolderPath(std::string_view folder);

// The cause of a folder that cannot be reached: "X es un fichero, no una
// carpeta" when fileInFolderPath finds X, else "no existe la carpeta F".
std::string missingFolderCause(std::string_view folder);

// Why no file can take the name `path` whatever is written: it is a folder,
// it ends in a separator and so names a folder that is not there, or the
// file system takes no name that long. Said as failureCause says it; empty
// when none of these holds. A job asks before it writes anything, so that
// it is not refused only once its work is done.
std::string unwritableTarget(std::string_view path);

// The path a user knows `path` by: where it lies in a work folder of the
// program's (ScratchFolder::isWorkFolderName), the folder that holds the
// outermost one, with its closing separator; otherwise `path` itself.
std::string visiblePath(std::string_view path);

// The sentence a user reads for an Error of the file layer: the file as
// the error names it, or, for one in a work folder, the folder the user
// knows, then ": " and the cause in words (failureCause); no code, no work
// folder's name. An error that names no file is its description.
std::string failureSentence(const Error& e);

}  // namespace os
