#pragma once
// The globals of the core services, declared together. Each is a real global
// of the run; resetCoreGlobals() brings every one back to its start value
// (for tests). Single GUI thread: no locking.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

class LOGGING;
class RPARAMETROS;
class RPARGEN;
class DLVCONFDEFECTO;
class BASESERVIDORES;

// --- folders and the open company ------------------------------------------

// Folders of the product, native paths each ending with a separator; empty
// until start-up sets them (ponDirPrograma in core/Ficheros.h).
extern std::string GDIRPROGRAMA;  // the product folder
extern std::string GDIRCOMUN;     // GDIRPROGRAMA + "Comun/": shared tables and settings
extern std::string GDIRTEMPORAL;  // GDIRPROGRAMA + "tmp/": scratch files, emptied at start
// The folder last used for an import or export (a general parameter).
extern std::string GIMPEXPOR;
// Folder prefix of the report-format tables; empty (PONGPOSICION and
// DAMEGPOSICION in core/tablas/Catalogo.h).
extern std::string GPOSICION;

// Account length in digits of the open company: 7 until the company
// parameters are read. Reading takes the stored number unchanged and turns
// only 0 into 7; saving keeps 1 to 12 and turns any other length into 7.
// Read at each use, so a change applies at once.
extern std::int16_t GDIGITOSCUENTA;
// Decimals of amounts of the open company (2 in euros, 0 in pesetas), copied
// from the company parameters when they are read; 0 before.
extern std::int16_t GDECIMALES;

// The parameters of the open company: null until start-up creates them;
// company opening sets their identity (NUMEMPRESA, PATH, EMPRESA).
extern std::unique_ptr<RPARAMETROS> GPARAMETROS;
// The table registry of the open company: null until a company opens.
// Resetting it closes every table it opened.
extern std::unique_ptr<BASESERVIDORES> GSERVIDORES;

// Set from the general parameters. Currency names and the rate: empty and
// 0.0 until MONEDAS runs at start-up.
extern std::string GMONEDA0;   // the currency without decimals
extern std::string GMONEDA2;   // the currency with two decimals
extern double GCAMBIO02;       // units of GMONEDA0 per unit of GMONEDA2
// Decimal and thousands signs of written numbers; only the first character counts.
extern std::string GSIGNODECIMAL;  // "," until the general parameters are read
extern std::string GSIGNOMILES;    // "." when GSIGNODECIMAL is ",", else ","

// --- parameters and templates ----------------------------------------------

// The general parameters: null until start-up creates and reads them.
extern std::unique_ptr<RPARGEN> GPARGEN;
// The default appearance of grids and list windows: null until the general
// parameters, a grid or a list window first need it (dlvConfDefecto()).
extern std::unique_ptr<DLVCONFDEFECTO> GDLVCONFDEFECTO;
// The tokens of number templates and of concept templates, set once by
// INIGSPLANTILLAS; empty until then, and then TRANSFORMA fills nothing.
extern std::vector<std::string> GSPLANTILLAFACT;
extern std::vector<std::string> GSPLANTILLACON;
// The entry password the general parameters take when "Pargen" has an older
// layout: a setting of the installation, given by the application at
// start-up; empty when it gives none. Never logged or shown.
extern std::string gPassRespaldo;

// --- messages and the progress window --------------------------------------

#include <memory>
namespace ui { class ProgressWindow; }

// The open progress window, or null when none is open.
extern std::unique_ptr<ui::ProgressWindow> GMENSESPERA;

// --- command line, results, logging and history ----------------------------

// The raw command line, executable path first, as main() hands it over
// (ponLineaComandos / ponArgumentos in core/Comandos.h).
extern std::string gLineaComandos;
// Result of the last chooser or lookup: empty until the first GR_LIMPIA,
// {0} for no result, anything else a result in the chooser's own shape.
extern Array GRESULTADO;
// Answer of the input, memo, password, print and font dialogs.
extern Array GRESPUESTA;
// The log file ESCRIBELOG opens; empty means "Datos.log" in the working folder.
extern std::string gFicheroLog;
// The global log, created on first ESCRIBELOG.
extern std::unique_ptr<LOGGING> GLOG;
// Trail of the last windows opened, at most 20 lines; inspected, never read.
extern std::vector<std::string> GHISTORIA;

// --- screen layouts and support ----------------------------------------------

class DATOSVIDEO;
// The screen-layout registry: null until start-up creates it over
// GDIRCOMUN + "Video" (core/DatosVideo.h).
extern std::unique_ptr<DATOSVIDEO> GVIDEO;
// The support address EMAILVRK gives when "bin/eMail" is missing; empty
// until a setting gives one.
extern std::string gEmailSoporte;

void resetCoreGlobals();
