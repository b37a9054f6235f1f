#pragma once
// What the list printer and the text-form printer share: the job's settings
// copied from the print control dialog, the page metrics measured in the
// text font, the line grid, the page loop with its page list, and the
// titles placed by the print positions. Qt-free; GUI thread only.
//
// Page space as PRINTER gives it: y grows upward, lines are numbered from 1
// at the top. A job whose record area leaves no line, whose columns do not
// fit the width of the page, or whose general or job title the page cannot
// hold (a line of its font taller than the page, or most of it off the
// page at its position) prints nothing and says why through rechazo(), for
// the engine to tell the user: nothing is ever dropped silently.
// The page count is known before the first page, so no page guard applies.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "printing/AjustesImpresion.h"
#include "printing/MotorImpresion.h"
#include "printing/Printer.h"

// The device font of print font n (1 to 4) of the settings, for a printer
// of logPixelsY units per inch: a stock font by number, a named font with
// its character height (negative) rounded as MulDiv rounds.
ui::PrintFont FUENTE(const AjustesImpresion& ajustes, int logPixelsY, std::size_t n);

inline constexpr const char* kMensajeSinLineas =
    "La posición de los registros deja la hoja sin líneas para imprimir; cambie su fila en la pestaña Ajustes";
inline constexpr const char* kMensajeLetraGrande =
    "La letra del texto es tan grande que no cabe ninguna línea en la hoja; elija una más pequeña en la pestaña Ajustes";
// "El informe no cabe en el ancho de la hoja (...)": what it needs and what
// the page gives, in centimetres with one decimal, or with as many as make
// the two figures differ, and what to change. REQUIRES necesario >
// disponible: a job that fits exactly prints.
std::string mensajeMuyAncho(int necesario, int disponible, int puntosPorPulgada);
inline constexpr const char* kMensajeImpresoraNoValida = "No se ha podido inicializar la impresora";
// "El título general no cabe en la hoja con la letra ... en su posición;
// ...": title n (1 general, 2 the job's) in its font as the fonts list
// of the "Ajustes" page names it ("Times Roman 999 pts").
std::string mensajeTituloFuera(std::size_t n, const std::string& letra);
// The pages asked for are none of the job's (page 2 of a one-page job).
inline constexpr const char* kMensajeNingunaPagina = "No se ha impreso ninguna página";

class IMPRESORAPAGINAS : public PRINTER {
 public:
  IMPRESORAPAGINAS(const AjustesImpresion& ajustes, ui::PrintDevice& dispositivo);

  // The positions leave the record area without lines: nothing was printed.
  bool sinLineas() const { return sinLineas_; }
  // Why nothing was printed (no line, too wide), for the user; empty when
  // the job was not refused.
  const std::string& rechazo() const { return rechazo_; }
  // Pages of the job, once measured.
  int paginas() const { return paginas_; }
  int lineasRegistro() const { return lineasRegistro_; }

  // The line grid: upper edge, lower edge and text base of line n.
  int YS(int n) const { return altoPagina_ - (n - 1) * altoLinea_; }
  int YI(int n) const { return altoPagina_ - n * altoLinea_; }
  int Y(int n) const { return YI(n) + elevacion_; }

 protected:
  bool PRINTEREXPOSE(const ui::PrintSize& area) final;
  // Metrics of the subclass and its page count, after the shared ones;
  // false, after sinLineasParaRegistros or demasiadoAncho, when the job
  // cannot be printed.
  virtual bool CALCULAVARIABLES() = 0;
  // No record line is left: the font's fault when even the lowest record
  // row (`lineasConFilaCero` lines) leaves none, else the row's.
  void sinLineasParaRegistros(int lineasConFilaCero);
  // Something reaches `derecha` device units from the left edge of a page
  // `anchoPagina_` wide.
  void demasiadoAncho(int derecha);
  // The first of the general and job titles that the page cannot hold, as
  // rechazo() says it; false when both stand on it (or are empty).
  bool tituloFuera();
  // Moves the data past page p without printing it.
  virtual void saltaPagina(int p) = 0;
  virtual void IMPRIMEREGISTROS() = 0;
  virtual void IMPRIMETITULOS() = 0;
  virtual void alTerminar() {}

  // Steps shared by both printers: the two titles, the date, "Hoja n/m".
  void imprimeTitulosComunes();
  // A title by its position; with `trozos`, ";" puts its pieces one under
  // the other.
  void IMPRIMETITULOPOS(const std::string& texto, const POSICIONIMPRESION& posicion, bool trozos);
  // Where IMPRIMETITULOPOS puts each piece of a title in the selected font:
  // the piece, its lower-left corner and its extent.
  void colocaTitulo(const std::string& texto, const POSICIONIMPRESION& posicion, bool trozos,
                    const std::function<void(const std::string&, ui::PrintPoint, ui::PrintSize)>& coloca);
  bool cancelado();
  void seleccionaFuente(int n);
  // The extent in the selected font; repeated texts (dates, accounts,
  // amounts) are measured once, in a cache of bounded size.
  ui::PrintSize mide(const std::string& texto);

  const AjustesImpresion ajustes_;
  // Titles with ";" stand in pieces one under the other.
  bool trozos_ = true;
  std::array<ui::PrintFont, kNumFuentes> fuentes_;
  int fuenteActual_ = 0;
  int pagina_ = 0;
  int paginas_ = 0;
  // Metrics, in device units.
  int altoCaracter_ = 0, altoLinea_ = 0, elevacion_ = 0;
  int anchoLetra_ = 0, anchoDigito_ = 0, mediaSeparacion_ = 0;
  int altoPagina_ = 0, anchoPagina_ = 0;
  int lineasPagina_ = 0, lineasRegistro_ = 0;

 private:
  bool IMPRIMEPAGINA();
  // The number printed on page p: wide, so a large first number never wraps.
  long long numeroHoja(int p) const;
  bool enLista(int p) const;
  std::array<std::unordered_map<std::string, ui::PrintSize>, kNumFuentes + 1> medidas_;
  bool sinLineas_ = false;
  std::string rechazo_;
  bool terminado_ = false;
};

// One print command of an engine on the dialog's device: the printer
// `crea` makes over that device (opening what it reads), the wait window
// with the job title, the pages. True when a job went to the device; the
// user is told every other end but a PDF file not chosen, and a job that
// fails half way is aborted, so no half PDF stays. A page list of which
// the job has no page is told before a PDF file is asked for: `crea` may
// be called twice, the first printer gone before the second is made.
bool imprimeTrabajo(ui::Window* owner, DialogoImpresion& dialogo,
                    const std::function<std::unique_ptr<IMPRESORAPAGINAS>(ui::PrintDevice&)>& crea);
