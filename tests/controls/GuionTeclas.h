#pragma once
// Key scripts for the masked edit's tests: blank-separated tokens, each one
// character typed ("5", "a", "-"), a named key ("<Left>", "<Right>",
// "<Home>", "<End>", "<BS>", "<Del>", "<Ins>", "<Esc>", "<Sp>" for a
// blank), a Ctrl+V paste of a text ("^V:1a2") or a Ctrl+X cut ("^X").
// Every token goes through DISPATCH as the widget would send it; the
// clipboard answers run on a string that stands for the clipboard.

#include <string>

#include "controls/EdicionMascara.h"

void tecleaGuion(EdicionMascara& m, const std::string& guion, std::string* portapapeles = nullptr);
