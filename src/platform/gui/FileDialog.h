#pragma once
// The file dialog behind Presenter::chooseFile: Qt's own dialog, never the
// desktop's (which speaks the desktop's language), in Spanish whatever the
// machine's locale is. Qt's own texts come from its Spanish translations,
// loaded at start-up; what Qt takes from the machine's locale or leaves
// untranslated (a folder's type, sizes, dates) is shown in Spanish here; the
// detail view's columns are wide enough for their headings and the type
// column for the types it shows, and the dialog is wide enough for its
// columns. GUI thread only.

#include <QLocale>

#include "platform/ui/Presenter.h"

class QFileDialog;
class QWidget;

namespace gui {

// The locale of the program's own windows: Spanish of Spain.
QLocale spanishLocale();

// Made, not shown: the caller runs it (runModal) and deletes it.
QFileDialog* makeFileDialog(QWidget* parent, const ui::FileRequest& request);

}  // namespace gui
