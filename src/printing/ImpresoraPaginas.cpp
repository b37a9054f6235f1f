/*
 * Runs a paged print job from the fonts to the message shown at its end. The first PRINTEREXPOSE
 * call measures the line grid in font 3, lets the subclass work out its variables and page count,
 * and tries the titles for fit; a refusal leaves its reason in rechazo_ and no page is printed.
 * That call and the later ones then print a page each through the subclass's record and title
 * steps, until one returns false. The grid, the selected font and the page counter are shared with
 * the subclass, so nothing may be placed before that first measuring. imprimeTrabajo wraps the job
 * with a trial run for PDF page lists, the wait window and the error messages.
 */
#include "printing/ImpresoraPaginas.h"

#include <algorithm>
#include <cstdio>

#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Texto.h"
#include "core/TextoError.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "platform/ui/MulDiv.h"
#include "printing/FuentesImpresion.h"
#include "printing/SalidaPdf.h"

ui::PrintFont FUENTE(const AjustesImpresion& ajustes, int logPixelsY, std::size_t n) {
  const FUENTEIMPRESION& f = ajustes.fuente(n);
  ui::PrintFont p;
  if (f.nombrada) {
    p.face = f.cara;
    // Points are 1/72 inch: 12 points at 600 units per inch give -100.
    p.height = -ui::mulDiv(f.puntos, logPixelsY, 72);
  } else {
    p.stock = f.stock;
  }
  p.bold = f.negrita;
  p.italic = f.cursiva;
  p.underline = f.subrayado;
  return p;
}

std::string mensajeMuyAncho(int necesario, int disponible, int puntosPorPulgada) {
  // A refusal never reads as two equal figures: one decimal, or as many as
  // tell the two apart (a device unit is a few thousandths of a centimetre).
  std::string mide = std::to_string(necesario) + " puntos", deja = std::to_string(disponible) + " puntos";
  // Without a resolution there is nothing to divide by, so the figures stay in device units.
  if (puntosPorPulgada > 0) {
    auto cm = [puntosPorPulgada](int unidades, int decimales) {
      char texto[48];
      std::snprintf(texto, sizeof texto, "%.*f", decimales, unidades * 2.54 / puntosPorPulgada);
      return StrTran(texto, ".", ",") + " cm";
    };
    // At 600 units per inch, 10001 against 10000 reads 42,3 twice with one decimal, and 42,34
    // against 42,33 with two, where the loop stops.
    for (int decimales = 1; decimales <= 6; ++decimales) {
      mide = cm(necesario, decimales);
      deja = cm(disponible, decimales);
      if (mide != deja) break;
    }
  }
  return "El informe no cabe en el ancho de la hoja (necesita " + mide + " y la hoja deja " + deja +
         "); imprímalo apaisado, con una letra más pequeña en la pestaña Ajustes o con menos columnas";
}

std::string mensajeTituloFuera(std::size_t n, const std::string& letra) {
  return std::string(n == 1 ? "El título general" : "El título del trabajo") + " no cabe en la hoja con la letra " +
         letra + " en su posición; elija una letra más pequeña o cambie la posición en la pestaña Ajustes";
}

IMPRESORAPAGINAS::IMPRESORAPAGINAS(const AjustesImpresion& ajustes, ui::PrintDevice& dispositivo)
    : PRINTER(ajustes.CTITULOTRABAJO, dispositivo), ajustes_(ajustes) {
  sinLimitePaginas();
  for (std::size_t n = 1; n <= kNumFuentes; ++n) fuentes_[n - 1] = FUENTE(ajustes_, LOGPIXELSY(), n);
}

// REQUIRES n from 1 to kNumFuentes. Fonts must be changed through here, since mide picks its cache
// by fuenteActual_ and would otherwise return extents of another font.
void IMPRESORAPAGINAS::seleccionaFuente(int n) {
  fuenteActual_ = n;
  FONT(fuentes_[static_cast<std::size_t>(n - 1)]);
}

