#include "platform/gui/PrintDevices.h"

#include <QFile>
#include <cstdio>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include "platform/gui/Colours.h"
#include "platform/ui/MulDiv.h"

namespace gui {

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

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

QFont printFont(const ui::PrintFont& f, int dpi) {
  QFont font;
  int height = f.height;
  if (f.stock >= 0) {
    const ui::StockPrintFont& s = ui::stockPrintFont(f.stock);
    QString family = QString::fromUtf8(s.family);
    if (family.isEmpty()) family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (family.isEmpty()) family = QStringLiteral("Sans Serif");
    font.setFamily(family);
    height = -ui::mulDiv(s.points, dpi, 72);
  } else {
    font.setFamily(qs(f.face));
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
  return {fm.horizontalAdvance(qs(text)), fm.height()};
}

bool PainterPrintDevice::startJob() {
  if (!painter_.begin(device_)) return false;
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
  painter_.drawText(QPoint(p.x, bottom - fm.descent()), qs(text));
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

bool PainterPrintDevice::endJob() {
  height_ = -1;
  return painter_.end();
}

// --- a PDF file ------------------------------------------------------------------

PdfPrintDevice::PdfPrintDevice(const std::string& path, int orientation)
    : PainterPrintDevice(nullptr),
      path_(path),
      partial_(path + ".part"),
      writer_(std::make_unique<QPdfWriter>(qs(partial_))) {
  device_ = writer_.get();
  writer_->setResolution(600);
  writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(5, 5, 5, 5),
                                     QPageLayout::Millimeter));
}

bool PdfPrintDevice::open(const std::string& jobName) {
  writer_->setTitle(qs(jobName));
  writer_->setCreator(QStringLiteral("Trasvase"));
  return !path_.empty();
}

bool PdfPrintDevice::endJob() {
  if (!PainterPrintDevice::endJob()) {
    QFile::remove(qs(partial_));
    return false;
  }
  // Only a finished file takes the name (a rename replaces at once).
  return std::rename(partial_.c_str(), path_.c_str()) == 0;
}

void PdfPrintDevice::abortJob() {
  height_ = -1;
  if (painter_.isActive()) painter_.end();
  QFile::remove(qs(partial_));
}

// --- the default printer ---------------------------------------------------------

PrinterPrintDevice::PrinterPrintDevice(int orientation) : PainterPrintDevice(nullptr) {
  own_ = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  own_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer_ = own_.get();
  device_ = printer_;
}

PrinterPrintDevice::PrinterPrintDevice(QPrinter& printer) : PainterPrintDevice(&printer), printer_(&printer) {}

bool PrinterPrintDevice::open(const std::string& jobName) {
  if (!printer_->isValid() || printer_->outputFormat() != QPrinter::NativeFormat) return false;
  if (own_ && QPrinterInfo::defaultPrinter().isNull()) return false;
  printer_->setDocName(qs(jobName));
  return true;
}

void PrinterPrintDevice::abortJob() {
  printer_->abort();
  height_ = -1;
  if (painter_.isActive()) painter_.end();
}

std::string PrinterPrintDevice::printerName() const { return printer_->printerName().toStdString(); }

}  // namespace gui
