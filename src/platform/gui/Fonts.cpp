#include "platform/gui/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>

#include "platform/runtime/Text.h"

namespace gui {
namespace {

enum class Family { Sans, Mono, Other };

Family familyOf(const std::string& face) {
  const std::string f = Upper(AllTrim(face));
  if (f == "MS SANS SERIF" || f == "MS SHELL DLG" || f == "MS SHELL DLG 2" ||
      f == "MICROSOFT SANS SERIF" || f == "ARIAL")
    return Family::Sans;
  if (f == "COURIER" || f == "COURIER NEW") return Family::Mono;
  return Family::Other;
}

// The desktop's "monospace" need not be fixed-pitch (with the Noto fonts
// it may be "Noto Sans Mono", which fontconfig counts as proportional), and
// columns laid out for Courier would not line up: ask for a face that is.
// Faces metric-compatible with Courier first.
QString fixedPitchFace() {
  const QStringList preferred{QStringLiteral("Liberation Mono"), QStringLiteral("Nimbus Mono PS"),
                              QStringLiteral("Cousine")};
  const QStringList families = QFontDatabase::families();
  auto fixed = [&](const QString& f) { return families.contains(f) && QFontDatabase::isFixedPitch(f); };
  for (const QString& f : preferred)
    if (fixed(f)) return f;
  QFont asked(QStringLiteral("Monospace"));
  asked.setStyleHint(QFont::TypeWriter);
  const QString desktops = QFontInfo(asked).family();
  if (fixed(desktops)) return desktops;
  if (fixed(QStringLiteral("DejaVu Sans Mono"))) return QStringLiteral("DejaVu Sans Mono");
  for (const QString& f : families)
    if (QFontDatabase::isFixedPitch(f)) return f;
  return QStringLiteral("Monospace");  // no fixed-pitch face at all
}

}  // namespace

QString monospaceFace() {
  // The font set is read once, and only once the application exists.
  static QString chosen;
  if (chosen.isEmpty()) {
    if (!QGuiApplication::instance()) return QStringLiteral("Monospace");
    chosen = fixedPitchFace();
  }
  return chosen;
}

QString stockFamily(const ui::StockPrintFont& font) {
  QString family = QString::fromUtf8(font.family);
  if (family.isEmpty()) family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  if (family.isEmpty()) family = QStringLiteral("Sans Serif");
  return family;
}

QString systemFace(const std::string& face) {
  switch (familyOf(face)) {
    case Family::Sans: return QStringLiteral("Sans Serif");
    case Family::Mono: return monospaceFace();
    case Family::Other: break;
  }
  if (const ui::StockPrintFont* stock = ui::stockFontNamed(face)) return stockFamily(*stock);
  return QString::fromStdString(face);
}

QFont makeFont(const std::string& face, int points, bool bold, bool italic) {
  QFont font(systemFace(face));
  switch (familyOf(face)) {
    case Family::Sans: font.setStyleHint(QFont::SansSerif); break;
    case Family::Mono: font.setStyleHint(QFont::TypeWriter); break;
    case Family::Other: break;
  }
  if (points > 0) font.setPointSize(points);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QFont LOADWINFONT(const std::string& face, int height, bool bold, bool italic, bool underline) {
  QFont font = makeFont(Left(face, 31), 0, bold, italic);
  if (height < 0) {
    font.setPixelSize(-height);
  } else if (height > 0) {
    // The cell height holds the internal leading as well; the character
    // height is what Qt sizes by.
    font.setPixelSize(std::max(1, height * 4 / 5));
  }
  font.setUnderline(underline);
  font.setStrikeOut(false);
  return font;
}

}  // namespace gui
