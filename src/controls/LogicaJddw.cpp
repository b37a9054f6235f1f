#include "controls/LogicaJddw.h"

#include <cstdio>

#include "controls/Ayuda.h"
#include "controls/Globals.h"
#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "core/Log.h"

std::string codigoPantalla(int numero) {
  char texto[16];
  if (numero < 100)
    std::snprintf(texto, sizeof texto, "E%02d", numero < 0 ? 0 : numero);
  else
    std::snprintf(texto, sizeof texto, "%03d", numero % 1000);
  return texto;
}

LOGICAJDDW& LOGICAJDDW::COMANDO(int comando) {
  using namespace comandos_jddw;
  ocupado_ = true;
  if (comando == kCancelar) {
    GR_LIMPIA();
    cerrando_ = true;
    TERMINAR_();
  } else if (comando == kAceptar) {
    cerrando_ = true;
    if (auto bien = CONTROLERRORES(); bien && !*bien) {
      ocupado_ = false;
      cerrando_ = false;
      return *this;
    }
    GRABADATOS_();
    if (auto sigue = SIGUE_(); sigue && *sigue) {
      cerrando_ = false;
      ocupado_ = false;
      return *this;
    }
    TERMINAR_();
  } else if (comando == kAyuda) {
    if (temaAyuda_.empty())
      SINAYUDA(ventanaLogica());
    else
      LANZAAYUDA(ventanaLogica(), temaAyuda_);
  } else if (comando == kAyudaPropia) {
    AYUDA();
  } else if (comando == kCalculadora) {
    lanzaCalculadora();
  } else if (comando == kOtros) {
    lanzaSubmenu();
  } else if (comando > 5000) {
    OTROS(comando - 5000);
  } else {
    TOOLS(comando);
  }
  ocupado_ = false;
  return *this;
}

void LOGICAJDDW::pulsadoF1() {
  if (GAYUDALANZADA) return;
  COMANDO(comandos_jddw::kAyuda);
  GAYUDALANZADA = true;
}

void LOGICAJDDW::preparaSetup(int numero, const std::string& tema) {
  if (GVIDEO) GVIDEO->PUSHSECUENCIA(codigoPantalla(numero));
  numVentana_ = numero;
  primeraVez_ = true;
  if (!tema.empty()) temaAyuda_ = tema;
  GR_LIMPIA();
}

bool LOGICAJDDW::primerExpose() {
  if (!primeraVez_) return false;
  primeraVez_ = false;
  LAPRIMERAVEZ();
  if (GVIDEO)
    if (ui::Window* v = ventanaLogica()) GVIDEO->SITUAORIGEN(*v);
  PUSHHISTORIA(0);
  return true;
}

void LOGICAJDDW::alCerrar() {
  cerrando_ = true;
  ocupado_ = true;
  if (cerrado_) return;
  cerrado_ = true;
  if (GVIDEO) {
    if (ui::Window* v = ventanaLogica()) GVIDEO->AGREGAVENTANA(*v);
    GVIDEO->POPSECUENCIA();
  }
}
