#include "platform/gui/PrintDevices.h"

#include <QIODevice>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <malloc.h>

#include <optional>

#include "platform/dbf/TableNames.h"
#include "platform/gui/Colours.h"
#include "platform/gui/Fonts.h"
#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/OutputBatch.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/ui/MulDiv.h"

namespace gui {

namespace {

QString qsUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

Qt::PenStyle penStyle(int code) {
  switch (code) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

}  // namespace

// glibc has no call that reads its thresholds back, and its first mallopt
// stops the dynamic raising of the mmap threshold for good: afterwards the
// process has glibc's start-up values, fixed. Nested jobs keep the job's
// values until the outermost one ends.
namespace {
int jobsHoldingMemory = 0;
constexpr int kKeep = 32 * 1024 * 1024;  // glibc's largest mmap threshold
constexpr int kStartUp = 128 * 1024;     // glibc's start-up mmap and trim thresholds
}  // namespace

PrintJobMemory::PrintJobMemory() {
  if (jobsHoldingMemory++ > 0) return;
  mallopt(M_MMAP_THRESHOLD, kKeep);
  mallopt(M_TRIM_THRESHOLD, 2 * kKeep);
}

PrintJobMemory::~PrintJobMemory() {
  if (--jobsHoldingMemory > 0) return;
  mallopt(M_TRIM_THRESHOLD, kStartUp);
  mallopt(M_MMAP_THRESHOLD, kStartUp);
  malloc_trim(0);
}

// The PDF's bytes into the file layer in blocks. The first failure is kept
// and refuses every later write, so the job ends failed whatever Qt does
// with the refusals.
class PdfFileWriter : public QIODevice {
 public:
  // Creates the file, in the job's own work folder; the cause in error()
  // when it cannot.
  bool create(const std::string& path) {
    error_.reset();
    offset_ = 0;
    buffer_.clear();
    try {
      file_ = os::File(path, os::OpenOptions{true, os::LockMode::Write, true, true}, "PDF");
    } catch (const Error& e) {
      error_ = e;
      return false;
    }
    return QIODevice::open(QIODevice::WriteOnly);
  }
  // The rest of the bytes written and synced; false on any failure so far.
  bool finish() {
    if (!error_ && !buffer_.empty()) vacia();
    if (!error_) {
      try {
        file_.sync();
      } catch (const Error& e) {
        error_ = e;
      }
    }
    QIODevice::close();
    return !error_;
  }
  // Releases the file (and its lock).
  void release() {
    if (QIODevice::isOpen()) QIODevice::close();
    if (file_.isOpen()) file_.close();
  }
  const std::optional<Error>& error() const { return error_; }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override {
    if (error_) return -1;
    buffer_.append(data, static_cast<std::size_t>(len));
    if (buffer_.size() >= kBlock) vacia();
    return error_ ? -1 : len;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  void vacia() {
    try {
      file_.writeAt(buffer_.data(), buffer_.size(), offset_);
      offset_ += buffer_.size();
    } catch (const Error& e) {
      error_ = e;
    }
    buffer_.clear();
  }

  os::File file_;
  std::string buffer_;
  std::uint64_t offset_ = 0;
  std::optional<Error> error_;
};

QFont printFont(const ui::PrintFont& f, int dpi) {
  QFont font;
  int height = f.height;
  if (f.stock >= 0) {
    const ui::StockPrintFont& s = ui::stockPrintFont(f.stock);
    font.setFamily(stockFamily(s));
    height = -ui::mulDiv(s.points, dpi, 72);
  } else if (const ui::StockPrintFont* s = ui::stockFontNamed(f.face)) {
    // A stock font's face at another size: the same family.
    font.setFamily(stockFamily(*s));
  } else {
    font.setFamily(qsUtf8(f.face));
  }
  if (height == 0) height = -ui::mulDiv(10, dpi, 72);
  // A negative height is the character height; a positive one, the cell
  // height, is near enough to it for a pixel size.
  font.setPixelSize(std::max(1, height < 0 ? -height : height));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  return font;
}

// --- painting -------------------------------------------------------------------

PainterPrintDevice::PainterPrintDevice(QPagedPaintDevice* device) : device_(device) {}

PainterPrintDevice::~PainterPrintDevice() = default;

ui::PrintSize PainterPrintDevice::printableArea() const {
  const QRect r = device_->pageLayout().paintRectPixels(device_->logicalDpiX());
  return {r.width(), r.height()};
}

int PainterPrintDevice::logPixelsY() const { return device_->logicalDpiY(); }

void PainterPrintDevice::selectFont(const ui::PrintFont& font) {
  QFont nueva = printFont(font, device_->logicalDpiY());
  if (metrics_ && nueva == font_) return;
  font_ = std::move(nueva);
  metrics_.reset();
  if (painter_.isActive()) painter_.setFont(font_);
}

const QFontMetrics& PainterPrintDevice::metrics() {
  if (!metrics_) metrics_ = std::make_unique<QFontMetrics>(font_, device_);
  return *metrics_;
}

ui::PrintSize PainterPrintDevice::textExtent(const std::string& text) {
  const QFontMetrics& fm = metrics();
  return {fm.horizontalAdvance(qsUtf8(text)), fm.height()};
}

bool PainterPrintDevice::startJob() {
  memory_ = std::make_unique<PrintJobMemory>();
  if (!painter_.begin(device_)) {
    memory_.reset();
    return false;
  }
  painter_.setFont(font_);
  penTexto_ = false;
  metrics_.reset();
  height_ = printableArea().height;
  return true;
}

void PainterPrintDevice::drawText(ui::PrintPoint p, const std::string& text) {
  // Page space places the text's lower-left corner; Qt wants its baseline,
  // one descent above it.
  const QFontMetrics& fm = metrics();
  const int bottom = (height_ >= 0 ? height_ : printableArea().height) - p.y;
  // Texts keep their colour whatever the last line's pen; set only after a
  // line, as each change of pen is written into the page.
  if (!penTexto_) painter_.setPen(Qt::black);
  penTexto_ = true;
  painter_.drawText(QPoint(p.x, bottom - fm.descent()), qsUtf8(text));
}

void PainterPrintDevice::drawLine(ui::PrintPoint from, ui::PrintPoint to, const ui::PrintPen& pen) {
  const int h = height_ >= 0 ? height_ : printableArea().height;
  QPen qpen(pen.colour ? fromColorRef(*pen.colour) : QColor(Qt::black));
  qpen.setStyle(penStyle(pen.style));
  qpen.setWidth(std::max(1, pen.width));
  painter_.setPen(qpen);
  penTexto_ = false;
  painter_.drawLine(QPoint(from.x, h - from.y), QPoint(to.x, h - to.y));
}

void PainterPrintDevice::drawPicture(const ui::PrintPicture& bmp, ui::PrintPoint topLeft, int width, int height) {
  if (!bmp) return;
  const QImage image = QImage::fromData(QByteArray::fromRawData(reinterpret_cast<const char*>(bmp->data()),
                                                                static_cast<qsizetype>(bmp->size())),
                                        "BMP");
  if (image.isNull()) return;
  const QPoint corner(topLeft.x, printableArea().height - topLeft.y);
  if (width == 0 || height == 0) painter_.drawImage(corner, image);
  else painter_.drawImage(QRect(corner, QSize(width, height)), image);
}

void PainterPrintDevice::newPage() { device_->newPage(); }

bool PainterPrintDevice::endPainter() {
  height_ = -1;
  const bool bien = !painter_.isActive() || painter_.end();
  memory_.reset();
  return bien;
}

bool PainterPrintDevice::endJob() { return endPainter(); }

// --- a PDF file ------------------------------------------------------------------

PdfPrintDevice::PdfPrintDevice(const std::string& path, int orientation)
    : PainterPrintDevice(nullptr),
      path_(path),
      file_(std::make_unique<PdfFileWriter>()),
      writer_(std::make_unique<QPdfWriter>(file_.get())) {
  device_ = writer_.get();
  writer_->setResolution(600);
  writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(5, 5, 5, 5),
                                     QPageLayout::Millimeter));
}

PdfPrintDevice::~PdfPrintDevice() {
  if (painter_.isActive() || replacement_) discard();
}

bool PdfPrintDevice::open(const std::string& jobName) {
  failure_.clear();
  writer_->setTitle(qsUtf8(jobName));
  writer_->setCreator(QStringLiteral("Trasvase"));
  if (path_.empty()) return false;
  // Told before a page is printed, not when the finished file cannot take
  // the name.
  std::string causa = os::unwritableTarget(path_);
  if (causa.empty()) causa = dbf::reservedOutputCause(path_);
  if (causa.empty()) causa = dbf::tableFileCause(path_);
  if (!causa.empty()) {
    failure_ = "No se puede grabar el fichero " + path_ + ": " + causa;
    return false;
  }
  return true;
}

bool PdfPrintDevice::startJob() {
  failure_.clear();
  try {
    replacement_ = std::make_unique<os::Replacement>(path_, "PDF");
  } catch (const Error& e) {
    failure_ = "No se ha podido crear el fichero " + path_ + ": " + os::failureCause(e.OSCODE, path_);
    return false;
  }
  // One name whatever the target's: a target as long as a name can be
  // leaves no room for a suffix.
  partial_ = replacement_->scratchFile(kPartialName);
  if (!file_->create(partial_)) {
    failure_ = "No se ha podido crear el fichero " + path_ + ": " + os::failureCause(file_->error()->OSCODE, path_);
    discard();
    return false;
  }
  if (!PainterPrintDevice::startJob()) {
    failure_ = "No se ha podido empezar el fichero " + path_;
    discard();
    return false;
  }
  return true;
}

void PdfPrintDevice::discard() {
  endPainter();
  file_->release();
  replacement_.reset();
}

bool PdfPrintDevice::endJob() {
  const bool pintado = endPainter();
  if (!file_->finish() || !pintado) {
    failure_ = file_->error() ? "No se ha podido grabar el fichero " + path_ + ": " +
                                    os::failureCause(file_->error()->OSCODE, path_)
                              : "No se ha podido terminar el fichero " + path_;
    discard();
    return false;
  }
  file_->release();
  // Only a complete file on disk takes the name; the old one, when there is
  // one, goes first where the hook puts it.
  if (os::OutputBatch* batch = os::OutputBatch::live()) {
    if (replaceHeld_)
      batch->add(std::move(replacement_), partial_, os::Replacement::KeepHeldOld(replaceHeld_));
    else
      batch->add(std::move(replacement_), partial_, replace_);
    return true;
  }
  try {
    if (replaceHeld_)
      replacement_->commit(partial_, os::Replacement::KeepHeldOld(replaceHeld_));
    else
      replacement_->commit(partial_, replace_);
  } catch (const Error& e) {
    if (e.GENCODE == EG_WRITE && e.OSCODE == 0)
      failure_ = "No se ha podido sustituir el fichero " + path_ + ": no se ha podido llevar el anterior a la papelera";
    else
      failure_ = "No se ha podido dar su nombre al fichero " + path_ + ": " +
                 (os::isDirectory(path_) ? std::string("es una carpeta") : os::failureCause(e.OSCODE, path_));
    discard();
    return false;
  }
  replacement_.reset();
  return true;
}

void PdfPrintDevice::abortJob() { discard(); }

// --- the default printer ---------------------------------------------------------

PrinterPrintDevice::PrinterPrintDevice(int orientation) : PainterPrintDevice(nullptr) {
  own_ = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  own_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer_ = own_.get();
  device_ = printer_;
}

PrinterPrintDevice::PrinterPrintDevice(QPrinter& printer) : PainterPrintDevice(&printer), printer_(&printer) {}

bool PrinterPrintDevice::open(const std::string& jobName) {
  failure_.clear();
  if (own_ && QPrinterInfo::defaultPrinter().isNull()) {
    failure_ = "No hay ninguna impresora instalada";
    return false;
  }
  if (!printer_->isValid() || printer_->outputFormat() != QPrinter::NativeFormat) {
    failure_ = "La impresora " + printerName() + " no está disponible";
    return false;
  }
  printer_->setDocName(qsUtf8(jobName));
  return true;
}

bool PrinterPrintDevice::startJob() {
  if (PainterPrintDevice::startJob()) return true;
  failure_ = "La impresora " + printerName() + " no ha aceptado el trabajo";
  return false;
}

bool PrinterPrintDevice::endJob() {
  if (endPainter()) return true;
  failure_ = "La impresora " + printerName() + " no ha terminado el trabajo";
  return false;
}

void PrinterPrintDevice::abortJob() {
  printer_->abort();
  endPainter();
}

std::string PrinterPrintDevice::printerName() const { return printer_->printerName().toStdString(); }

}  // namespace gui
