/*
 * Formats errors as one line and keeps a single process-wide copy of the last guarded one.
 */
#include "platform/runtime/Error.h"

namespace {
Error gLastGuarded;
}

std::string Error::fullText() const {
  std::string s = DESCRIPTION;
  if (!FUNCSYM.empty()) s += " (" + FUNCSYM + ")";
  if (!FILENAME.empty()) s += ": " + FILENAME;
  if (!OPERATION.empty()) s += " [" + OPERATION + "]";
  if (OSCODE != 0) s += " OS " + std::to_string(OSCODE);
  return s;
}

// The reference shows later errors too: each set overwrites the same object.
const Error& lastGuardedError() { return gLastGuarded; }
void setLastGuardedError(const Error& e) { gLastGuarded = e; }
