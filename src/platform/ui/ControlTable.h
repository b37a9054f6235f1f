#pragma once
// A window's controls declared as a table, as the dialog resources list them:
// Qt-free data, so that a subsystem declares its forms without Qt; the GUI
// layer builds the widgets from it (platform/gui/DialogResource.h). Places
// and sizes are dialog units of the resource's font.

#include <string>
#include <vector>

namespace ui {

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

}  // namespace ui