ui::PrintSize IMPRESORAPAGINAS::mide(const std::string& texto) {
  // Slot 0 serves texts measured before any font is selected, hence one cache more than there are
  // fonts.
  auto& cache = medidas_[static_cast<std::size_t>(fuenteActual_)];
  if (const auto it = cache.find(texto); it != cache.end()) return it->second;
  // A full cache is emptied whole; callers hold copies of the extents, so none is left dangling.
  if (cache.size() >= 4096) cache.clear();
  const ui::PrintSize medida = SIZETEXT(texto);
  cache.emplace(texto, medida);
  return medida;
}

bool IMPRESORAPAGINAS::cancelado() { return MENSESPERACANCELADO(); }

bool IMPRESORAPAGINAS::PRINTEREXPOSE(const ui::PrintSize& area) {
  if (terminado_) return false;
  // The page counter is 0 only until the first page, so the measuring runs once per job.
  if (pagina_ == 0) {
    seleccionaFuente(3);
    altoPagina_ = area.height;
    anchoPagina_ = area.width;
    const ui::PrintSize z = mide("Z");
    altoCaracter_ = z.height;
    int tercio = altoCaracter_ / 3;
    // The gap between lines is made odd. A letter 50 high has a third of 16, raised to 17: lines
    // are 67 apart, the text base stands 8 above the lower edge, and a page 3300 high holds 49
    // lines.
    if (tercio % 2 == 0) ++tercio;
    altoLinea_ = std::max(altoCaracter_ + tercio, 1);
    elevacion_ = tercio / 2;
    anchoLetra_ = z.width + 1;
    anchoDigito_ = mide("1").width;
    mediaSeparacion_ = anchoLetra_ / 2;
    lineasPagina_ = altoPagina_ / altoLinea_;
    // No record line would divide by zero and print pages without end.
    const bool imprimible = CALCULAVARIABLES();
    // The titles are tried only once the subclass has accepted the page, so its reason comes
    // first.
    if (!imprimible || tituloFuera()) {
      // A subclass that returned false without giving a reason gets the message about the record
      // row.
      if (rechazo_.empty()) sinLineasParaRegistros(1);
      terminado_ = true;
      alTerminar();
      return false;
    }
  }
  const bool otra = IMPRIMEPAGINA();
  if (!otra) {
    terminado_ = true;
    alTerminar();
  }
  return otra;
}

void IMPRESORAPAGINAS::sinLineasParaRegistros(int lineasConFilaCero) {
  sinLineas_ = true;
  rechazo_ = lineasConFilaCero < 1 ? kMensajeLetraGrande : kMensajeSinLineas;
}

void IMPRESORAPAGINAS::demasiadoAncho(int derecha) {
  rechazo_ = mensajeMuyAncho(derecha, anchoPagina_, LOGPIXELSY());
}

bool IMPRESORAPAGINAS::enLista(int p) const {
  return std::find(ajustes_.AQUEPAGINAS.begin(), ajustes_.AQUEPAGINAS.end(), p) != ajustes_.AQUEPAGINAS.end();
}

bool IMPRESORAPAGINAS::IMPRIMEPAGINA() {
  ++pagina_;
  if (ajustes_.SICOMPROBARPAGINAS) {
    // Unlisted pages are passed through saltaPagina so that the data keep step. With only page 3
    // listed of 5, the first call skips 1 and 2 and prints 3; the next skips 4 and 5 and ends the
    // job at 6.
    while (!enLista(pagina_)) {
      saltaPagina(pagina_);
      ++pagina_;
      if (pagina_ > paginas_) return false;
    }
  }
  MENSESPERATEXTO("Preparando hoja n. " + std::to_string(numeroHoja(pagina_)));
  IMPRIMEREGISTROS();
  // Looked at after each step, so a cancelled page gets no titles and no page follows.
  if (cancelado()) return false;
  IMPRIMETITULOS();
  if (cancelado()) return false;
  return pagina_ < paginas_;
}

long long IMPRESORAPAGINAS::numeroHoja(int p) const {
  // Widened before the sum. Page 1 of a job whose PAGINAINICIO is 5 is numbered 5.
  return static_cast<long long>(p) + ajustes_.PAGINAINICIO - 1;
}

