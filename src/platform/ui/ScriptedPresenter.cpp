/*
 * Plays the user from a script: dialogs and desktop requests are stored as messages, and those
 * that need a reply then take the next answer from a queue filled beforehand by the answer
 * methods. Answers must therefore be queued in the order the questions come; a wrong kind or text
 * ends in fail, which throws. The progress window writes its state and log into the presenter
 * through a back pointer, and detach cuts that pointer when the presenter dies or another window
 * opens. Scripted cancel clicks wait until processPendingEvents turns them into questions.
 */
#include "platform/ui/ScriptedPresenter.h"

#include <ostream>
#include <sstream>

namespace ui {

const char* kindName(MessageKind k) {
  switch (k) {
    case MessageKind::Error: return "error";
    case MessageKind::Information: return "information";
    case MessageKind::Warning: return "warning";
    case MessageKind::Question: return "question";
    case MessageKind::Diagnostic: return "diagnostic";
    case MessageKind::WarningDialog: return "warning dialog";
    case MessageKind::Document: return "document";
    case MessageKind::Trash: return "trash";
    case MessageKind::Process: return "process";
    case MessageKind::FileDialog: return "file dialog";
    case MessageKind::FolderDialog: return "folder dialog";
    case MessageKind::ColourDialog: return "colour dialog";
    case MessageKind::FontDialog: return "font dialog";
  }
  return "?";
}

// A question captioned "Pregunta" with the text "Sigo" prints as question [Pregunta] "Sigo"; take
// uses this form in its failure texts.
std::ostream& operator<<(std::ostream& os, const Message& m) {
  os << kindName(m.kind);
  if (!m.caption.empty()) os << " [" << m.caption << "]";
  return os << " \"" << m.text << "\"";
}

// --- the scripted progress window ------------------------------------------

class ScriptedPresenter::Progress final : public ProgressWindow {
 public:
  Progress(ScriptedPresenter* p, Window* owner) : p_(p), owner_(owner) {
    p_->progress_ = ProgressState{};
    p_->progress_.open = true;
    p_->progress_.owner = owner;
    p_->openWindow_ = this;
    p_->log("abre");
  }
  ~Progress() override {
    // A window dropped without TERMINAR still goes away.
    if (p_ && p_->openWindow_ == this) {
      p_->openWindow_ = nullptr;
      p_->progress_.open = false;
    }
  }
  void TEXTO(const std::string& text) override {
    if (!p_) return;
    p_->progress_.text = text;
    p_->log("texto " + text);
  }
  void PRINCIPAL(const std::string& text) override {
    if (!p_) return;
    p_->progress_.main = text;
    p_->log("principal " + text);
  }
  void showCancel(bool visible) override {
    if (!p_) return;
    p_->progress_.cancelVisible = visible;
    p_->log(visible ? "cancelar visible" : "cancelar oculto");
  }
  void PONTOTAL(std::int32_t nTotal) override {
    counter_.setTotal(nTotal);
    if (!p_) return;
    p_->progress_.total = nTotal;
    p_->progress_.barVisible = true;
    p_->progress_.percent = 0;
    p_->log("total " + std::to_string(nTotal));
    // Logged here because the counter reports only values above the one shown, so POSICION never
    // yields 0.
    p_->log("0%");
  }
  void hideBar() override {
    if (!p_) return;
    p_->progress_.barVisible = false;
    p_->log("sin barra");
  }
  void POSICION(std::int32_t nPos) override {
    // The counter decides what is worth logging: after PONTOTAL(200), POSICION(50) logs "25%" and
    // a second POSICION(50) logs nothing.
    const auto shown = counter_.position(nPos);
    if (!shown || !p_) return;
    p_->progress_.percent = *shown;
    p_->log(std::to_string(*shown) + "%");
  }
  bool LCANCELADO() const override { return cancelled_; }
  void TERMINAR() override {
    // The owner gets its input back even after detach, since this does not depend on p_. Clearing
    // owner_ makes a second TERMINAR do nothing.
    if (owner_) owner_->ENABLE();
    owner_ = nullptr;
    if (p_ && p_->openWindow_ == this) {
      p_->openWindow_ = nullptr;
      p_->progress_.open = false;
      p_->log("cierra");
    }
  }
  // The handler of a click on "Cancelar".
  void CANCELAR() {
    // The question goes through the script like any other, so each click needs its own queued
    // answerYes or answerNo. p_ needs no check because processPendingEvents reaches only the
    // current window, not a detached one.
    if (!p_->question(this_window(), "Pregunta", kInterruptQuestion)) return;
    cancelled_ = true;
    p_->progress_.cancelled = true;
    p_->log("cancelado");
  }
  void detach() { p_ = nullptr; }

