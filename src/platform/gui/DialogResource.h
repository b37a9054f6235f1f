#pragma once
// A window's controls declared as a table, as the dialog resources list them,
// and the builder that turns the table into Qt widgets on a host widget.
// Places and sizes are dialog units of the resource's font. The tab order
// follows the ids; frames (group boxes, and static texts drawn round other
// controls) lie under every control whatever their ids, so clicks reach
// what they frame. A push button whose name is a key of the operations map
// calls that operation when clicked; the map is read once, while building,
// and a name that matches no control is refused (std::invalid_argument).
// The built widgets belong to the host (Qt parent ownership).

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/DialogUnits.h"
#include "platform/ui/ControlTable.h"

namespace gui {

// The table itself is Qt-free (platform/ui/ControlTable.h); its names are
// used here unqualified.
using ui::ControlDef;
using ui::ControlKind;
using ui::ControlSetting;
using ui::DialogResource;
using enum ui::ControlSetting;

using Operations = std::map<std::string, std::function<void()>>;

// The widgets built from one resource.
class BuiltDialog {
 public:
  QWidget* byId(int id) const;
  QWidget* byName(const std::string& name) const;
  template <class W>
  W* get(const std::string& name) const { return qobject_cast<W*>(byName(name)); }
  const DialogUnits& units() const { return units_; }
  // Every control by id, in id order.
  const std::map<int, QWidget*>& ids() const { return byId_; }
  // Puts w in the place of control id: its geometry, name, tab position,
  // stacking and visibility; the old widget is deleted. Answers w (null when no such id).
  QWidget* replace(int id, QWidget* w);

 private:
  friend BuiltDialog buildDialog(QWidget*, const DialogResource&, const Operations&);
  std::map<int, QWidget*> byId_;
  std::map<std::string, QWidget*> byName_;
  DialogUnits units_;
};

// Builds every control on host, gives host the resource's font, caption and
// fixed size, and sets the tab order by id.
BuiltDialog buildDialog(QWidget* host, const DialogResource& resource, const Operations& operations = {});

// The classic key navigation: in the single-line edits below window, Enter,
// Return and Down move the focus to the next control and Up to the previous.
// With buttonsToo the push buttons walk the same way, so Enter on one moves
// on instead of pressing it (Space still presses it).
void useClassicKeys(QWidget* window, bool buttonsToo = false);

}  // namespace gui