void IMPRESORAPAGINAS::imprimeTitulosComunes() {
  // REQUIRES a selected font: it is put back after the titles, and the date and page number are
  // printed in it.
  const int antes = fuenteActual_;
  seleccionaFuente(1);
  IMPRIMETITULOPOS(RTrim(ajustes_.CTITULOGENERAL), ajustes_.posicion(1), trozos_);
  seleccionaFuente(2);
  IMPRIMETITULOPOS(RTrim(ajustes_.CTITULOTRABAJO), ajustes_.posicion(2), trozos_);
  seleccionaFuente(antes);
  if (ajustes_.SIFECHA) IMPRIMETITULOPOS(DToC(ajustes_.FECHA), ajustes_.posicion(3), false);
  if (ajustes_.SIPAGINA) {
    std::string hoja = "Hoja " + std::to_string(numeroHoja(pagina_));
    // The total is shifted like the page number: three pages starting at 5 read "Hoja 5/7" on the
    // first.
    if (ajustes_.SITOTALPAGINAS) hoja += "/" + std::to_string(numeroHoja(paginas_));
    IMPRIMETITULOPOS(hoja, ajustes_.posicion(4), false);
  }
}

void IMPRESORAPAGINAS::IMPRIMETITULOPOS(const std::string& texto, const POSICIONIMPRESION& posicion, bool trozos) {
  colocaTitulo(texto, posicion, trozos,
               [this](const std::string& t, ui::PrintPoint punto, ui::PrintSize) { TEXTPRINT(t, punto); });
}

// Used both to print and to test the fit, so that what tituloFuera accepts is exactly what gets
// printed.
void IMPRESORAPAGINAS::colocaTitulo(
    const std::string& texto, const POSICIONIMPRESION& posicion, bool trozos,
    const std::function<void(const std::string&, ui::PrintPoint, ui::PrintSize)>& coloca) {
  const int fila = posicion.vertical == 'F' ? lineasPagina_ - posicion.fila + 1 : posicion.fila;
  auto pieza = [&](const std::string& t, int i) {
    const ui::PrintSize medida = mide(t);
    int x = 0;
    if (posicion.horizontal == 'I') x = posicion.margen + 5;
    else if (posicion.horizontal == 'C') x = (anchoPagina_ - medida.width) / 2;
    else if (posicion.horizontal == 'D') x = anchoPagina_ - medida.width - (posicion.margen + 5);
    // y grows upward, so later pieces are subtracted. With a height of 50 and an elevation of 8,
    // the third piece stands 116 below the first.
    coloca(t, {x, Y(fila) - (i - 1) * (medida.height + elevacion_)}, medida);
  };
  if (trozos && texto.find(';') != std::string::npos) {
    const Array piezas = ADIVPALABRAS(texto, ";");
    for (std::size_t i = 1; i <= piezas.size(); ++i) pieza(piezas.at(i).toText(), static_cast<int>(i));
    return;
  }
  pieza(texto, 1);
}

bool IMPRESORAPAGINAS::tituloFuera() {
  const int antes = fuenteActual_;
  const std::string titulos[] = {RTrim(ajustes_.CTITULOGENERAL), RTrim(ajustes_.CTITULOTRABAJO)};
  for (std::size_t n = 1; n <= 2 && rechazo_.empty(); ++n) {
    // Trailing blanks are already gone, so a blank title is never refused.
    if (titulos[n - 1].empty()) continue;
    seleccionaFuente(static_cast<int>(n));
    bool fuera = false;
    // A piece's line taller than the page cannot stand on it anywhere; one
    // whose middle lies off the page has most of it lost there. A piece cut
    // at an edge still shows, as a long title centred always did.
    colocaTitulo(titulos[n - 1], ajustes_.posicion(n), trozos_,
                 [&](const std::string& t, ui::PrintPoint p, ui::PrintSize m) {
                   if (t.empty()) return;
                   // A title 3000 wide centred on a page of 2400 starts at -300, but its middle is
                   // at 1200 and it is accepted.
                   const int medioX = p.x + m.width / 2, medioY = p.y + m.height / 2;
                   if (m.height > altoPagina_ || medioX < 0 || medioX > anchoPagina_ || medioY < 0 ||
                       medioY > altoPagina_)
                     fuera = true;
                 });
    if (fuera)
      rechazo_ = mensajeTituloFuera(n, filaListaFuente(n, ajustes_.fuente(n), NOMBREFUENTESSTANDARD())[1]);
  }
  if (antes >= 1) seleccionaFuente(antes);
  return !rechazo_.empty();
}

