#pragma once
// Font faces: the Windows faces named by the dialogs ("MS Sans Serif",
// "MS Shell Dlg", "Microsoft Sans Serif", "Arial", "Courier") map to the
// system's sans-serif and monospace faces when a QFont is made; the stored
// face name itself is never rewritten. Other faces pass through unchanged.

#include <QFont>
#include <QString>
#include <string>

namespace gui {

// The face Qt should look for.
QString systemFace(const std::string& face);
QFont makeFont(const std::string& face, int points, bool bold = false, bool italic = false);
// A screen font from a logical-font description: the face cut to 31
// characters; a negative height is the character height in pixels, a
// positive one the cell height, 0 the default size; no strike-out.
QFont LOADWINFONT(const std::string& face, int height, bool bold, bool italic, bool underline);

}  // namespace gui
