#pragma once
// Font faces: the Windows faces named by the dialogs ("MS Sans Serif",
// "MS Shell Dlg", "Microsoft Sans Serif", "Arial", "Courier") map to the
// system's sans-serif face and to an installed face that is really
// fixed-pitch when a QFont is made, and the names of the stock print fonts
// ("Times Roman", "Sistema") to the families those fonts print in; the
// stored face name itself is never rewritten. Other faces pass through
// unchanged. GUI thread only.

#include <QFont>
#include <QString>
#include <string>

#include "platform/ui/PrintDevice.h"

namespace gui {

// The face Qt should look for.
QString systemFace(const std::string& face);
// The family a stock print font prints in: its own, or the desktop's
// general font for the system font.
QString stockFamily(const ui::StockPrintFont& font);
// The fixed-pitch face that stands for "Courier": Liberation Mono, Nimbus
// Mono PS or Cousine when installed, else fontconfig's monospace face when
// it is fixed-pitch, else DejaVu Sans Mono, else any fixed-pitch family;
// "Monospace" when there is none or no application yet. Chosen once.
QString monospaceFace();
QFont makeFont(const std::string& face, int points, bool bold = false, bool italic = false);
// A screen font from a logical-font description: the face cut to 31
// characters; a negative height is the character height in pixels, a
// positive one the cell height, 0 the default size; no strike-out.
QFont LOADWINFONT(const std::string& face, int height, bool bold, bool italic, bool underline);

}  // namespace gui
