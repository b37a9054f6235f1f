#pragma once
// ODRIVER when there is no printer: the pages go to a PDF file. Opening the
// job asks for the file ("Nombre del fichero", "*.pdf" "Documento PDF", the
// job title proposed, GIMPEXPOR as folder; an existing file only when the
// user agrees to replace it; a folder, a table's journal or a file of a
// table is refused before the question). The real device comes from the factory (the
// Qt PDF writer, which writes in a work folder of its own and renames at
// the end; a recording device in tests). Only a finished file replaces the old
// one, in one step, a copy of the old one sent to the desktop trash just
// before; the new file is opened with the desktop's application. A failed
// job leaves the old file where it was.
// Qt-free; GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/PrintDevice.h"
#include "platform/ui/Window.h"

class SALIDAPDF : public ui::PrintDevice {
 public:
  using Fabrica = std::function<std::unique_ptr<ui::PrintDevice>(const std::string& fichero)>;
  SALIDAPDF(ui::Window* owner, Fabrica fabrica);

  // The user gave no file: nothing to report.
  bool cancelada() const { return cancelada_; }
  const std::string& fichero() const { return fichero_; }

  // A device that measures as the file's will (made by the factory,
  // without a file) and prints nothing: its open() takes any job, its
  // startJob() refuses. For a job that counts its pages before the file
  // is asked for. Lives apart from this one. Null when the factory makes
  // no device.
  std::unique_ptr<ui::PrintDevice> medidor() const;

  bool open(const std::string& jobName) override;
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
  void abortJob() override;
  std::string failure() const override { return dispositivo_ ? dispositivo_->failure() : fallo_; }

 private:
  ui::Window* owner_;
  Fabrica fabrica_;
  std::unique_ptr<ui::PrintDevice> dispositivo_;
  std::string fichero_;
  std::string fallo_;
  bool cancelada_ = false;
};

// The device was a PDF output whose file the user did not give.
bool salidaCancelada(const ui::PrintDevice* dispositivo);
