#pragma once
// The Qt print devices: the desktop's default printer (QPrinter) and a PDF
// file (QPdfWriter at 600 dpi, A4, 5 mm margins, a printer's unprintable
// edge). Both paint with one QPainter in device pixels and map page space
// (y upward from the bottom of the printable area) with y' = height - y.
// Fonts are measured on the device itself, never at screen resolution, and
// are asked of fontconfig by the face they name: print fonts never go
// through the screen's face mapping. GUI thread only; a QGuiApplication
// must exist.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QString>
#include <memory>
#include <string>

#include "platform/os/Replacement.h"
#include "platform/ui/PrintDevice.h"

namespace gui {

// The allocator's thresholds of a print job, set while one lives. Qt's PDF
// engine compresses every page through two buffers of about 16 MB that it
// takes and frees again; with glibc's own thresholds that memory goes back
// to the system and is faulted in anew on every page, which costs several
// times the drawing. While a job runs the allocator keeps it; afterwards
// the thresholds are back (glibc's start-up values) and the memory is
// returned. Every painting job holds one.
class PrintJobMemory {
 public:
  PrintJobMemory();
  ~PrintJobMemory();
  PrintJobMemory(const PrintJobMemory&) = delete;
  PrintJobMemory& operator=(const PrintJobMemory&) = delete;
};

// The QFont of a print font on a device of dpi units per inch.
QFont printFont(const ui::PrintFont& font, int dpi);

class PainterPrintDevice : public ui::PrintDevice {
 public:
  ~PainterPrintDevice() override;
  ui::PrintSize printableArea() const override;
  int logPixelsY() const override;
  void selectFont(const ui::PrintFont& font) override;
  ui::PrintSize textExtent(const std::string& text) override;
  bool startJob() override;
  void drawText(ui::PrintPoint lowerLeft, const std::string& text) override;
  void drawLine(ui::PrintPoint from, ui::PrintPoint to, const ui::PrintPen& pen) override;
  void drawPicture(const ui::PrintPicture& bmp, ui::PrintPoint topLeft, int width, int height) override;
  void newPage() override;
  bool endJob() override;

 protected:
  explicit PainterPrintDevice(QPagedPaintDevice* device);
  // The selected font's metrics on the device, made once per font.
  const QFontMetrics& metrics();
  // Ends the painter, when active, and gives the allocator back its
  // thresholds; true when the painter ended well.
  bool endPainter();
  QPagedPaintDevice* device_;
  QPainter painter_;
  QFont font_;
  std::unique_ptr<QFontMetrics> metrics_;
  int height_ = -1;  // the printable area's height while a job runs
  bool penTexto_ = false;  // the painter's pen is the texts' black

 private:
  std::unique_ptr<PrintJobMemory> memory_;
};

class PdfFileWriter;

// A target that no file can take (a folder, a missing folder, a name too
// long), that the tables keep for themselves or that is a file of a table
// (dbf/TableNames.h) is refused by open(), before any page. The job goes
// the one way of os/Replacement.h: its start takes the target (refused
// where another program holds it in any mode) and holds it to the end;
// the file is
// written through the file layer (os::File) as kPartialName inside a work
// folder of the job's own beside the target; every write, the last flush
// and a sync are checked, and only a complete file takes the name (after
// the replace hook, when an old file has it). While a run's
// os::OutputBatch lives, the complete file is handed to it instead.
// A failure or a killed job leaves the old file as it was. A job's start
// removes the work folders there whose jobs have ended, and nothing else.
class PdfPrintDevice : public PainterPrintDevice {
 public:
  // The unfinished file's name in the work folder.
  static constexpr const char* kPartialName = "trabajo.pdf.part";
  // orientation: 1 portrait, 2 landscape.
  explicit PdfPrintDevice(const std::string& path, int orientation = 1);
  ~PdfPrintDevice() override;
  bool open(const std::string& jobName) override;
  bool startJob() override;
  bool endJob() override;
  void abortJob() override;
  std::string failure() const override { return failure_; }
  void setReplaceHook(ReplaceHook hook) override {
    replace_ = std::move(hook);
    replaceHeld_ = nullptr;
  }
  void setReplaceHeldHook(ReplaceHeldHook hook) override {
    replaceHeld_ = std::move(hook);
    replace_ = nullptr;
  }

 private:
  void discard();
  std::string path_;
  std::unique_ptr<os::Replacement> replacement_;
  std::string partial_;
  std::unique_ptr<PdfFileWriter> file_;
  std::unique_ptr<QPdfWriter> writer_;
  ReplaceHook replace_;
  ReplaceHeldHook replaceHeld_;
  std::string failure_;
};

class PrinterPrintDevice : public PainterPrintDevice {
 public:
  // orientation: 1 portrait, 2 landscape.
  explicit PrinterPrintDevice(int orientation = 1);
  // A printer already chosen and set up (not owned; it must outlive the
  // device): a print dialog's, with its name and orientation.
  explicit PrinterPrintDevice(QPrinter& printer);
  bool open(const std::string& jobName) override;
  bool startJob() override;
  bool endJob() override;
  void abortJob() override;
  std::string failure() const override { return failure_; }
  // The printer's name as the print dialog shows it; empty without one.
  std::string printerName() const;

 private:
  std::unique_ptr<QPrinter> own_;
  QPrinter* printer_;
  std::string failure_;
};

}  // namespace gui
