#include "platform/gui/FileDialog.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "platform/gui/QtWindow.h"

namespace gui {

namespace {

// QFileSystemModel's columns.
enum Column { kName = 0, kSize = 1, kType = 2, kModified = 3 };

// Qt writes sizes and dates in the machine's locale, which a program cannot
// change once started, and calls a folder "Folder" (its Spanish texts miss
// that one): the detail view reads these columns through here.
class SpanishColumns final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == kName) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case kSize:
        return files->isDir(source) ? QString() : locale_.formattedDataSize(files->size(source));
      case kType:
        if (files->isDir(source)) return QStringLiteral("Carpeta");
        break;
      case kModified: {
        const QDateTime when = files->lastModified(source);
        return when.isValid() ? locale_.toString(when, QLocale::ShortFormat) : QString();
      }
      default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  const QLocale locale_ = spanishLocale();
};

QString filterText(const std::vector<ui::FileFilter>& filters) {
  QStringList parts;
  for (const auto& f : filters) parts << qs(f.description) + QStringLiteral(" (") + qs(f.mask) + QStringLiteral(")");
  return parts.join(QStringLiteral(";;"));
}

// Each column at least as wide as its heading, with room for the sort
// arrow, which a click on the heading puts beside it.
void widenColumns(QHeaderView* header) {
  const int arrow = header->sizeHint().height() + header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int c : {kSize, kType, kModified}) {
    if (header->isSectionHidden(c)) continue;
    int needed = header->sectionSizeHint(c);
    if (header->sortIndicatorSection() != c) needed += arrow;
    if (header->sectionSize(c) < needed) header->resizeSection(c, needed);
  }
}

// The dialog as wide as the detail view's columns, within the screen, so
// that no heading hides behind the view's edge. Measured when the dialog
// first shows, laid out but not yet on the screen, and again once a
// folder's rows are in: a file's type ("documento Xbase") is wider than its
// heading, and its column widens to the widest type the view shows.
class FitColumns final : public QObject {
 public:
  FitColumns(QFileDialog* dialog, QTreeView* tree, QFileSystemModel* files)
      : QObject(dialog), dialog_(dialog), tree_(tree) {
    dialog->installEventFilter(this);
    // The detail view may come after the rows, chosen by hand.
    tree->installEventFilter(this);
    // The rows come from a reader beside the window; the view sorts them a
    // moment after the signal.
    if (files) connect(files, &QFileSystemModel::directoryLoaded, this, [this] { fitTypesSoon(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (watched == dialog_) {
      fit();
      dialog_->removeEventFilter(this);
    } else if (watched == tree_) {
      fitTypesSoon();
    }
    return false;
  }

 private:
  void fitTypesSoon() {
    QTimer::singleShot(0, this, [this] { fitTypes(); });
  }

  void fitTypes() {
    QHeaderView* header = tree_->header();
    if (!tree_->isVisible() || header->isSectionHidden(kType)) return;
    // The tree's own measure (the rows in view), public through its base.
    const int needed = static_cast<const QAbstractItemView*>(tree_)->sizeHintForColumn(kType);
    if (header->sectionSize(kType) >= needed) return;
    header->resizeSection(kType, needed);
    fit();
  }

  void fit() {
    if (!tree_->isVisible()) return;
    // Room for the scroll bar that a longer folder brings.
    const int bar = tree_->verticalScrollBar()->isVisible()
                        ? 0
                        : tree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree_);
    const int missing = tree_->header()->length() + bar - tree_->viewport()->width();
    if (missing <= 0) return;
    int width = dialog_->width() + missing;
    if (const QScreen* screen = dialog_->screen()) width = std::min(width, screen->availableGeometry().width());
    dialog_->resize(width, dialog_->height());
  }

  QFileDialog* dialog_;
  QTreeView* tree_;
};

}  // namespace

QLocale spanishLocale() { return QLocale(QLocale::Spanish, QLocale::Spain); }

QFileDialog* makeFileDialog(QWidget* parent, const ui::FileRequest& r) {
  auto* dialog = new QFileDialog(parent, qs(r.caption), qs(r.folder), filterText(r.filters));
  dialog->setObjectName(QStringLiteral("fileDialog"));
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setLocale(spanishLocale());
  dialog->setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The open dialog also takes a name that does not exist yet.
  dialog->setFileMode(QFileDialog::AnyFile);
  // Overwriting is asked by the caller with its own question.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    // A new model resets the columns: the widths the user left last time
    // are put back.
    const QByteArray widths = tree->header()->saveState();
    dialog->setProxyModel(new SpanishColumns(dialog));
    tree->header()->restoreState(widths);
    widenColumns(tree->header());
    new FitColumns(dialog, tree, qobject_cast<QFileSystemModel*>(dialog->proxyModel()->sourceModel()));
  }
  if (!r.proposedName.empty()) dialog->selectFile(qs(r.proposedName));
  return dialog;
}

}  // namespace gui
