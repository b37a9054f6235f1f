#include "platform/os/WholeFile.h"

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"

namespace os {

void replaceWhole(const std::string& path, std::string_view bytes, const std::string& funcSym) {
  const std::string target = resolve(path);
  const std::string folder = parentDir(target).empty() ? std::string(".") : parentDir(target);
  // What killed writers left here goes first.
  ScratchFolder::sweep(folder, kWorkFolderPrefix);
  ScratchFolder work;
  try {
    work = ScratchFolder(folder, kWorkFolderPrefix, funcSym);
  } catch (Error& e) {
    // The user knows the file, not the work folder: a folder that takes no
    // new entry is told as the file that could not be made there.
    if (e.GENCODE == EG_CREATE) throw openError(path, e.OSCODE, funcSym);
    e.FILENAME = path;
    throw;
  }
  const std::string inside = work.path() + fileName(target);
  try {
    OpenOptions o;
    o.write = o.create = o.truncate = true;
    File f(inside, o, funcSym);
    f.writeAt(bytes.data(), bytes.size(), 0);
    f.sync();
    f.close();
  } catch (Error& e) {
    e.FILENAME = path;
    throw;
  }
  if (!renamePath(inside, target))
    throw Error(EG_WRITE, funcSym, "Error al escribir el fichero", path, lastOsError());
  // Until both folders are synced, a power cut can still undo the rename.
  syncFolder(work.path());
  syncFolder(folder);
}

}  // namespace os
