#pragma once
// File and folder utilities: path pieces, safe and scratch names, queries,
// deletion (directly or to the desktop trash), write protection, copies,
// renames, folders and the open/save dialogs. Failure is the result, never
// an exception. Paths may use "\" or "/" and are found without regard to
// letter case. No symbolic link is followed to delete or change anything.
// On Linux "hidden" and "system" mean nothing; "read-only" is the owner's
// write permission.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Window.h"

// --- folders of the product ------------------------------------------------

// GDIRPROGRAMA := dir (with a final separator), GDIRCOMUN := it + "Comun/",
// GDIRTEMPORAL := it + "tmp/".
void ponDirPrograma(const std::string& dir);
// The product folder's layout was checked: GDIRPROGRAMA is a folder holding
// "Comun", and GDIRTEMPORAL is its "tmp", a real folder (not a link) when
// present. Empty when it holds; otherwise the reason, as the user reads it.
std::string fallaDirTemporal();

// --- paths and names -------------------------------------------------------

// The folder part up to and including the last separator; "" when none.
std::string FILEPATH(std::string_view path);
// The name without folder and drive; without its extension when
// lWithExtension is false.
std::string CNOMFICHERO(std::string_view path, bool lWithExtension);
// The name made safe: trimmed, and each of "/\-()@#|?¿[]{};.,:*+&$·'" and
// the double quote in front of the extension turned into "_".
std::string BIENNOMFICHERO(std::string_view name);
// A name no file holds yet: folder + "T_" + n + "." + extension, n growing
// through the run; an empty extension still leaves the dot ("T_7."). The file
// is not created.
std::string FICHEROTEMPORAL(std::string_view folder, std::string_view extension);

// --- queries ---------------------------------------------------------------

// Size of the one plain file the path (which may hold * and ?) names; -1
// when it names none or several.
std::int64_t TAMFICHERO(std::string_view path);
// True when the owner may not write the file; a missing file is read-only.
bool ESSOLOLECTURA(std::string_view path);

// One file as the directory listing describes it; every property empty when
// the path (wildcards allowed) names no plain file or several.
class DATOSFICHERO {
 public:
  explicit DATOSFICHERO(std::string_view path) { LEE(path); }
  void LEE(std::string_view path);

  Date FECHA;             // date of the last change
  std::int64_t SIZE = 0;  // bytes
  std::string HORA;       // "hh:mm:ss" of the last change
  std::string EXTENSION;  // after the last ".", in capitals
};

// --- deleting and protection -----------------------------------------------

// Deletes a file (a link as itself, never a folder); one retry after
// QUITAATRIBUTOS. False for a missing file.
bool BORRAFICHERO(std::string_view path);
// Deletes every plain file of the folder with that extension ("*": all),
// dot files included; failures are ignored.
void BORRADIREXT(std::string_view folder, std::string_view extension);
// Empties the scratch folder GDIRTEMPORAL. When the product folder's layout
// does not hold (fallaDirTemporal), deletes nothing, shows the reason and
// ends the run.
void BORRATMP();
// Deletes the folder and everything below it, except folders whose name
// begins with "." (which keep the folder itself too); goes on past failures.
void BORRADIRECTORIO(std::string_view folder);
// Sends a file or folder to the desktop trash; true when it went.
bool FERASEWIN(std::string_view path);
// FERASEWIN, with one retry after QUITAATRIBUTOS.
bool BORRAFICHEROWIN(std::string_view path);
// Every file below the folder to the trash (folders whose name begins with
// "." are not walked), then the folder itself; the result is that of the folder.
bool BORRADIRECTORIOWIN(std::string_view folder);
// Gives the owner write permission on a plain file, its set-id and sticky
// bits taken off; a link, a folder or a missing file is left alone.
void QUITAATRIBUTOS(std::string_view path);
// QUITAATRIBUTOS on every plain file below the folder, except inside folders
// whose name begins with ".".
void QUITAPROTECCIONDIR(std::string_view folder);

// --- copying, renaming, folders --------------------------------------------

// Copies a file over the target (a protected target too); true only when the
// copy exists with the source's size.
bool COPIAFICHERO(std::string_view source, std::string_view target);
// Copies the plain files the source names (wildcards allowed, folders never)
// into the target folder, made when missing, replacing files there; true
// when something matched and every copy succeeded.
bool SHCOPY(std::string_view source, std::string_view targetFolder);
// Renames a file or folder; never replaces an existing one (except the same
// file under another letter case). True on success.
bool SHRENAME(std::string_view oldPath, std::string_view newPath);
// Makes the folder: 0 when made, otherwise the system's Windows-style code.
int HAZDIRECTORIO(std::string_view folder);

// --- dialogs ---------------------------------------------------------------

// The open (lSave false) or save dialog, proposing BIENNOMFICHERO of the
// proposed name; the owner is disabled meanwhile and the working folder is
// the same afterwards. The chosen path, or "" when the user cancelled.
std::string CPIDEFICHERO(ui::Window* owner, const std::string& caption, const std::string& folder,
                         const std::vector<ui::FileFilter>& filter, const std::string& proposed,
                         bool lSave);
// CPIDEFICHERO with the filter of DBF tables.
std::string CPIDEFICHERODBF(ui::Window* owner, const std::string& caption, const std::string& folder,
                            const std::string& proposed, bool lSave);
// True when the path does not exist or the user agrees to overwrite it.
bool LSOBREESCRIBIR(ui::Window* owner, std::string_view path);

// --- guarded sections ------------------------------------------------------

// The handler guarded sections install: it leaves the innermost section
// (guarded() in platform/runtime/Error.h) at once with this error, so that
// the section's operation returns false or an empty value.
[[noreturn]] void ERRORHANDLER(const Error& error);
