/*
 * Stands in for a printer by storing draw calls in one list per page and measuring text from fixed
 * widths. selectFont sets the state that drawText copies into its call, startJob and newPage
 * append the page that later draws go to, and the query methods filter a page by kind. Nothing is
 * drawn; endJob and abortJob only set flags, endJob after asking the replace hook.
 */
#include "platform/ui/RecordingPrintDevice.h"

#include "platform/os/Path.h"
#include "platform/runtime/Codec.h"

namespace ui {

bool RecordingPrintDevice::open(const std::string& jobName) {
  jobName_ = jobName;
  return metrics_.openable;
}

void RecordingPrintDevice::selectFont(const PrintFont& font) {
  font_ = font;
  ++fontSelections_;
}

PrintSize RecordingPrintDevice::textExtent(const std::string& text) {
  int w = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = nextCodePoint(text, pos);
    // An entry in widths wins over the class of the character. With the default metrics "A1."
    // measures 20 + 12 + 5 = 37, and an accented letter counts as otherWidth.
    if (auto it = metrics_.widths.find(c); it != metrics_.widths.end()) w += it->second;
    else if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) w += metrics_.letterWidth;
    else if (c >= U'0' && c <= U'9') w += metrics_.digitWidth;
    else if (c == U' ') w += metrics_.blankWidth;
    else if (c == U'.') w += metrics_.dotWidth;
    else w += metrics_.otherWidth;
  }
  return {w, metrics_.height};
}

bool RecordingPrintDevice::startJob() {
  started_ = true;
  pages_.emplace_back();
  return true;
}

std::vector<RecordingPrintDevice::Call>& RecordingPrintDevice::current() {
  if (pages_.empty()) pages_.emplace_back();  // a draw without startJob still shows in the test
  return pages_.back();
}

void RecordingPrintDevice::drawText(PrintPoint lowerLeft, const std::string& text) {
  Call c;
  c.kind = Kind::Text;
  c.at = lowerLeft;
  c.text = text;
  // A copy, so a later selectFont does not change what was recorded.
  c.font = font_;
  current().push_back(std::move(c));
}

void RecordingPrintDevice::drawLine(PrintPoint from, PrintPoint to, const PrintPen& pen) {
  Call c;
  c.kind = Kind::Line;
  c.at = from;
  c.to = to;
  c.pen = pen;
  current().push_back(std::move(c));
}

void RecordingPrintDevice::drawPicture(const PrintPicture& bmp, PrintPoint topLeft, int width, int height) {
  Call c;
  c.kind = Kind::Picture;
  c.at = topLeft;
  c.width = width;
  c.height = height;
  c.picture = bmp;
  current().push_back(std::move(c));
}

void RecordingPrintDevice::newPage() { pages_.emplace_back(); }

bool RecordingPrintDevice::endJob() {
  // A refusal by the hook returns before ended_ is set; without a hook or an existing file the job
  // simply completes.
  if (replace_ && !metrics_.file.empty() && os::exists(metrics_.file) && !replace_(metrics_.file)) return false;
  ended_ = true;
  return true;
}

void RecordingPrintDevice::abortJob() { aborted_ = true; }

std::vector<RecordingPrintDevice::Call> RecordingPrintDevice::ofKind(std::size_t page, Kind kind) const {
  std::vector<Call> out;
  // A page that was never begun gives an empty list.
  if (page >= pages_.size()) return out;
  for (const Call& c : pages_[page])
    if (c.kind == kind) out.push_back(c);
  return out;
}

std::vector<RecordingPrintDevice::Call> RecordingPrintDevice::texts(std::size_t page) const {
  return ofKind(page, Kind::Text);
}

std::vector<RecordingPrintDevice::Call> RecordingPrintDevice::lines(std::size_t page) const {
  return ofKind(page, Kind::Line);
}

}  // namespace ui
