#pragma once
// Swapping two entries of one folder tree in one step (Path.cpp).

#include <string_view>

namespace os {

// Swaps two existing entries of one file system in one step, so that no
// moment finds either name missing; false, with nothing changed, where the
// file system cannot (lastOsError) or on a failure. Not through the file
// system in force.
bool exchangePaths(std::string_view a, std::string_view b);

}  // namespace os
