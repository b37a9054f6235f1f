/*
 * Runs a job page by page and puts off each page change until something is drawn. START calls
 * PRINTEREXPOSE in a loop and counts the owed pages in paginasDebidas_; the text, line and picture
 * methods go through preparaPagina, which starts the device's job once and pays the owed pages
 * first. A refused start is kept in fallo_, which START reads after each page.
 */
#include "printing/Printer.h"

#include "platform/ui/Presenter.h"

PRINTER::PRINTER(const std::string& nombreTrabajo, ui::PrintDevice& dispositivo) : dispositivo_(&dispositivo) {
  valido_ = dispositivo_->open(nombreTrabajo);
  if (!valido_) motivo_ = dispositivo_->failure();
}

void PRINTER::DESTROY() {
  dispositivo_ = nullptr;
  valido_ = false;
}

ResultadoImpresion PRINTER::START() {
  if (!valido_ || !dispositivo_) return ResultadoImpresion::Fallido;
  iniciado_ = false;
  fallo_ = false;
  paginasDebidas_ = 0;
  int paginas = 0;
  for (;;) {
    ++paginas;
    const bool otra = PRINTEREXPOSE(dispositivo_->printableArea());
    if (fallo_) {
      motivo_ = dispositivo_->failure();
      if (iniciado_) dispositivo_->abortJob();
      return ResultadoImpresion::Fallido;
    }
    if (!otra) break;
    // Tested after the page has run: a job whose page 10000 answers false ends normally, and one
    // that then asks for another is stopped.
    if (limitePaginas_ && paginas >= kMaximoPaginas) {
      if (iniciado_) dispositivo_->abortJob();
      ui::presenter().error(nullptr, kMensajeDemasiadasPaginas);
      return ResultadoImpresion::Detenido;
    }
    ++paginasDebidas_;
  }
  // Example for the loop below: page 1 is drawn, pages 2 and 3 stay blank and page 3 answers
  // false; two pages are owed, one newPage() is sent and the job has two pages.
  if (!iniciado_) return ResultadoImpresion::NadaImpreso;
  // Blank pages between drawn ones stay; the last, when blank, is left out.
  for (int i = 1; i < paginasDebidas_; ++i) dispositivo_->newPage();
  if (dispositivo_->endJob()) return ResultadoImpresion::Impreso;
  motivo_ = dispositivo_->failure();
  return ResultadoImpresion::Fallido;
}

bool PRINTER::preparaPagina() {
  if (!dispositivo_ || fallo_) return false;
  if (!iniciado_) {
    if (!dispositivo_->startJob()) {
      fallo_ = true;
      return false;
    }
    iniciado_ = true;
  }
  // The count ends at 0, so a second draw on the same page adds no page.
  for (; paginasDebidas_ > 0; --paginasDebidas_) dispositivo_->newPage();
  return true;
}

void PRINTER::FONT(const ui::PrintFont& fuente) {
  if (dispositivo_) dispositivo_->selectFont(fuente);
}

ui::PrintSize PRINTER::SIZETEXT(const std::string& texto) {
  return dispositivo_ ? dispositivo_->textExtent(texto) : ui::PrintSize{};
}

int PRINTER::LOGPIXELSY() const { return dispositivo_ ? dispositivo_->logPixelsY() : 0; }

void PRINTER::TEXTPRINT(const std::string& texto, ui::PrintPoint punto) {
  if (!texto.empty() && preparaPagina()) dispositivo_->drawText(punto, texto);
}

void PRINTER::DRAW(const LINEOBJECT& linea) {
  if (preparaPagina()) dispositivo_->drawLine(linea.desde, linea.hasta, linea.pen);
}

void PRINTER::DRAWPICTURE(const ui::PrintPicture& bmp, ui::PrintPoint arribaIzquierda, int ancho, int alto) {
  if (bmp && preparaPagina()) dispositivo_->drawPicture(bmp, arribaIzquierda, ancho, alto);
}
