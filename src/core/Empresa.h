#pragma once
// The open company as the table layers see it: its folder and its account
// codes. Reads GPARAMETROS and GDIGITOSCUENTA (core/Globals.h) at each call.

#include <string>
#include <string_view>

// The company folder (PATH of GPARAMETROS), ending in a separator. Throws
// Error when no company parameters exist yet: nothing may guess a folder.
const std::string& pathEmpresa();

// The code brought to the account length: trailing blanks removed, padded
// with "0" or cut to exactly GDIGITOSCUENTA characters; "" for an empty or
// all-blank code.
std::string XCUENTA(std::string_view codigo);
