/*
 * Turns the build's VRK_VERSION macro, or a fallback, into one shared string.
 */
#include "core/Version.h"

#ifndef VRK_VERSION
#define VRK_VERSION ""
#endif

const std::string GVERSION = VRK_VERSION;
