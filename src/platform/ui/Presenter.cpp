/*
 * Gives the rest of the program one place to reach the user interface, whether or not one is
 * installed. Callers go through presenter(), which yields the installed object or else a built-in
 * fallback that writes to the error stream and chooses nothing. The silent progress window and the
 * process that never started are stand-alone null objects, so callers can use the usual interface
 * without testing for null. showHelp builds on the same access point to open a help page or tell
 * the user there is none.
 */
#include "platform/ui/Presenter.h"

#include <iostream>
#include <utility>

#include "platform/os/Path.h"
#include "platform/ui/ProgressWindow.h"

namespace ui {
namespace {

// Discards progress texts and positions and never reports a cancel, so a long task runs through to
// its end. Its one visible effect is enabling the owner again in TERMINAR.
class NullProgress final : public ProgressWindow {
 public:
  explicit NullProgress(Window* owner) : owner_(owner) {}
  void TEXTO(const std::string&) override {}
  void PRINCIPAL(const std::string&) override {}
  void showCancel(bool) override {}
  void PONTOTAL(std::int32_t) override {}
  void hideBar() override {}
  void POSICION(std::int32_t) override {}
  bool LCANCELADO() const override { return false; }
  void TERMINAR() override {
    if (owner_) owner_->ENABLE();
    // Clearing the pointer makes a second call harmless: the owner is enabled once and not touched
    // afterwards. The owner is not owned here and must stay alive until then.
    owner_ = nullptr;
  }

 private:
  Window* owner_;
};

// Answers as a process that has already ended without an exit code, so code that polls or waits
// does not hang; errorText carries the reason.
class NoProcess final : public Process {
 public:
  explicit NoProcess(std::string why) : why_(std::move(why)) {}
  bool started() const override { return false; }
  std::string errorText() const override { return why_; }
  bool running() override { return false; }
  std::optional<int> exitCode() override { return std::nullopt; }
  std::int64_t processId() const override { return 0; }
  // Returns at once whatever the time limit, as there is nothing to wait for.
  bool waitForEnd(int) override { return true; }

 private:
  std::string why_;
};

// Used before the application installs its presenter (tools, early start-up):
// texts go to the error stream, questions are declined, nothing is chosen.
// The diagnostic box lets the run go on: ending a run nobody asked to end
// would be worse than carrying on.
class FallbackPresenter final : public Presenter {
 public:
  void error(Window*, const std::string& text) override { std::cerr << text << '\n'; }
  void information(Window*, const std::string&, const std::string& text) override {
    std::cerr << text << '\n';
  }
  void warning(Window*, const std::string&, const std::string& text) override {
    std::cerr << text << '\n';
  }
  bool question(Window*, const std::string&, const std::string& text) override {
    std::cerr << text << '\n';
    return false;
  }
  bool diagnostic(const std::string& text) override {
    std::cerr << text << '\n';
    return true;
  }
  WarningAnswer warningDialog(Window*, const std::string& text) override {
    std::cerr << text << '\n';
    return {};
  }
  std::unique_ptr<ProgressWindow> openProgress(Window* owner) override {
    return silentProgress(owner);
  }
  void processPendingEvents() override {}
  bool openDocument(const std::string&) override { return false; }
  bool moveToTrash(const std::string&) override { return false; }
  std::unique_ptr<Process> startProcess(const std::string&, const std::vector<std::string>&) override {
    return processNotStarted("no hay interfaz instalada");
  }
  std::optional<std::string> chooseFile(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> chooseFolder(const FolderRequest&) override { return std::nullopt; }
  std::optional<std::uint32_t> chooseColour(Window*, std::uint32_t) override { return std::nullopt; }
  std::optional<FontChoice> chooseFont(Window*, const FontChoice&) override { return std::nullopt; }
};

FallbackPresenter gFallback;
// Not owned: whoever installs a presenter keeps it alive and uninstalls it before destroying it.
Presenter* gInstalled = nullptr;

}  // namespace

std::unique_ptr<ProgressWindow> silentProgress(Window* owner) { return std::make_unique<NullProgress>(owner); }

std::unique_ptr<Process> processNotStarted(std::string why) { return std::make_unique<NoProcess>(std::move(why)); }

// Chosen afresh on each call, so a reference kept across install or uninstall may still point to
// the earlier presenter.
Presenter& presenter() { return gInstalled ? *gInstalled : gFallback; }

// Returns the one replaced, or null if there was none, so that a caller can put it back with
// another install.
Presenter* install(Presenter* p) {
  Presenter* old = gInstalled;
  gInstalled = p;
  return old;
}

void uninstall(Presenter* p) {
  // Acts only if p is still the current one, so a late uninstall of a presenter already replaced
  // leaves its successor in place.
  if (gInstalled == p) gInstalled = nullptr;
}

bool showHelp(Window* owner, const std::string& helpFolder, const std::string& topic) {
  // A topic names a page, never a path: no separators, no way out of the folder.
  const bool plainName = !topic.empty() && topic.find_first_of("/\\") == std::string::npos &&
                         topic != "." && topic != "..";
  if (plainName && !helpFolder.empty()) {
    // For the topic "ventas", ventas.htm is tried before ventas.html; a page that exists but fails
    // to open lets the loop go on to the next extension.
    for (const char* ext : {".htm", ".html"}) {
      const std::string page = os::resolve(os::join(helpFolder, topic + ext));
      if (os::exists(page) && !os::isDirectory(page) && presenter().openDocument(page)) return true;
    }
  }
  // Reached for an unsuitable topic, an empty folder name, no page found or none that opened; the
  // user gets the same message in each case.
  presenter().information(owner, "Información", kNoHelpText);
  return false;
}

}  // namespace ui
