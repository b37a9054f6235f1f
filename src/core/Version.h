#pragma once
// GVERSION: the program's version text ("1.0"), set once from the build's
// project version; the file control's report names it.

#include <string>

extern const std::string GVERSION;
