#include "platform/gui/Snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

#include "platform/gui/QtWindow.h"

namespace gui {

bool renderToPng(QWidget* widget, const std::string& path) {
  if (!widget) return false;
  if (!widget->isVisible()) widget->show();
  QCoreApplication::processEvents();
  const QPixmap pixmap = widget->grab();
  return !pixmap.isNull() && pixmap.save(qs(path), "PNG");
}

std::string snapshotFolder(const std::string& buildFolder) {
  const QString dir = qs(buildFolder) + QStringLiteral("/snapshots");
  QDir().mkpath(dir);
  return str(dir);
}

}  // namespace gui
