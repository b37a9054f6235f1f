#pragma once
// A presenter for tests: records every message with its kind, caption and
// text, answers questions and choosers from a queue filled by the test, and
// reports a failure on a question it was not given an answer for, on an
// answer of the wrong kind or text, and on answers left over at the end.
// A failure inside a call is recorded, passed to the reporter (GoogleTest's
// ADD_FAILURE in testing/ScriptedUi.h) and thrown as ScriptedFailure, so the
// code under test stops where it went wrong. It also stands in for the
// progress window, whose state and history a test can read.

#include <deque>
#include <functional>
#include <iosfwd>
#include <stdexcept>

#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressWindow.h"

namespace ui {

enum class MessageKind {
  Error,
  Information,
  Warning,
  Question,
  Diagnostic,
  WarningDialog,
  Document,
  Trash,
  Process,
  FileDialog,
  FolderDialog,
  ColourDialog,
  FontDialog,
};
const char* kindName(MessageKind k);

struct Message {
  MessageKind kind;
  std::string caption;
  std::string text;
  Window* owner = nullptr;
  bool operator==(const Message& o) const {
    return kind == o.kind && caption == o.caption && text == o.text;
  }
};
std::ostream& operator<<(std::ostream& os, const Message& m);

class ScriptedFailure : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What the scripted progress window shows now.
struct ProgressState {
  bool open = false;
  std::string text;
  std::string main;
  bool cancelVisible = false;
  bool barVisible = false;
  int percent = 0;
  std::int32_t total = 0;
  bool cancelled = false;
  Window* owner = nullptr;
};

class ScriptedPresenter : public Presenter {
 public:
  ScriptedPresenter() = default;
  ScriptedPresenter(const ScriptedPresenter&) = delete;
  ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;
  ~ScriptedPresenter() override;

  // --- the script. An expected text, when given, must be contained in the
  // text of the box that takes the answer.
  ScriptedPresenter& answerYes(std::string expectedText = {});
  ScriptedPresenter& answerNo(std::string expectedText = {});
  ScriptedPresenter& answerDiagnostic(bool goOn);
  ScriptedPresenter& answerWarning(bool cancelled, bool dontShowAgain);
  ScriptedPresenter& answerFile(std::optional<std::string> path);
  ScriptedPresenter& answerFolder(std::optional<std::string> path);
  ScriptedPresenter& answerColour(std::optional<std::uint32_t> colourRef);
  ScriptedPresenter& answerFont(std::optional<FontChoice> font);
  // Results of the desktop services, which take no queued answer.
  ScriptedPresenter& documentsOpen(bool ok) { documentsOpen_ = ok; return *this; }
  ScriptedPresenter& trashWorks(bool ok) { trashWorks_ = ok; return *this; }
  ScriptedPresenter& processEnds(int exitCode) { exitCode_ = exitCode; return *this; }
  // The measures screenMetrics() reports; the defaults until set.
  ScriptedPresenter& screen(const ScreenMetrics& m) { screen_ = m; return *this; }
  // The user clicks "Cancelar" on the progress window; the click is handled
  // (with its question) at the next processPendingEvents().
  void clickCancel() { cancelClicks_++; }
  // Called by the reporter-less default too: a failure is always recorded.
  void setReporter(std::function<void(const std::string&)> r) { reporter_ = std::move(r); }

  // --- what happened
  const std::vector<Message>& messages() const { return messages_; }
  std::vector<std::string> texts(MessageKind kind) const;
  std::vector<std::string> texts() const;  // every message, in order
  std::size_t count(MessageKind kind) const;
  const std::vector<std::string>& failures() const { return failures_; }
  std::size_t pendingAnswers() const { return answers_.size(); }
  const ProgressState& progress() const { return progress_; }
  // Each change the progress window showed: "abre", "texto X", "principal X",
  // "cancelar visible"/"cancelar oculto", "total N", "sin barra", "N%",
  // "cancelado", "cierra".
  const std::vector<std::string>& progressLog() const { return progressLog_; }
  std::size_t pendingEventPasses() const { return eventPasses_; }
  void clear();
  // Reports every answer still queued (and forgets it); true when none was.
  bool verifyAllAnswered();

  // --- Presenter
  void error(Window* owner, const std::string& text) override;
  void information(Window* owner, const std::string& caption, const std::string& text) override;
  void warning(Window* owner, const std::string& caption, const std::string& text) override;
  bool question(Window* owner, const std::string& caption, const std::string& text) override;
  bool diagnostic(const std::string& text) override;
  WarningAnswer warningDialog(Window* owner, const std::string& text) override;
  std::unique_ptr<ProgressWindow> openProgress(Window* owner) override;
  void processPendingEvents() override;
  bool openDocument(const std::string& path) override;
  bool moveToTrash(const std::string& path) override;
  std::unique_ptr<Process> startProcess(const std::string& program,
                                        const std::vector<std::string>& arguments) override;
  std::optional<std::string> chooseFile(const FileRequest& request) override;
  std::optional<std::string> chooseFolder(const FolderRequest& request) override;
  std::optional<std::uint32_t> chooseColour(Window* owner, std::uint32_t initial) override;
  std::optional<FontChoice> chooseFont(Window* owner, const FontChoice& initial) override;
  ScreenMetrics screenMetrics() const override { return screen_; }

 private:
  struct Answer {
    Answer(MessageKind k, std::string text) : kind(k), expectedText(std::move(text)) {}
    MessageKind kind;
    std::string expectedText;
    bool yes = false;
    WarningAnswer warning;
    std::optional<std::string> path;
    std::optional<std::uint32_t> colour;
    std::optional<FontChoice> font;
  };
  class Progress;
  friend class Progress;

  Answer take(const Message& m);
  void fail(const std::string& why);  // records, reports and throws
  void log(std::string line) { progressLog_.push_back(std::move(line)); }

  std::vector<Message> messages_;
  std::deque<Answer> answers_;
  std::vector<std::string> failures_;
  std::function<void(const std::string&)> reporter_;
  ProgressState progress_;
  std::vector<std::string> progressLog_;
  Progress* openWindow_ = nullptr;
  int cancelClicks_ = 0;
  std::size_t eventPasses_ = 0;
  bool documentsOpen_ = true;
  bool trashWorks_ = true;
  int exitCode_ = 0;
  ScreenMetrics screen_;
};

}  // namespace ui
