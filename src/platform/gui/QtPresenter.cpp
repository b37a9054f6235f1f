#include "platform/gui/QtPresenter.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <memory>
#include <vector>

#include "platform/gui/Colours.h"
#include "platform/gui/DataDialog.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/FolderDialog.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"
#include "platform/os/Path.h"
#include "platform/os/File.h"
#include "platform/os/Trash.h"
#include "platform/runtime/Error.h"
#include "platform/ui/FontDialogAnswer.h"
#include "platform/ui/ProgressWindow.h"

namespace gui {
namespace {

// Boxes and dialogs live on the heap behind a guard: when their owner goes
// away while they wait (it deletes its children), nothing is freed twice.
int runBox(QMessageBox::Icon icon, ui::Window* owner, const QString& caption, const std::string& text,
           QMessageBox::StandardButtons buttons) {
  QPointer<QMessageBox> box = new QMessageBox(icon, caption, qtext(text), buttons, widgetOf(owner));
  box->setObjectName(QStringLiteral("messageBox"));
  const int result = box->exec();
  if (!box) return QMessageBox::NoButton;
  delete box.data();
  return result;
}

class QtProcess final : public ui::Process {
 public:
  QtProcess(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList args;
    for (const auto& a : arguments) args << qs(a);
    process_.setProgram(qs(program));
    process_.setArguments(args);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start();
    started_ = process_.waitForStarted();
    if (!started_) error_ = str(process_.errorString());
  }
  ~QtProcess() override {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(1000);
    }
  }
  bool started() const override { return started_; }
  std::string errorText() const override { return error_; }
  bool running() override {
    if (!started_) return false;
    process_.waitForFinished(0);
    return process_.state() != QProcess::NotRunning;
  }
  std::optional<int> exitCode() override {
    if (running() || !started_) return std::nullopt;
    return process_.exitCode();
  }
  std::int64_t processId() const override { return process_.processId(); }
  bool waitForEnd(int msecs) override {
    if (!started_) return true;
    process_.waitForFinished(msecs);
    return process_.state() == QProcess::NotRunning;
  }

 private:
  QProcess process_;
  bool started_ = false;
  std::string error_;
};

}  // namespace

void QtPresenter::error(ui::Window* owner, const std::string& text) {
  runBox(QMessageBox::Critical, owner, QStringLiteral("Error"), text, QMessageBox::Ok);
}

void QtPresenter::information(ui::Window* owner, const std::string& caption, const std::string& text) {
  runBox(QMessageBox::Information, owner, qs(caption), text, QMessageBox::Ok);
}

void QtPresenter::warning(ui::Window* owner, const std::string& caption, const std::string& text) {
  runBox(QMessageBox::Warning, owner, qs(caption), text, QMessageBox::Ok);
}

