/*
 * Writes the bytes to a scratch file obtained from Replacement, closes it, and then lets commit
 * put it in the target's place.
 */
#include "platform/os/WholeFile.h"

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/runtime/Error.h"

namespace os {

void replaceWhole(const std::string& path, std::string_view bytes, const std::string& funcSym) {
  Replacement replacement(path, funcSym);
  const std::string inside = replacement.scratchFile(fileName(replacement.target()));
  try {
    OpenOptions o;
    o.write = o.create = o.truncate = true;
    File f(inside, o, funcSym);
    // Synced by the replacement, before it takes the name.
    f.writeAt(bytes.data(), bytes.size(), 0);
    f.close();
  } catch (Error& e) {
    // Changed through the reference, so the rethrown error names the caller's file, not the
    // scratch.
    e.FILENAME = path;
    throw;
  }
  replacement.commit(inside);
}

}  // namespace os
