#pragma once
// A print device for tests: fixed metrics set by the test and, per page, the
// list of draw calls with their exact page-space coordinates and fonts.
// Widths do not depend on the font: every letter is letterWidth, every
// digit digitWidth, and so on, unless `widths` names the character.

#include <map>
#include <string>
#include <vector>

#include "platform/ui/PrintDevice.h"

namespace ui {

class RecordingPrintDevice : public PrintDevice {
 public:
  struct Metrics {
    PrintSize area{4800, 6600};
    int dpi = 600;
    int height = 18;        // every text's height
    int letterWidth = 20;   // A-Z, a-z
    int digitWidth = 12;
    int blankWidth = 6;
    int dotWidth = 5;
    int otherWidth = 10;
    std::map<char32_t, int> widths;  // overrides, by character
    bool openable = true;            // false: open() fails
    // The file the job stands for: endJob() calls the replace hook with it
    // when it exists, as a file device does before taking its name.
    std::string file;
  };

  enum class Kind { Text, Line, Picture };
  struct Call {
    Kind kind = Kind::Text;
    PrintPoint at;        // text: lower-left; line: from; picture: top-left
    PrintPoint to;        // line only
    std::string text;
    PrintFont font;       // text only: the font selected when it was drawn
    PrintPen pen;
    int width = 0, height = 0;  // picture only
    PrintPicture picture;
  };

  RecordingPrintDevice() = default;
  explicit RecordingPrintDevice(Metrics m) : metrics_(std::move(m)) {}

  Metrics& metrics() { return metrics_; }

  // What was recorded.
  const std::vector<std::vector<Call>>& pages() const { return pages_; }
  std::vector<Call> texts(std::size_t page) const;  // the text calls of page (0-based)
  std::vector<Call> lines(std::size_t page) const;
  std::string jobName() const { return jobName_; }
  bool started() const { return started_; }
  bool ended() const { return ended_; }
  bool aborted() const { return aborted_; }
  int fontSelections() const { return fontSelections_; }
  const PrintFont& currentFont() const { return font_; }

  // PrintDevice
  bool open(const std::string& jobName) override;
  PrintSize printableArea() const override { return metrics_.area; }
  int logPixelsY() const override { return metrics_.dpi; }
  void selectFont(const PrintFont& font) override;
  PrintSize textExtent(const std::string& text) override;
  bool startJob() override;
  void drawText(PrintPoint lowerLeft, const std::string& text) override;
  void drawLine(PrintPoint from, PrintPoint to, const PrintPen& pen) override;
  void drawPicture(const PrintPicture& bmp, PrintPoint topLeft, int width, int height) override;
  void newPage() override;
  bool endJob() override;
  void abortJob() override;
  void setReplaceHook(ReplaceHook hook) override { replace_ = std::move(hook); }

 private:
  std::vector<Call>& current();
  std::vector<Call> ofKind(std::size_t page, Kind kind) const;

  Metrics metrics_;
  std::string jobName_;
  PrintFont font_;
  std::vector<std::vector<Call>> pages_;
  bool started_ = false, ended_ = false, aborted_ = false;
  ReplaceHook replace_;
  int fontSelections_ = 0;
};

}  // namespace ui
