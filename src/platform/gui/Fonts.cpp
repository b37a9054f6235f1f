#include "platform/gui/Fonts.h"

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

}  // namespace

QString systemFace(const std::string& face) {
  switch (familyOf(face)) {
    case Family::Sans: return QStringLiteral("Sans Serif");
    case Family::Mono: return QStringLiteral("Monospace");
    case Family::Other: break;
  }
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

}  // namespace gui
