#pragma once
// A window's controls declared as a table, as the dialog resources list them,
// and the builder that turns the table into Qt widgets on a host widget.
// Places and sizes are dialog units of the resource's font. The tab order
// follows the ids. A push button whose name is a key of the operations map
// calls that operation when clicked; the map is read once, while building.
// The built widgets belong to the host (Qt parent ownership).

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/DialogUnits.h"

namespace gui {

enum class ControlKind {
  PushButton,
  CheckBox,
  RadioButton,
  Edit,        // single-line, or multi-line with ControlSetting::MultiLine
  FixedText,   // static text
  GroupBox,
  ProgressBar,
  Custom,      // an empty widget the window fills in (an animation, a grid)
};

// Settings of a control; combine with |.
enum ControlSetting : unsigned {
  NoSetting = 0,
  DefaultButton = 1u << 0,
  MultiLine = 1u << 1,
  ReadOnly = 1u << 2,
  VerticalScroll = 1u << 3,
  WantReturn = 1u << 4,     // a multi-line edit keeps Return for itself
  AlignCenter = 1u << 5,    // static text
  AlignRight = 1u << 6,     // static text
  StaticEdge = 1u << 7,     // thin sunken border
  ClientEdge = 1u << 8,     // deeper sunken border
  Hidden = 1u << 9,
  Disabled = 1u << 10,
  Password = 1u << 11,
  AutoCheckBox = 1u << 12,  // (the check box toggles itself; always so here)
};

struct ControlDef {
  int id = 0;
  ControlKind kind = ControlKind::FixedText;
  std::string name;     // the name the window's code uses
  std::string caption;  // may carry "&" for the mnemonic
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  unsigned settings = NoSetting;
};

struct DialogResource {
  std::string name;        // "vAdvierte"
  std::string caption;     // window title
  std::string face = "MS Shell Dlg";
  int points = 8;
  int width = 0, height = 0;  // dialog units
  std::vector<ControlDef> controls;
};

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
  // Puts w in the place of control id: its geometry, name, tab position and
  // visibility; the old widget is deleted. Answers w (null when no such id).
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
void useClassicKeys(QWidget* window);

}  // namespace gui
