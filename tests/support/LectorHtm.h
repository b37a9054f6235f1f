#pragma once
// A small reader of the HTML reports that DOCHTM writes, for tests that
// compare a report's structure rather than its bytes. It turns the file
// into a list of items, one per element that matters:
//   "br", "hr", "bq" and "/bq" (an indentation level opened and closed),
//   "banda TEXT" (a band: the bold text of a table cell),
//   "h3 TEXT", "h4 TEXT"..., "p TEXT" (a paragraph).
// TEXT is the element's text, tags dropped, entities read, blanks trimmed,
// converted from Windows-1252.

#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string> leeHtm(const std::string& ruta);
std::vector<std::string> leeTextoHtm(const std::string& bytes);

}  // namespace testsupport