namespace {

struct CierraEspera {
  // Closes the wait window on every way out of the block, exceptions included.
  ~CierraEspera() { FINMENSESPERA(); }
};

}  // namespace

bool imprimeTrabajo(ui::Window* owner, DialogoImpresion& dialogo,
                    const std::function<std::unique_ptr<IMPRESORAPAGINAS>(ui::PrintDevice&)>& crea) {
  ui::PrintDevice* dispositivo = dialogo.dispositivo();
  if (!dispositivo) {
    MUESTRAERROR(owner, kMensajeImpresoraNoValida);
    return false;
  }
  auto fallo = [](const PRINTER& p) {
    return p.motivoFallo().empty() ? std::string(kMensajeImpresoraNoValida) : p.motivoFallo();
  };
  // Measured as the file will be, before its name is asked: a file asked
  // for and then left unwritten would say nothing.
  if (auto* pdf = dynamic_cast<SALIDAPDF*>(dispositivo); pdf && dialogo.ajustes().SICOMPROBARPAGINAS) {
    // Set only when the trial run was valid, printed nothing and was not refused; a refusal is
    // left for the real job to report.
    bool ninguna = false;
    try {
      if (const std::unique_ptr<ui::PrintDevice> medidor = pdf->medidor()) {
        // Declared after the measuring device, so it is destroyed before the device it refers to.
        const std::unique_ptr<IMPRESORAPAGINAS> prueba = crea(*medidor);
        ninguna = prueba->ISVALID() && prueba->START() == ResultadoImpresion::NadaImpreso && prueba->rechazo().empty();
      }
    } catch (const Error&) {
      // The job itself says what stops it.
    }
    if (ninguna) {
      MUESTRAERROR(owner, kMensajeNingunaPagina);
      return false;
    }
  }
  ResultadoImpresion resultado = ResultadoImpresion::Fallido;
  // Kept until the block ends, so that the wait window is closed before the message is shown.
  std::string mensaje;
  try {
    const std::unique_ptr<IMPRESORAPAGINAS> impresora = crea(*dispositivo);
    if (!impresora->ISVALID()) {
      // When the user cancelled the output there is nothing to report.
      if (!salidaCancelada(dispositivo)) MUESTRAERROR(owner, fallo(*impresora));
      return false;
    }
    MENSESPERA(dialogo.ventana(), "", false, 0);
    CierraEspera cierra;
    MENSESPERAPRINCIPAL(dialogo.ajustes().CTITULOTRABAJO);
    resultado = impresora->START();
    impresora->DESTROY();
    // The refusal goes first, as it says more than the general messages for a failed or empty job.
    if (!impresora->rechazo().empty()) mensaje = impresora->rechazo();
    else if (resultado == ResultadoImpresion::Fallido) mensaje = fallo(*impresora);
    else if (resultado == ResultadoImpresion::NadaImpreso) mensaje = kMensajeNingunaPagina;
  } catch (const Error& e) {
    // The wait window and the printer are already gone here; the job is aborted before the user is
    // told.
    dispositivo->abortJob();
    MUESTRAERROR(owner, INFORMAERROR(e));
    return false;
  }
  if (!mensaje.empty()) {
    MUESTRAERROR(owner, mensaje);
    return false;
  }
  // A result that is neither printed nor given a message returns false quietly.
  return resultado == ResultadoImpresion::Impreso;
}