bool QtPresenter::question(ui::Window* owner, const std::string& caption, const std::string& text) {
  return runBox(QMessageBox::Question, owner, qs(caption), text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

bool QtPresenter::diagnostic(const std::string& text) {
  return runBox(QMessageBox::Question, nullptr, QStringLiteral("Pregunta"), text,
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtPresenter::processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool QtPresenter::openDocument(const std::string& path) {
  const QString p = qs(path);
  // An address (http:, mailto:) goes as it is; anything else is a local file,
  // which must exist.
  const QUrl url(p);
  if (url.scheme().size() > 1 && !url.isLocalFile()) return QDesktopServices::openUrl(url);
  const std::string local = os::resolve(path);
  if (!os::exists(local)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(qs(local)));
}

bool QtPresenter::moveToTrash(const std::string& path) { return moveToDesktopTrash(path); }

bool QtPresenter::copyToTrash(const std::string& path) { return copyToDesktopTrash(path); }

bool QtPresenter::moveHeldToTrash(const os::TrashItem& item) { return moveToDesktopTrash(item); }

bool QtPresenter::copyHeldToTrash(const std::string& path, int fd) {
  // A device that holds no file (-1) leaves the copy to the name.
  return fd < 0 ? copyToDesktopTrash(path) : copyToDesktopTrash(path, fd);
}

// The desktop trash of the running account, kept by the program itself:
// QFile::moveToTrash follows a link put at the trash's own folders, and
// takes the home from $HOME whoever's it is.
bool moveToDesktopTrash(const std::string& path) {
  const std::string local = os::resolve(path);
  if (!os::exists(local)) return false;
  return os::moveToTrash(local);
}

bool moveToDesktopTrash(const os::TrashItem& item) { return os::moveToTrash(item); }

bool copyToDesktopTrash(const std::string& path) {
  // Opened once, without following a link at its name, and copied from
  // that descriptor.
  os::OpenOptions o;
  o.noFollow = true;
  try {
    os::File original(os::resolve(path), o, "PAPELERA");
    return copyToDesktopTrash(path, original.descriptor());
  } catch (const Error&) {
    return false;
  }
}

bool copyToDesktopTrash(const std::string& path, int fd) { return os::copyToTrash(fd, os::resolve(path)); }

std::unique_ptr<ui::Process> QtPresenter::startProcess(const std::string& program,
                                                       const std::vector<std::string>& arguments) {
  return std::make_unique<QtProcess>(program, arguments);
}

std::optional<std::string> QtPresenter::chooseFile(const ui::FileRequest& r) {
  QPointer<QFileDialog> dialog = makeFileDialog(widgetOf(r.owner), r);
  const int result = runModal(dialog.data());
  if (!dialog) return std::nullopt;
  std::optional<std::string> chosen;
  if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
    chosen = str(dialog->selectedFiles().constFirst());
  delete dialog.data();
  return chosen;
}

std::optional<std::string> QtPresenter::chooseFolder(const ui::FolderRequest& r) {
  FolderDialog dialog(widgetOf(r.owner), r.caption, r.title, r.startFolder);
  if (runModal(&dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFolder();
}

std::optional<std::uint32_t> QtPresenter::chooseColour(ui::Window* owner, std::uint32_t initial) {
  const QColor c = QColorDialog::getColor(fromColorRef(initial), widgetOf(owner));
  if (!c.isValid()) return std::nullopt;
  return toColorRef(c);
}

namespace {

// A style of a family as the dialog lists it, with its weight and slant.
ui::FontStyle styleOf(const QString& family, const QString& style) {
  const QFont f = QFontDatabase::font(family, style, 12);
  return {str(style), f.weight(), f.italic()};
}

std::vector<ui::FontStyle> stylesOf(const QString& family) {
  std::vector<ui::FontStyle> styles;
  for (const QString& style : QFontDatabase::styles(family)) styles.push_back(styleOf(family, style));
  return styles;
}

// Follows the dialog's lists of families and styles (its first two lists):
// a style picked by hand becomes what the user means, and a family moved to
// is shown in its style that has that weight and slant, once the dialog
// has put its own choice there. The dialog's own fallback moves the style
// list too, before the family's change reaches here: a change of style
// while the family shown is not the list's is not the user's. False when
// the dialog has no such lists.
bool followStyles(QFontDialog* dialog, ui::FontStyleMeant& meant) {
  const QList<QListView*> lists = dialog->findChildren<QListView*>();
  if (lists.size() < 2) return false;
  QListView* families = lists[0];
  QListView* styles = lists[1];
  struct State {
    QString shown;
    bool placing = false;
  };
  auto state = std::make_shared<State>(State{families->currentIndex().data().toString()});
  QObject::connect(styles->selectionModel(), &QItemSelectionModel::currentChanged, dialog,
                   [families, state, &meant](const QModelIndex& current) {
                     if (state->placing || !current.isValid() ||
                         families->currentIndex().data().toString() != state->shown)
                       return;
                     meant.picked(styleOf(state->shown, current.data().toString()));
                   });
  QObject::connect(families->selectionModel(), &QItemSelectionModel::currentChanged, dialog,
                   [styles, state, &meant](const QModelIndex& current) {
                     if (!current.isValid()) return;
                     state->shown = current.data().toString();
                     const QString style = qs(meant.styleIn(stylesOf(state->shown)));
                     QAbstractItemModel* m = styles->model();
                     const QModelIndex found =
                         m->match(m->index(0, 0), Qt::DisplayRole, style, 1, Qt::MatchExactly).value(0);
                     if (!found.isValid() || found == styles->currentIndex()) return;
                     state->placing = true;
                     styles->setCurrentIndex(found);
                     state->placing = false;
                   });
  return true;
}

}  // namespace

std::optional<ui::FontChoice> QtPresenter::chooseFont(ui::Window* owner, const ui::FontChoice& initial) {
  QFont start;
  if (!initial.face.empty()) {
    start = makeFont(initial.face, initial.points, initial.bold, initial.italic);
  } else if (initial.points > 0) {
    start.setPointSize(initial.points);
    start.setBold(initial.bold);
    start.setItalic(initial.italic);
  }
  // The dialog lists installed families only: an alias ("Times") or a
  // mapped face opens on the family that stands for it. It finds the style
  // by its name, which it words in the program's language ("Negrita")
  // while the families name theirs in their own: it is given the family's
  // own style that shows the weight and slant asked.
  const QString family = QFontInfo(start).family();
  start.setFamily(family);
  const ui::FontListed opened{str(family), ui::styleShowing(stylesOf(family), start.bold(), start.italic())};
  if (!opened.style.empty()) start.setStyleName(qs(opened.style));
  start.setUnderline(initial.underline);
  QPointer<QFontDialog> dialog = new QFontDialog(start, widgetOf(owner));
  dialog->setObjectName(QStringLiteral("fontDialog"));
  // A desktop's own dialog would not keep the weight and slant below.
  dialog->setOption(QFontDialog::DontUseNativeDialog);
  ui::FontStyleMeant meant(initial.bold, initial.italic);
  const bool followed = followStyles(dialog.data(), meant);
  const int result = runModal(dialog.data());
  if (!dialog) return std::nullopt;
  const QFont chosen = dialog->selectedFont();
  delete dialog.data();
  if (result != QDialog::Accepted) return std::nullopt;
  const QFontInfo info(chosen);
  const ui::FontChoice picked{str(chosen.family()), chosen.pointSize() > 0 ? chosen.pointSize() : info.pointSize(),
                              chosen.weight() >= QFont::Bold, chosen.italic(), chosen.underline()};
  const ui::FontListed accepted{str(chosen.family()), str(chosen.styleName())};
  // Without the lists followed, a style other than the one it opened on is
  // taken as picked.
  if (!followed && accepted != opened) meant.picked({accepted.style, chosen.weight(), chosen.italic()});
  return ui::fontAnswer(initial, opened, accepted, picked, meant);
}

ui::ScreenMetrics QtPresenter::screenMetrics() const {
  ui::ScreenMetrics m;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    m.screenWidth = screen->geometry().width();
    m.screenHeight = screen->geometry().height();
    m.workAreaWidth = screen->availableGeometry().width();
    m.workAreaHeight = screen->availableGeometry().height();
  }
  if (QStyle* style = QApplication::style()) {
    m.dialogFrameX = m.dialogFrameY = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Qt's arrows are square: the bar's breadth is also an arrow's height.
    m.vScrollWidth = m.vScrollArrowHeight = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    m.captionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
    m.captionButtonWidth = style->pixelMetric(QStyle::PM_TitleBarButtonSize);
  }
  return m;
}

}  // namespace gui
