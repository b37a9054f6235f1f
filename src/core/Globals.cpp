#include "core/Globals.h"

#include "core/DatosVideo.h"
#include "core/DlvConfDefecto.h"
#include "core/Log.h"
#include "core/ParGen.h"
#include "core/Parametros.h"
#include "core/Servidores.h"

// --- folders and the open company ------------------------------------------

std::string GDIRPROGRAMA;
std::string GDIRCOMUN;
std::string GDIRTEMPORAL;
std::string GIMPEXPOR;
std::string GPOSICION;
std::unique_ptr<RPARAMETROS> GPARAMETROS;
std::unique_ptr<BASESERVIDORES> GSERVIDORES;
std::int16_t GDIGITOSCUENTA = 7;
std::int16_t GDECIMALES = 0;
std::string GMONEDA0;
std::string GMONEDA2;
double GCAMBIO02 = 0.0;
std::string GSIGNODECIMAL = ",";
std::string GSIGNOMILES = ".";

// --- parameters and templates ----------------------------------------------

std::unique_ptr<RPARGEN> GPARGEN;
std::unique_ptr<DLVCONFDEFECTO> GDLVCONFDEFECTO;
std::vector<std::string> GSPLANTILLAFACT;
std::vector<std::string> GSPLANTILLACON;
std::string gPassRespaldo;

// --- messages and the progress window --------------------------------------

#include "platform/ui/ProgressWindow.h"

std::unique_ptr<ui::ProgressWindow> GMENSESPERA;

// --- command line, results, logging and history ----------------------------

std::string gLineaComandos;
Array GRESULTADO;
Array GRESPUESTA;
std::string gFicheroLog;
std::unique_ptr<LOGGING> GLOG;
std::vector<std::string> GHISTORIA;

// --- screen layouts and support ----------------------------------------------

std::unique_ptr<DATOSVIDEO> GVIDEO;
std::string gEmailSoporte;

void resetCoreGlobals() {
  // --- folders and the open company
  GDIRPROGRAMA.clear();
  GDIRCOMUN.clear();
  GDIRTEMPORAL.clear();
  GIMPEXPOR.clear();
  GPOSICION.clear();
  GSERVIDORES.reset();  // first: its tables close while the company is still known
  GPARAMETROS.reset();
  GDIGITOSCUENTA = 7;
  GDECIMALES = 0;
  GMONEDA0.clear();
  GMONEDA2.clear();
  GCAMBIO02 = 0.0;
  GSIGNODECIMAL.assign(1, ',');
  GSIGNOMILES.assign(1, '.');

  // --- parameters and templates
  GPARGEN.reset();
  GDLVCONFDEFECTO.reset();
  GSPLANTILLAFACT.clear();
  GSPLANTILLACON.clear();
  gPassRespaldo.clear();

  // --- messages and the progress window
  GMENSESPERA.reset();

  // --- command line, results, logging and history
  gLineaComandos.clear();
  GRESULTADO = Array();
  GRESPUESTA = Array();
  gFicheroLog.clear();
  GLOG.reset();
  GHISTORIA.clear();
  // --- screen layouts and support
  GVIDEO.reset();
  gEmailSoporte.clear();
}
