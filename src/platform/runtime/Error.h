#pragma once
// The one runtime error type. It carries the fields that error handlers read
// (GENCODE, OSCODE, SEVERITY, ...) so that handlers can tell a sharing violation (OSCODE 32) from a
// missing file (2), re-raise an error with its fields intact, and show a clear
// description. Guarded sections (see guarded()) turn it into a false/empty result.

#include <exception>
#include <string>
#include <utility>

enum GenCode : int {
  EG_NONE = 0,
  EG_ARG = 1,         // argument error: wrong type or value
  EG_BOUND = 2,       // index out of bounds
  EG_SYNTAX = 3,      // expression syntax
  EG_ZERODIV = 5,     // division by zero
  EG_NOFUNC = 13,     // unknown function
  EG_NOVAR = 14,      // unknown name
  EG_CREATE = 20,
  EG_OPEN = 21,
  EG_CLOSE = 22,
  EG_READ = 23,
  EG_WRITE = 24,
  EG_CORRUPTION = 32,  // damaged file
  EG_DATATYPE = 33,
  EG_DATAWIDTH = 34,
  EG_SHARED = 36,      // the file is used by another process
  EG_READONLY = 39,
  EG_UNSUPPORTED = 44,
};

enum Severity : int { ES_WHOCARES = 0, ES_WARNING = 1, ES_ERROR = 2, ES_CATASTROPHIC = 3 };

// Operating-system codes the system relies on (Windows numbering, kept on Linux).
enum OsCode : int {
  OS_NOTFOUND = 2,
  OS_PATHNOTFOUND = 3,
  OS_ACCESSDENIED = 5,
  OS_SHARING = 32,
  OS_NAMETOOLONG = 206,  // a name or a path longer than the file system takes
  // A work folder, or a file in it, found not to be the one the job made:
  // another account that owns the folder around it put something else under
  // its name (the system's "cannot access the file").
  OS_SWAPPED = 1920,
  // A file the job held and meant to keep lost its name meanwhile: another
  // program removed it (the system's "element not found").
  OS_GONE = 1168,
  // Where the program looks for a file of its own it found something that
  // is no file (a FIFO, a socket, a device, a folder): opening it could
  // block, and it is not the program's to remove (the system's "bad file
  // type").
  OS_NOTREGULAR = 222,
  // A symbolic link at a name the program reaches by itself (not one the
  // user gave): it is never followed (the system's "cannot resolve name").
  OS_LINK = 1921,
  // A symbolic link of another account's that leads to what that account
  // does not own: following it would make the job that account's
  // instrument, so it is not followed.
  OS_FOREIGNLINK = 1922,
};

class Error : public std::exception {
 public:
  int GENCODE = EG_NONE;
  int SUBCODE = 0;
  int OSCODE = 0;
  int SEVERITY = ES_ERROR;
  std::string FUNCSYM;     // the operation that failed, e.g. "SEEK"
  std::string FILENAME;    // the file involved, if any
  std::string OPERATION;   // extra context, e.g. a field name
  // Where in its text an expression failed to compile, in characters from 0;
  // -1 for every other error.
  int position = -1;
  bool CANDEFAULT = false;
  bool CANRETRY = false;
  std::string DESCRIPTION;

  Error() = default;
  explicit Error(std::string description, int genCode = EG_ARG)
      : GENCODE(genCode), DESCRIPTION(std::move(description)) {}
  Error(int genCode, std::string funcSym, std::string description, std::string fileName = {},
        int osCode = 0)
      : GENCODE(genCode), OSCODE(osCode), FUNCSYM(std::move(funcSym)),
        FILENAME(std::move(fileName)), DESCRIPTION(std::move(description)) {}

  const char* what() const noexcept override { return DESCRIPTION.c_str(); }

  // Description with file and operation, as an error box shows it.
  std::string fullText() const;
};

// The last error caught by a guarded section, for callers that want to show it.
const Error& lastGuardedError();
void setLastGuardedError(const Error& e);

// A guarded section: runs f; on Error, records it and returns false, so the
// operation that guards a block reports failure instead of passing the error on.
template <class F>
bool guarded(F&& f) {
  try {
    f();
    return true;
  } catch (const Error& e) {
    setLastGuardedError(e);
    return false;
  }
}
