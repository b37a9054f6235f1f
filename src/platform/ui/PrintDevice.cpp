/*
 * Looks up stock print fonts by number or by face name; both ways return entries of one constant
 * table, which stay valid for the whole run.
 */
#include "platform/ui/PrintDevice.h"

#include "platform/runtime/Text.h"

namespace ui {

namespace {
// Do not reorder: stock numbers are stored in print settings.
constexpr StockPrintFont kStock[kStockPrintFonts] = {
    {"Courier", "Courier", 8},       {"Courier", "Courier", 10},      {"Courier", "Courier", 12},
    {"Times Roman", "Times", 8},     {"Times Roman", "Times", 10},    {"Times Roman", "Times", 12},
    {"Times Roman", "Times", 14},    {"Times Roman", "Times", 18},    {"Times Roman", "Times", 24},
    {"Helvetica", "Helvetica", 8},   {"Helvetica", "Helvetica", 10},  {"Helvetica", "Helvetica", 12},
    {"Helvetica", "Helvetica", 14},  {"Helvetica", "Helvetica", 18},  {"Helvetica", "Helvetica", 24},
    {"Sistema", "", 8},
};
}  // namespace

const StockPrintFont& stockPrintFont(int n) {
  if (n < 0 || n >= kStockPrintFonts) n = kStockPrintFonts - 1;
  return kStock[n];
}

const StockPrintFont* stockFontNamed(const std::string& face) {
  const std::string f = Upper(AllTrim(face));
  // Rows of one name differ only in size and the first one answers: " times roman " gives the 8
  // point row, so its points say nothing about the face.
  for (const StockPrintFont& s : kStock)
    if (f == Upper(s.name)) return &s;
  return nullptr;
}

}  // namespace ui
