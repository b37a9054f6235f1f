/*
 * Grabs a widget into a pixmap, encodes it as PNG in memory and hands the bytes to the file layer,
 * with each refusal told as a text that renderToPng reduces to true or false.
 */
#include "platform/gui/Snapshot.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QPixmap>
#include <string_view>

#include "platform/dbf/TableNames.h"
#include "platform/gui/QtWindow.h"
#include "platform/os/FailureCause.h"
#include "platform/os/Tree.h"
#include "platform/os/WholeFile.h"
#include "platform/runtime/Error.h"

namespace gui {

bool renderToPng(QWidget* widget, const std::string& path) { return savePng(widget, path).empty(); }

std::string savePng(QWidget* widget, const std::string& path) {
  if (!widget) return "no hay ventana que guardar";
  if (!widget->isVisible()) widget->show();
  // Runs the events that showing has queued, so layout is settled before the grab; other pending
  // events run too.
  QCoreApplication::processEvents();
  const QPixmap pixmap = widget->grab();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (pixmap.isNull() || !buffer.open(QIODevice::WriteOnly) || !pixmap.save(&buffer, "PNG"))
    return "no se ha podido dibujar la ventana";
  buffer.close();
  if (std::string causa = os::unwritableTarget(path); !causa.empty()) return causa;
  if (std::string causa = dbf::reservedOutputCause(path); !causa.empty()) return causa;
  if (std::string causa = dbf::tableFileCause(path); !causa.empty()) return causa;
  try {
    // The length is passed because PNG data holds zero bytes.
    os::replaceWhole(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), "CAPTURA");
  } catch (const Error& e) {
    return os::failureCause(e.OSCODE, path);
  }
  return {};
}

std::string snapshotFolder(const std::string& buildFolder) {
  // "." gives "./snapshots", without a closing separator: snapshotPath adds its own.
  const std::string dir = buildFolder + "/snapshots";
  os::makeFolders(dir);
  return dir;
}

}  // namespace gui