 private:
  // The progress window owns the question; it has no ui::Window of its own
  // here, so the box records its owner as the window's owner.
  Window* this_window() const { return owner_; }

  ScriptedPresenter* p_;
  Window* owner_;
  ProgressCounter counter_;
  bool cancelled_ = false;
};

// --- the script ---------------------------------------------------------------

ScriptedPresenter::~ScriptedPresenter() {
  // The caller owns the progress window and may keep it longer than the presenter; without this
  // its later calls would write through a dangling pointer.
  if (openWindow_) openWindow_->detach();
  // Only a reporter can still pass on leftover answers here, as failures_ dies with the object.
  if (!answers_.empty() && reporter_) verifyAllAnswered();
}

ScriptedPresenter& ScriptedPresenter::answerYes(std::string expectedText) {
  Answer a{MessageKind::Question, std::move(expectedText)};
  a.yes = true;
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedPresenter& ScriptedPresenter::answerNo(std::string expectedText) {
  answers_.push_back(Answer{MessageKind::Question, std::move(expectedText)});
  return *this;
}

ScriptedPresenter& ScriptedPresenter::answerDiagnostic(bool goOn) {
  Answer a{MessageKind::Diagnostic, {}};
  a.yes = goOn;
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedPresenter& ScriptedPresenter::answerWarning(bool cancelled, bool dontShowAgain) {
  Answer a{MessageKind::WarningDialog, {}};
  a.warning = {cancelled, dontShowAgain};
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedPresenter& ScriptedPresenter::answerFile(std::optional<std::string> path) {
  Answer a{MessageKind::FileDialog, {}};
  a.path = std::move(path);
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedPresenter& ScriptedPresenter::answerFolder(std::optional<std::string> path) {
  Answer a{MessageKind::FolderDialog, {}};
  a.path = std::move(path);
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedPresenter& ScriptedPresenter::answerColour(std::optional<std::uint32_t> colourRef) {
  Answer a{MessageKind::ColourDialog, {}};
  a.colour = colourRef;
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedPresenter& ScriptedPresenter::answerFont(std::optional<FontChoice> font) {
  Answer a{MessageKind::FontDialog, {}};
  a.font = std::move(font);
  answers_.push_back(std::move(a));
  return *this;
}

std::vector<std::string> ScriptedPresenter::texts(MessageKind kind) const {
  std::vector<std::string> out;
  for (const auto& m : messages_)
    if (m.kind == kind) out.push_back(m.text);
  return out;
}

std::vector<std::string> ScriptedPresenter::texts() const {
  std::vector<std::string> out;
  for (const auto& m : messages_) out.push_back(m.text);
  return out;
}

std::size_t ScriptedPresenter::count(MessageKind kind) const {
  std::size_t n = 0;
  for (const auto& m : messages_) n += m.kind == kind;
  return n;
}

// Forgets what was recorded but keeps the answers still queued, the waiting cancel clicks and the
// progress state, so it can be called between two steps of a test.
void ScriptedPresenter::clear() {
  messages_.clear();
  progressLog_.clear();
  failures_.clear();
  eventPasses_ = 0;
}

bool ScriptedPresenter::verifyAllAnswered() {
  const bool none = answers_.empty();
  for (const auto& a : answers_) {
    std::string why = std::string("an answer for a ") + kindName(a.kind) + " was never asked for";
    if (!a.expectedText.empty()) why += " (\"" + a.expectedText + "\")";
    failures_.push_back(why);
    if (reporter_) reporter_(why);
  }
  // Emptying the queue keeps the destructor from reporting the same answers again.
  answers_.clear();
  return none;
}

void ScriptedPresenter::fail(const std::string& why) {
  failures_.push_back(why);
  if (reporter_) reporter_(why);
  // take relies on this throw: with an empty queue it must not go on to answers_.front().
  throw ScriptedFailure(why);
}

ScriptedPresenter::Answer ScriptedPresenter::take(const Message& m) {
  std::ostringstream shown;
  shown << m;
  if (answers_.empty()) fail("unexpected " + shown.str() + ": no answer was scripted");
  // The answer leaves the queue before it is checked, so a mismatch uses it up and the next
  // question meets the answer after it.
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  if (a.kind != m.kind)
    fail("unexpected " + shown.str() + ": the next answer is for a " + kindName(a.kind));
  // The expected text need only be a part of the message: "proceso" fits kInterruptQuestion, and
  // an empty one fits every text.
  if (!a.expectedText.empty() && m.text.find(a.expectedText) == std::string::npos)
    fail("unexpected " + shown.str() + ": the answer expected \"" + a.expectedText + "\"");
  return a;
}

// --- Presenter ------------------------------------------------------------------

void ScriptedPresenter::error(Window* owner, const std::string& text) {
  messages_.push_back({MessageKind::Error, "", text, owner});
}

void ScriptedPresenter::information(Window* owner, const std::string& caption, const std::string& text) {
  messages_.push_back({MessageKind::Information, caption, text, owner});
}

void ScriptedPresenter::warning(Window* owner, const std::string& caption, const std::string& text) {
  messages_.push_back({MessageKind::Warning, caption, text, owner});
}

bool ScriptedPresenter::question(Window* owner, const std::string& caption, const std::string& text) {
  messages_.push_back({MessageKind::Question, caption, text, owner});
  // The message is stored before the answer is taken, so an unexpected question is still in
  // messages_ when take throws.
  return take(messages_.back()).yes;
}

bool ScriptedPresenter::diagnostic(const std::string& text) {
  messages_.push_back({MessageKind::Diagnostic, "Pregunta", text, nullptr});
  return take(messages_.back()).yes;
}

WarningAnswer ScriptedPresenter::warningDialog(Window* owner, const std::string& text) {
  messages_.push_back({MessageKind::WarningDialog, "Advertencia", text, owner});
  return take(messages_.back()).warning;
}

std::unique_ptr<ProgressWindow> ScriptedPresenter::openProgress(Window* owner) {
  // The window being replaced stays with its owner but stops recording, so it cannot overwrite the
  // state of the new one.
  if (openWindow_) openWindow_->detach();
  return std::make_unique<Progress>(this, owner);
}

void ScriptedPresenter::processPendingEvents() {
  eventPasses_++;
  while (cancelClicks_ > 0) {
    // Counted down before the handler runs, because a question without a fitting answer throws and
    // the click would otherwise be asked again on the next pass. Clicks with no window open are
    // used up without effect.
    cancelClicks_--;
    if (openWindow_) openWindow_->CANCELAR();
  }
}

bool ScriptedPresenter::openDocument(const std::string& path) {
  messages_.push_back({MessageKind::Document, "", path, nullptr});
  return documentsOpen_;
}

bool ScriptedPresenter::moveToTrash(const std::string& path) {
  messages_.push_back({MessageKind::Trash, "", path, nullptr});
  return trashWorks_;
}

namespace {
// A program that had already ended when it was started: it is never running, waitForEnd returns at
// once and the exit code is the scripted one.
class EndedProcess final : public Process {
 public:
  explicit EndedProcess(int code) : code_(code) {}
  bool started() const override { return true; }
  std::string errorText() const override { return {}; }
  bool running() override { return false; }
  std::optional<int> exitCode() override { return code_; }
  std::int64_t processId() const override { return 1; }
  bool waitForEnd(int) override { return true; }

 private:
  int code_;
};
}  // namespace

std::unique_ptr<Process> ScriptedPresenter::startProcess(const std::string& program,
                                                         const std::vector<std::string>& arguments) {
  // Joined by blanks without quotes: program "p" with arguments "a b" and "c" is recorded as "p a
  // b c".
  std::string line = program;
  for (const auto& a : arguments) line += " " + a;
  messages_.push_back({MessageKind::Process, "", line, nullptr});
  return std::make_unique<EndedProcess>(exitCode_);
}

std::optional<std::string> ScriptedPresenter::chooseFile(const FileRequest& r) {
  // Folder "/tmp" and name "a.pdf" are recorded as "/tmp|a.pdf"; without a folder the text is just
  // "a.pdf".
  messages_.push_back({MessageKind::FileDialog, r.caption,
                       r.folder.empty() ? r.proposedName : r.folder + "|" + r.proposedName, r.owner});
  return take(messages_.back()).path;
}

std::optional<std::string> ScriptedPresenter::chooseFolder(const FolderRequest& r) {
  messages_.push_back({MessageKind::FolderDialog, r.caption, r.title, r.owner});
  return take(messages_.back()).path;
}

std::optional<std::uint32_t> ScriptedPresenter::chooseColour(Window* owner, std::uint32_t initial) {
  // The initial colour is recorded in decimal: pure red gives "255".
  messages_.push_back({MessageKind::ColourDialog, "", std::to_string(initial), owner});
  return take(messages_.back()).colour;
}

std::optional<FontChoice> ScriptedPresenter::chooseFont(Window* owner, const FontChoice& initial) {
  // Of the initial font only the face is recorded, not its size or style.
  messages_.push_back({MessageKind::FontDialog, "", initial.face, owner});
  return take(messages_.back()).font;
}

}  // namespace ui
