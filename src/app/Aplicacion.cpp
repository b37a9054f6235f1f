/*
 * Runs a program from its company argument to its exit status and reports the errors that event
 * handlers let out. APPSTART sets up the shared start, chooses between message boxes and a
 * windowless presenter, opens the company, makes the window, runs the event loop and closes the
 * tables. Its local objects are destroyed in reverse order, so the windowless presenter and the
 * capture hook go before the application object in inicio.
 */
#include "app/Aplicacion.h"

#include <QWidget>
#include <iostream>

#include "app/Entorno.h"
#include "app/GanchoCaptura.h"
#include "app/InicioPrograma.h"
#include "app/Pantalla.h"
#include "core/Globals.h"
#include "core/TextoError.h"
#include "core/windows/CorePresenter.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Presenter.h"
#include "transfer/Arranque.h"

namespace {

// What the user reads; an Error's codes go to the error log.
std::string textoError(const std::exception& e) {
  if (const auto* error = dynamic_cast<const Error*>(&e)) return INFORMAERROR(*error);
  return e.what();
}

}  // namespace

APLICACION::APLICACION(int& argc, char** argv, std::string carpetaTrabajo)
    : QApplication(argc, argv), carpetaTrabajo_(std::move(carpetaTrabajo)) {}

bool APLICACION::notify(QObject* receptor, QEvent* evento) {
  std::string texto, detalle;
  // Error is caught first because it is also a std::exception: its handler shows one text and logs
  // another.
  try {
    return QApplication::notify(receptor, evento);
  } catch (const Error& e) {
    texto = TEXTOERROR(e);
    detalle = e.fullText();
  } catch (const std::exception& e) {
    texto = detalle = e.what();
  }
  // An exception must not cross Qt's event loop: it is reported here.
  if (!carpetaTrabajo_.empty()) anotaError(carpetaTrabajo_, detalle);
  ui::presenter().error(nullptr, texto);
  return false;
}

bool ventanasVistas(const OpcionesInicio& opciones) { return hayPantalla() || !opciones.captura.empty(); }

// A sinVentana alone gives true; with sinVentanaSoloSinPantalla as well, true only when
// ventanasVistas is false; without sinVentana, false.
bool sinVentanas(const OpcionesInicio& opciones) {
  return opciones.sinVentana && (!opciones.sinVentanaSoloSinPantalla || !ventanasVistas(opciones));
}

int APPSTART(int& argc, char** argv, const OpcionesInicio& opciones, const CreaVentana& creaVentana) {
  const std::string argumento = !opciones.empresa.empty() ? opciones.empresa : argc > 1 ? argv[1] : "";
  if (numeroEmpresaArgumento(argumento) == 0) return 0;

  // Whether windows can be seen is unknown until the application object exists, so a run with
  // sinVentanaSoloSinPantalla starts with the boxes; sinVentanas then decides, and Instalado may
  // put its own presenter in force.
  InicioPrograma inicio(argc, argv, opciones.carpetaTrabajo,
                        opciones.sinVentana && !opciones.sinVentanaSoloSinPantalla
                            ? InicioPrograma::Mensajes::EnErrorEstandar
                            : InicioPrograma::Mensajes::EnVentanas);
  const bool consola = sinVentanas(opciones);
  if (!consola && opciones.necesitaPantalla && !ventanasVistas(opciones)) {
    std::cerr << opciones.programa << ": " << textoSinPantalla(opciones.ventanas) << "\n";
    return 1;
  }
  CorePresenter* presentador = consola ? nullptr : inicio.presentador();
  // Taken back before the application object goes.
  struct Instalado {
    Instalado(ui::Presenter* p, const EsperaSinPregunta& espera) : p_(p) {
      if (!p_) return;
      ui::install(p_);
      ponEsperaSinPregunta(espera);
    }
    ~Instalado() {
      if (!p_) return;
      ponEsperaSinPregunta(std::nullopt);
      ui::uninstall(p_);
    }
    // Null in a run with windows: nothing is installed or taken back, and the presenter from
    // InicioPrograma stays.
    ui::Presenter* p_;
  } sinVentana(consola ? opciones.sinVentana : nullptr, opciones.espera);
  // Made before ARRANCA so that boxes shown while the company opens are captured too.
  std::unique_ptr<GanchoCaptura> gancho;
  if (!opciones.captura.empty()) gancho = std::make_unique<GanchoCaptura>(opciones.captura, opciones.programa);
  gPassRespaldo = opciones.passRespaldo;

  // On standard error too, for whoever started the program from a script.
  const auto falla = [&](const std::string& mensaje) {
    std::cerr << opciones.programa << ": " << mensaje << "\n";
    if (presentador) presentador->error(nullptr, mensaje);
  };
  // Every company table closed, so that no marker file stays, whatever came before.
  const auto cierra = [&]() {
    bool bien = true;
    try {
      CIERRA();
    } catch (const Error& e) {
      falla(INFORMAERROR(e));
      bien = false;
    }
    resetCoreGlobals();
    return bien;
  };

  // Empty means no failure so far, and only then is the window made. That is why a Fallo without
  // text is given one here.
  std::string mensaje;
  try {
    const ResultadoArranque r = ARRANCA(argumento, opciones.carpetaTrabajo);
    if (r.estado == ResultadoArranque::SinEmpresa) return 0;
    if (r.estado == ResultadoArranque::Fallo)
      mensaje = r.mensaje.empty() ? "No se pudo abrir la empresa " + argumento : r.mensaje;
  } catch (const std::exception& e) {
    mensaje = textoError(e);
  }
  std::unique_ptr<QWidget> ventana;
  if (mensaje.empty()) {
    try {
      ventana = creaVentana([&inicio] { inicio.aplicacion().quit(); });
    } catch (const std::exception& e) {
      mensaje = textoError(e);
    }
  }
  if (!mensaje.empty()) {
    falla(mensaje);
    cierra();
    return 1;
  }

  // A capture that could not be saved did not do what the run was for.
  const auto estado = [&] {
    // cierra runs first, so the tables are closed even when the capture failed.
    const bool bien = cierra();
    return bien && !(gancho && gancho->fallida()) ? 0 : 1;
  };
  if (!ventana) return estado();
  if (opciones.maximizada)
    ventana->showMaximized();
  else
    ventana->show();
  if (gancho) gancho->ponPrincipal(ventana.get());
  inicio.aplicacion().exec();
  // The window goes before estado closes the tables, so its destructor still runs ahead of that
  // closing.
  ventana.reset();
  return estado();
}
