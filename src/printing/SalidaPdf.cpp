/*
 * Settles which PDF file a job writes to, then hands the job to a device made by the factory for
 * that file. open() asks for the name, refuses unsuitable targets, asks about replacing and only
 * then creates dispositivo_, to which the other calls are forwarded. Until that point measuring
 * gives empty sizes and startJob() refuses. A failed open() leaves its reason in fallo_, or sets
 * cancelada_ when the user backed out.
 */
#include "printing/SalidaPdf.h"

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "platform/dbf/TableNames.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Presenter.h"
#include "printing/EscrituraEnSuSitio.h"

SALIDAPDF::SALIDAPDF(ui::Window* owner, Fabrica fabrica) : owner_(owner), fabrica_(std::move(fabrica)) {}

namespace {

// Forwards the measuring calls to the device it owns and swallows the output calls. Since
// startJob() refuses, a PRINTER run on it ends as Fallido at the first page that draws something,
// so it serves for measuring and not for a full run.
class Medidor final : public ui::PrintDevice {
 public:
  explicit Medidor(std::unique_ptr<ui::PrintDevice> d) : d_(std::move(d)) {}
  bool open(const std::string&) override { return true; }
  ui::PrintSize printableArea() const override { return d_->printableArea(); }
  int logPixelsY() const override { return d_->logPixelsY(); }
  void selectFont(const ui::PrintFont& font) override { d_->selectFont(font); }
  ui::PrintSize textExtent(const std::string& text) override { return d_->textExtent(text); }
  bool startJob() override { return false; }
  void drawText(ui::PrintPoint, const std::string&) override {}
  void drawLine(ui::PrintPoint, ui::PrintPoint, const ui::PrintPen&) override {}
  void drawPicture(const ui::PrintPicture&, ui::PrintPoint, int, int) override {}
  void newPage() override {}
  bool endJob() override { return false; }
  void abortJob() override {}

 private:
  std::unique_ptr<ui::PrintDevice> d_;
};

}  // namespace

std::unique_ptr<ui::PrintDevice> SALIDAPDF::medidor() const {
  std::unique_ptr<ui::PrintDevice> d = fabrica_(std::string());
  if (!d) return nullptr;
  return std::make_unique<Medidor>(std::move(d));
}

bool SALIDAPDF::open(const std::string& jobName) {
  // Forget the previous job first: failure() prefers dispositivo_ over fallo_, so an old device
  // left here would hide the reason of a new refusal.
  cancelada_ = false;
  fallo_.clear();
  dispositivo_.reset();
  std::string fichero =
      CPIDEFICHERO(owner_, "Nombre del fichero", AllTrim(GIMPEXPOR), {{"*.pdf", "Documento PDF"}}, jobName, true);
  // The extension goes on before the checks, so that they and the replace question see the final
  // name: "informe" is tested as "informe.pdf".
  if (!fichero.empty() && os::extension(fichero).empty()) fichero += ".pdf";
  // Not offered for replacing: a folder is never a file's old version, nor
  // a table's journal or one of its files a PDF's.
  if (!fichero.empty() && os::isDirectory(fichero)) {
    fallo_ = "No se puede grabar el fichero " + fichero + ": es una carpeta";
    return false;
  }
  // An empty causa means no objection; the second check runs only when the first found none.
  std::string causa = fichero.empty() ? std::string() : dbf::reservedOutputCause(fichero);
  if (causa.empty() && !fichero.empty()) causa = dbf::tableFileCause(fichero);
  if (!causa.empty()) {
    fallo_ = "No se puede grabar el fichero " + fichero + ": " + causa;
    return false;
  }
  // No name and a refused replacement both count as cancelling: fallo_ stays empty, and
  // salidaCancelada tells this apart from a failure.
  if (fichero.empty() || !sobreescribeFichero(owner_, fichero)) {
    cancelada_ = true;
    return false;
  }
  // The folder is remembered once the name has passed the checks, and the next open() proposes it.
  GIMPEXPOR = FILEPATH(fichero);
  fichero_ = fichero;
  dispositivo_ = fabrica_(fichero_);
  if (!dispositivo_) return false;
  // A copy of the old file goes where the user can still get it back, once
  // the new one is complete and just before it takes the name.
  // The old PDF's copy comes from the file the job took, not its name.
  dispositivo_->setReplaceHeldHook(
      [](const std::string& viejo, int fd) { return ui::presenter().copyHeldToTrash(os::resolve(viejo), fd); });
  return dispositivo_->open(jobName);
}

ui::PrintSize SALIDAPDF::printableArea() const { return dispositivo_ ? dispositivo_->printableArea() : ui::PrintSize{}; }
int SALIDAPDF::logPixelsY() const { return dispositivo_ ? dispositivo_->logPixelsY() : 0; }
void SALIDAPDF::selectFont(const ui::PrintFont& font) {
  if (dispositivo_) dispositivo_->selectFont(font);
}
ui::PrintSize SALIDAPDF::textExtent(const std::string& text) {
  return dispositivo_ ? dispositivo_->textExtent(text) : ui::PrintSize{};
}
bool SALIDAPDF::startJob() { return dispositivo_ && dispositivo_->startJob(); }
// The drawing calls and newPage() use dispositivo_ without a test, so they need a startJob() that
// returned true; PRINTER::preparaPagina sees to that before a draw.
void SALIDAPDF::drawText(ui::PrintPoint lowerLeft, const std::string& text) { dispositivo_->drawText(lowerLeft, text); }
void SALIDAPDF::drawLine(ui::PrintPoint from, ui::PrintPoint to, const ui::PrintPen& pen) {
  dispositivo_->drawLine(from, to, pen);
}
void SALIDAPDF::drawPicture(const ui::PrintPicture& bmp, ui::PrintPoint topLeft, int width, int height) {
  dispositivo_->drawPicture(bmp, topLeft, width, height);
}
void SALIDAPDF::newPage() { dispositivo_->newPage(); }

bool SALIDAPDF::endJob() {
  // The document is shown only after endJob() succeeded, since a failed job has no finished file
  // to open.
  if (!dispositivo_ || !dispositivo_->endJob()) return false;
  ui::presenter().openDocument(os::resolve(fichero_));
  return true;
}

void SALIDAPDF::abortJob() {
  if (dispositivo_) dispositivo_->abortJob();
}

bool salidaCancelada(const ui::PrintDevice* dispositivo) {
  // The cast gives null for a null pointer and for another kind of device, so both answer false.
  const auto* pdf = dynamic_cast<const SALIDAPDF*>(dispositivo);
  return pdf && pdf->cancelada();
}
