/*
 * Lets the user pick a folder from a tree that is read from disk one level at a time, or make a
 * new one in it. Items carry their full path and a mark telling whether their children were read;
 * expanding a branch and walking down to a path both go through the same reader, which does
 * nothing on a marked item. The selection decides which buttons are enabled and which folder is
 * answered. Making a folder clears the parent's mark, so that selecting the new path reads that
 * level again.
 */
#include "platform/gui/FolderDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gui/DataDialog.h"
#include "platform/gui/DialogResource.h"
#include "platform/gui/QtWindow.h"
#include "platform/os/Tree.h"
#include "platform/ui/FolderName.h"
#include "platform/ui/Presenter.h"

namespace fs = std::filesystem;

namespace gui {

namespace {

constexpr int kPathRole = Qt::UserRole;
// True once the item's children were read; setting it back to false makes the next fill() read the
// disk again.
constexpr int kFilledRole = Qt::UserRole + 1;

// The edit has the lowest id so that it comes first in the tab order, although its label stands
// above it.
DialogResource dlgNewFolder() {
  DialogResource r;
  r.name = "dlgNewFolder";
  r.caption = "Nueva carpeta";
  r.width = 182;
  r.height = 53;
  r.controls = {
      {100, ControlKind::Edit, "SLENEWFOLDER", "", 6, 18, 167, 12},
      {101, ControlKind::PushButton, "PBOK", "Aceptar", 33, 36, 53, 15, DefaultButton},
      {102, ControlKind::PushButton, "PBCANCEL", "Cancelar", 93, 36, 53, 15},
      {103, ControlKind::FixedText, "FTTEXT", "Nombre de la carpeta :", 6, 6, 167, 11},
  };
  return r;
}

// The item has no owner until the caller adds it to the tree or to a parent item.
QTreeWidgetItem* newItem(const std::string& name, const std::string& path) {
  auto* item = new QTreeWidgetItem(QStringList(qs(name)));
  item->setData(0, kPathRole, qs(path));
  item->setData(0, kFilledRole, false);
  // Shown as openable until read; an empty folder loses the mark then.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

}  // namespace

// The operation keys must equal the button names in dlgNewFolder(), or buildDialog throws. The
// name is not checked here: newFolder() does that after the dialog closes.
NewFolderDialog::NewFolderDialog(QWidget* parent) : QDialog(parent) {
  const BuiltDialog built =
      buildDialog(this, dlgNewFolder(), {{"PBOK", [this] { accept(); }}, {"PBCANCEL", [this] { reject(); }}});
  edit_ = built.get<QLineEdit>("SLENEWFOLDER");
  edit_->setMaxLength(255);
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

std::string NewFolderDialog::FOLDERNAME() const { return str(edit_->text()); }

FolderDialog::FolderDialog(QWidget* parent, const std::string& caption, const std::string& title,
                           const std::string& start)
    : QDialog(parent) {
  setObjectName(QStringLiteral("folderDialog"));
  setWindowTitle(qtext(caption));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  title_ = new QLabel(qtext(title), this);
  title_->setObjectName(QStringLiteral("title"));
  title_->setWordWrap(true);
  title_->setFixedHeight(30);  // two lines fit, whatever the title's length
  title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(title_);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("tree"));
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  layout->addWidget(tree_, 1);
  auto* buttons = new QHBoxLayout;
  newFolder_ = new QPushButton(QStringLiteral("Nueva carpeta"), this);
  newFolder_->setObjectName(QStringLiteral("newFolder"));
  newFolder_->setEnabled(false);
  // Without this the button would become the default while focused, and Enter would press it
  // instead of "Aceptar".
  newFolder_->setAutoDefault(false);
  ok_ = new QPushButton(QStringLiteral("Aceptar"), this);
  ok_->setObjectName(QStringLiteral("ok"));
  ok_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  buttons->addWidget(newFolder_);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(380, 420);

  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { fill(i); });
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  connect(newFolder_, &QPushButton::clicked, this, [this] { newFolder(); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (selectedFolder()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  tree_->addTopLevelItem(newItem("/", "/"));
  if (!start.empty()) select(start);
  // Needed even after select(): with an empty or unknown start no selection signal comes, and
  // "Aceptar" would stay enabled with nothing chosen.
  selectionChanged();
}

// Reads one level of subfolders into item, once. A folder that cannot be opened gets no children
// and loses its mark.
void FolderDialog::fill(QTreeWidgetItem* item) {
  if (item->data(0, kFilledRole).toBool()) return;
  item->setData(0, kFilledRole, true);
  const std::string path = str(item->data(0, kPathRole).toString());
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code ed;
    // A separate error code, because one left in ec would end the loop: an entry that cannot be
    // examined is just skipped. Links to folders count as folders.
    if (it->is_directory(ed)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  for (const auto& n : names) item->addChild(newItem(n, (fs::path(path) / n).string()));
  item->setChildIndicatorPolicy(names.empty() ? QTreeWidgetItem::DontShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Walks from the root by name, filling each level on the way, and answers null when a part is not
// found. "/home/ana/../luis/" is first normalised to "/home/luis/", whose parts are "home", "luis"
// and an empty one for the final separator, which is skipped. "/" has no parts and gives the root
// item.
QTreeWidgetItem* FolderDialog::itemFor(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec).lexically_normal();
  if (ec) return nullptr;
  QTreeWidgetItem* item = tree_->topLevelItem(0);
  for (const auto& part : p.relative_path()) {
    const std::string name = part.string();
    if (name.empty()) continue;
    fill(item);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < item->childCount() && !next; ++i)
      if (str(item->child(i)->text(0)) == name) next = item->child(i);
    if (!next) return nullptr;
    item = next;
  }
  return item;
}

bool FolderDialog::select(const std::string& path) {
  QTreeWidgetItem* item = itemFor(path);
  if (!item) return false;
  // Only the ancestors are opened. itemFor() has already filled them, so the expansion signal
  // reads nothing more.
  for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
  tree_->setCurrentItem(item);
  tree_->scrollToItem(item);
  return true;
}

std::optional<std::string> FolderDialog::selectedFolder() const {
  QTreeWidgetItem* item = tree_->currentItem();
  // The current item can be unselected, so being current is not enough to count as chosen.
  if (!item || !item->isSelected()) return std::nullopt;
  return ui::withoutTrailingSeparator(str(item->data(0, kPathRole).toString()));
}

void FolderDialog::selectionChanged() {
  const bool onFolder = selectedFolder().has_value();
  newFolder_->setEnabled(onFolder);
  ok_->setEnabled(onFolder);
}

void FolderDialog::newFolder() {
  const std::optional<std::string> under = selectedFolder();
  // The method is public and can be called while its button is disabled.
  if (!under) return;
  NewFolderDialog ask(this);
  const int answer = runModal(&ask);
  // Done before the answer is looked at, so the focus returns to the button after a cancel too.
  newFolder_->setFocus();
  if (answer != QDialog::Accepted) return;
  const std::string name = ask.FOLDERNAME();
  WidgetWindow me(this);
  if (!ui::isValidFolderName(name)) {
    ui::presenter().error(&me, ui::kInvalidFolderName);
    return;
  }
  const fs::path made = fs::path(*under) / name;
  // Zero means success; another value is an error number, turned into the system's text.
  if (const int err = os::makeFolder(made.string())) {
    ui::presenter().error(&me, std::generic_category().message(err));
    return;
  }
  // The parent is read again so the new folder shows in its place.
  QTreeWidgetItem* parent = itemFor(*under);
  // Old children must go before the mark is cleared, or the next fill() would add every folder a
  // second time. The select() below does that fill through itemFor().
  if (parent) {
    qDeleteAll(parent->takeChildren());
    parent->setData(0, kFilledRole, false);
  }
  select(made.string());
}

}  // namespace gui
