#pragma once
// The one print device every printer draws through: Qt's printer, a PDF file
// or a recording device for tests. Positions are page space: whole device
// units, origin at the bottom-left corner of the printable area, y upward;
// a text is placed by the lower-left corner of its text, a picture by its
// top-left corner. Qt-free; GUI thread only.
//
// Life of a device:  open(job) --> [startJob() --> draws / newPage() ...
//   --> endJob() | abortJob()].  open() produces nothing; output (a sheet, a
// file) appears only with startJob(), so a job that draws nothing leaves
// nothing behind. Measuring works from open() on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct PrintPoint {
  int x = 0, y = 0;
  bool operator==(const PrintPoint&) const = default;
};

struct PrintSize {
  int width = 0, height = 0;
  bool operator==(const PrintSize&) const = default;
};

// A font as the printer asks for it: a stock print font (0 to 15), or a face
// with a height in device units (negative: the character height, without
// the internal leading; positive: the cell height).
struct PrintFont {
  int stock = -1;  // -1: the face and height below
  std::string face;
  int height = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const PrintFont&) const = default;
};

// The 16 stock print fonts: the name the user reads ("Times Roman"), the
// family fontconfig is asked for ("Times", whose metric twins are
// installed; empty: the desktop's sans-serif) and the size in points.
struct StockPrintFont {
  const char* name;
  const char* family;
  int points;
};
inline constexpr int kStockPrintFonts = 16;
// Stock number n, 0 to 15; any other number gives the system font (15).
const StockPrintFont& stockPrintFont(int n);
// The stock font a face is the name of ("Times Roman", " sistema "), by
// that name without regard to case or outer blanks; null for any other
// face. A named print font of such a face prints in the stock font's
// family, so the face is kept as the user reads it.
const StockPrintFont* stockFontNamed(const std::string& face);

// Pen style codes: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
// 5 none; anything else draws solid.
struct PrintPen {
  std::optional<std::uint32_t> colour;  // a Windows colour reference; none: black
  int style = 0;
  int width = 1;
  bool operator==(const PrintPen&) const = default;
};

// The bytes of a whole BMP file, already checked by its reader.
using PrintPicture = std::shared_ptr<const std::vector<unsigned char>>;

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;

  // Makes the device ready for a job of that name; false when the printer
  // cannot be used. Nothing is produced yet.
  virtual bool open(const std::string& jobName) = 0;
  // The printable area in device units.
  virtual PrintSize printableArea() const = 0;
  // Device units per inch, vertically (LOGPIXELSY).
  virtual int logPixelsY() const = 0;

  virtual void selectFont(const PrintFont& font) = 0;
  // The extent of a text in the selected font.
  virtual PrintSize textExtent(const std::string& text) = 0;

  // Output. REQUIRES: open() succeeded; draws need startJob() first.
  virtual bool startJob() = 0;
  virtual void drawText(PrintPoint lowerLeft, const std::string& text) = 0;
  virtual void drawLine(PrintPoint from, PrintPoint to, const PrintPen& pen) = 0;
  // Stretched over width x height reaching down from topLeft; with width or
  // height 0 at its natural size, one device unit per pixel.
  virtual void drawPicture(const PrintPicture& bmp, PrintPoint topLeft, int width, int height) = 0;
  virtual void newPage() = 0;
  // True when the output was completed (sent to the printer, file written).
  virtual bool endJob() = 0;
  // Discards what the job produced, as far as the device can.
  virtual void abortJob() = 0;

  // Why the last open(), startJob() or endJob() failed, in one sentence for
  // the user that names the printer or the file; empty when the device has
  // nothing better to say than that it failed.
  virtual std::string failure() const { return {}; }
  // A device that writes a file calls the hook once the new file is
  // complete and on disk, with the old file that it is about to replace;
  // false keeps the old file and fails the job. Others ignore it.
  using ReplaceHook = std::function<bool(const std::string& oldFile)>;
  virtual void setReplaceHook(ReplaceHook hook) { (void)hook; }
  // The same, given the old file as the job holds it open (`fd`): what is
  // kept of it is read from the file taken, never looked up again by a
  // name that may lead elsewhere by now. A device that holds no file gives
  // -1.
  using ReplaceHeldHook = std::function<bool(const std::string& oldFile, int fd)>;
  virtual void setReplaceHeldHook(ReplaceHeldHook hook) {
    setReplaceHook([hook](const std::string& oldFile) { return hook(oldFile, -1); });
  }
};

}  // namespace ui
