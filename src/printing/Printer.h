#pragma once
// PRINTER: the base of the page printers. It runs one job on a print device
// (not owned; it must outlive the printer), asking the subclass for one page
// at a time through PRINTEREXPOSE until it answers false.
//
// Output starts with the first thing drawn: blank pages before it are
// emitted then, a blank page that ends the job is not emitted, and a job
// that draws nothing sends nothing to the device. A job that asks for more
// than kMaximoPaginas pages is aborted, unless the printer knows its page
// count before the first page (sinLimitePaginas). Qt-free; GUI thread only.

#include <string>

#include "platform/ui/PrintDevice.h"

struct LINEOBJECT {
  ui::PrintPoint desde;
  ui::PrintPoint hasta;
  ui::PrintPen pen;
};

enum class ResultadoImpresion {
  Impreso,      // the pages went to the device
  NadaImpreso,  // nothing was drawn: the device produced nothing
  Detenido,     // aborted after too many pages (a printer with the guard)
  Fallido,      // the printer is not valid or the device failed
};

inline constexpr int kMaximoPaginas = 10000;
inline constexpr const char* kMensajeDemasiadasPaginas =
    "El trabajo de impresión se ha detenido: más de 10.000 páginas";

class PRINTER {
 public:
  PRINTER(const std::string& nombreTrabajo, ui::PrintDevice& dispositivo);
  virtual ~PRINTER() = default;
  PRINTER(const PRINTER&) = delete;
  PRINTER& operator=(const PRINTER&) = delete;

  bool ISVALID() const { return valido_; }
  // Why the printer is not valid or its job failed, in one sentence for the
  // user (the printer's own reason, else the device's); empty when nothing
  // better is known than that the printer failed.
  const std::string& motivoFallo() const { return motivo_; }
  // Runs the job. A job stopped for its length is also told to the user.
  ResultadoImpresion START();
  // Ends the printer's use of its device; later calls draw nothing.
  void DESTROY();

  void FONT(const ui::PrintFont& fuente);
  ui::PrintSize SIZETEXT(const std::string& texto);
  void TEXTPRINT(const std::string& texto, ui::PrintPoint punto);
  void DRAW(const LINEOBJECT& linea);
  void DRAWPICTURE(const ui::PrintPicture& bmp, ui::PrintPoint arribaIzquierda, int ancho, int alto);
  int LOGPIXELSY() const;

 protected:
  // One page, given the printable area; true asks for another page.
  virtual bool PRINTEREXPOSE(const ui::PrintSize& areaExpuesta) = 0;
  void invalida(std::string motivo = {}) {
    valido_ = false;
    if (!motivo.empty()) motivo_ = std::move(motivo);
  }
  // The page-grid engine's owner may never send its last page, hence the
  // guard; a printer whose pages are counted before the first lifts it.
  void sinLimitePaginas() { limitePaginas_ = false; }

 private:
  // Makes the device ready to draw on the current page.
  bool preparaPagina();

  ui::PrintDevice* dispositivo_;
  bool valido_ = false;
  bool iniciado_ = false;   // the device's job has started
  bool fallo_ = false;
  int paginasDebidas_ = 0;  // newPage() calls owed before the next draw
  bool limitePaginas_ = true;
  std::string motivo_;
};
