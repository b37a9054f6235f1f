#pragma once
// The one road from Qt-free code to the user and the desktop: message boxes,
// the warning dialog, the progress window, and the desktop services (open a
// document, trash, processes, help, file/folder/colour/font choosers).
// The application installs one implementation at start (the Qt one); tests
// install a scripted one. presenter() never returns null: with nothing
// installed it answers with a silent fallback that declines every question.
// Single GUI thread; the installed object is not owned by this module.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/Trash.h"
#include "platform/ui/Window.h"

namespace ui {

// An answer of the warning dialog: "cancelled" is true unless the user chose
// to continue; "dontShowAgain" is the state of its check box.
struct WarningAnswer {
  bool cancelled = true;
  bool dontShowAgain = false;
  bool operator==(const WarningAnswer&) const = default;
};

// One mask with its description, for example {"*.dbf", "Fichero de datos"}.
struct FileFilter {
  std::string mask;
  std::string description;
};

struct FileRequest {
  Window* owner = nullptr;
  std::string caption;
  std::string folder;        // initial folder; may be empty
  std::string proposedName;  // may be empty
  std::vector<FileFilter> filters;
  bool save = false;         // save dialog, else open dialog
};

struct FolderRequest {
  Window* owner = nullptr;
  std::string caption;  // window caption
  std::string title;    // the text above the folder tree; may hold two lines
  std::string startFolder;
};

struct FontChoice {
  std::string face;
  int points = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontChoice&) const = default;
};

// A started program. A failed start gives an object whose started() is
// false and whose errorText() says why. Destroying the object ends a program
// that still runs: its owner decides how long it may live.
class Process {
 public:
  virtual ~Process() = default;
  virtual bool started() const = 0;
  virtual std::string errorText() const = 0;
  virtual bool running() = 0;
  // The exit status once the program ended; nothing while it runs or when it
  // never started.
  virtual std::optional<int> exitCode() = 0;
  virtual std::int64_t processId() const = 0;
  // Waits at most msecs (-1: no limit) for the end; true when it ended.
  virtual bool waitForEnd(int msecs) = 0;
};

class ProgressWindow;

// The desktop's measures in pixels, as windows and grids size themselves by
// them. The defaults are the fixed measures of a presenter that has no
// screen (the fallback, tests).
struct ScreenMetrics {
  int screenWidth = 1024;
  int screenHeight = 768;
  int workAreaWidth = 1024;   // the screen less the desktop's panels
  int workAreaHeight = 740;
  int dialogFrameX = 3;       // a dialog's frame, each side
  int dialogFrameY = 3;
  int vScrollWidth = 16;      // a vertical scroll bar
  int vScrollArrowHeight = 16;
  int captionHeight = 18;     // a window's caption
  int captionButtonWidth = 18;
  bool operator==(const ScreenMetrics&) const = default;
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // --- message boxes; each returns when the user closed the box.
  virtual void error(Window* owner, const std::string& text) = 0;
  virtual void information(Window* owner, const std::string& caption, const std::string& text) = 0;
  virtual void warning(Window* owner, const std::string& caption, const std::string& text) = 0;
  // Yes and no buttons, question icon; true only on "yes" (a box closed any
  // other way is "no").
  virtual bool question(Window* owner, const std::string& caption, const std::string& text) = 0;
  // The diagnostic box: a question without owner; false means the caller
  // must end the run.
  virtual bool diagnostic(const std::string& text) = 0;
  // The modal warning with "Si, cancelar", "Continuar" and "No volver a
  // mostrar esta advertencia".
  virtual WarningAnswer warningDialog(Window* owner, const std::string& text) = 0;

  // --- the progress window; the caller owns the result and closes it.
  virtual std::unique_ptr<ProgressWindow> openProgress(Window* owner) = 0;
  // Dispatches every event already waiting and returns; never blocks.
  virtual void processPendingEvents() = 0;

  // --- desktop services
  // Opens a file or address with the desktop's default application.
  virtual bool openDocument(const std::string& path) = 0;
  virtual bool moveToTrash(const std::string& path) = 0;
  // A copy of the file goes to the desktop trash, as if the file itself had
  // been sent there from its folder; the file stays where it is (a file
  // about to be replaced in one step). A presenter that records what would
  // go to the trash needs only moveToTrash, which this one asks by
  // default; one that moves real files overrides this too.
  virtual bool copyToTrash(const std::string& path) { return moveToTrash(path); }
  // The same for what a job holds (os/Trash.h): an entry of a folder held,
  // proven before it is moved; the copy of the file `fd` holds, never read
  // again by its name `path`. A presenter that records what would go to
  // the trash records the path the user knows; one that moves real files
  // overrides these, and never acts by that path.
  virtual bool moveHeldToTrash(const os::TrashItem& item) { return moveToTrash(item.shown); }
  virtual bool copyHeldToTrash(const std::string& path, int fd) {
    (void)fd;
    return copyToTrash(path);
  }
  // program is run directly with these arguments, never through a shell.
  virtual std::unique_ptr<Process> startProcess(const std::string& program,
                                                const std::vector<std::string>& arguments) = 0;
  virtual std::optional<std::string> chooseFile(const FileRequest& request) = 0;
  virtual std::optional<std::string> chooseFolder(const FolderRequest& request) = 0;
  // Colours are Windows colour references (R + 256 G + 65536 B).
  virtual std::optional<std::uint32_t> chooseColour(Window* owner, std::uint32_t initial) = 0;
  // The dialog opens on the initial choice; an empty face is the desktop's
  // own, at the initial points when given.
  virtual std::optional<FontChoice> chooseFont(Window* owner, const FontChoice& initial) = 0;

  // --- the screen
  virtual ScreenMetrics screenMetrics() const { return {}; }
};

// For presenters with no screen: a progress window that shows nothing and
// gives owner (may be null) back its input when it ends, and a program that
// never starts, whose errorText() is why.
std::unique_ptr<ProgressWindow> silentProgress(Window* owner);
std::unique_ptr<Process> processNotStarted(std::string why);

// The installed presenter, or the silent fallback.
Presenter& presenter();
// Installs p (not owned) and returns the one it replaces (may be null).
Presenter* install(Presenter* p);
// Uninstalls p when it is the one installed.
void uninstall(Presenter* p);

// The text of the information box shown when a topic has no help.
inline constexpr const char* kNoHelpText = "No hay ayuda disponible para esta pantalla";

// Opens the local help page of a topic (topic + ".htm" or ".html" in
// helpFolder, found without regard to letter case) with the desktop's
// default application; without one, tells the user there is no help.
// Nothing is run by a bare program name. Returns true when a page opened.
bool showHelp(Window* owner, const std::string& helpFolder, const std::string& topic);

}  // namespace ui
