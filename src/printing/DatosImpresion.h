#pragma once
// The "Datos" page of the print control dialog, Qt-free: the values its
// controls start with for a job, and ACTVARIABLES, which copies them into
// the job's settings before a print command. The page's widgets hold the
// values; this logic never sees a widget.

#include <string>

#include "printing/AjustesImpresion.h"

// The control values of the page, named after its controls.
struct ControlesDatos {
  std::string TITULOGENERAL;
  std::string TITULOTRABAJO;
  bool CBFECHA = true;        // "Con fecha"
  std::string FECHA;          // the date edit's text
  bool CBPAGINA = true;       // "Con número de página"
  std::string PAGINA = "1";   // first page number
  bool CBTOTALPAGINAS = true; // "Indicar total páginas"
  std::string QUEPAGINAS;     // page list
  bool ORINORMAL = true;      // "Normal" pressed; else "Apaisado"
};

// The largest first page number: "PAGINA" takes this many digits at most,
// and a longer number reads as this one.
inline constexpr int kDigitosPaginaInicio = 8;
inline constexpr int kMaximaPaginaInicio = 99999999;

// What a job's setup puts in the controls: the two titles, every box
// checked, today's date, page 1, every page.
ControlesDatos controlesDatosIniciales(const std::string& tituloGeneral, const std::string& tituloTrabajo);

// The four lines shown when the page list cannot be read.
inline constexpr const char* kMensajeListaPaginas =
    "No se ha indicado correctamente la relación de páginas:\r\n"
    "Han de ir separadas por comas\r\n"
    "También se puede indicar una lista de páginas separadas con guión\r\n"
    "Por ejemplo : 2,4,6,8, 10-15, 17-24";

// True when the page list names every page: empty, blank, or "TODAS" in any
// case after trimming (a longer text beginning with it too, as the runtime's
// default comparison has it).
bool todasLasPaginas(const std::string& quePaginas);

// False when "Con fecha" is checked and its edit gives no date: emptied, or
// a text that is none (31/02/24, 00/01/24), which would print as "/ /".
// Such a date is refused as the date dialogs refuse it (kFechaNula) before
// anything is copied; unchecked, the date is not printed and passes.
bool fechaImprimible(const ControlesDatos& controles);

// Copies the controls into the settings. False when the page list is wrong:
// the caller then shows kMensajeListaPaginas with the focus on QUEPAGINAS
// and sends no command; titles, date and numbering are copied already,
// AQUEPAGINAS is empty and SICOMPROBARPAGINAS as it was.
bool ACTVARIABLES(AjustesImpresion& ajustes, const ControlesDatos& controles);
