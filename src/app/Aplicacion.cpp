#include "app/Aplicacion.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <iostream>

#include "app/Entorno.h"
#include "calculator/windows/VCalcuDw.h"
#include "controls/windows/PeCalendar.h"
#include "core/Globals.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "core/windows/CorePresenter.h"
#include "ledger/TablasLedger.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Presenter.h"
#include "transfer/Arranque.h"

APLICACION::APLICACION(int& argc, char** argv, std::string carpetaTrabajo)
    : QApplication(argc, argv), carpetaTrabajo_(std::move(carpetaTrabajo)) {}

bool APLICACION::notify(QObject* receptor, QEvent* evento) {
  std::string texto;
  try {
    return QApplication::notify(receptor, evento);
  } catch (const Error& e) {
    texto = e.fullText();
  } catch (const std::exception& e) {
    texto = e.what();
  }
  // An exception must not cross Qt's event loop: it is reported here.
  anotaError(carpetaTrabajo_, texto);
  ui::presenter().error(nullptr, texto);
  return false;
}

bool guardaCaptura(QWidget* ventana, const std::string& ruta) {
  if (!ventana) return false;
  QPixmap imagen;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (QScreen* pantalla = ventana->screen()) imagen = pantalla->grabWindow(0);
  }
  if (imagen.isNull()) imagen = ventana->grab();
  return !imagen.isNull() && imagen.save(QString::fromStdString(ruta), "PNG");
}

namespace {

// The test hook: every box that shows before the window (a start-up message)
// is saved and dismissed in turn; then the main window, which is closed as
// "Terminar" closes it. The last picture saved is the one left.
class GanchoCaptura {
 public:
  explicit GanchoCaptura(std::string ruta) : ruta_(std::move(ruta)) {
    QObject::connect(&reloj_, &QTimer::timeout, [this] { mira(); });
    reloj_.start(700);
  }
  void ponPrincipal(QWidget* ventana) { principal_ = ventana; }

 private:
  void mira() {
    if (QWidget* caja = QApplication::activeModalWidget()) {
      guarda(caja);
      if (auto* dialogo = qobject_cast<QDialog*>(caja))
        dialogo->reject();
      else
        caja->close();
    } else if (principal_ && principal_->isVisible()) {
      reloj_.stop();
      guarda(principal_);
      principal_->close();
    }
  }
  void guarda(QWidget* w) {
    if (!guardaCaptura(w, ruta_)) std::cerr << "trasvase: no se pudo guardar la captura " << ruta_ << "\n";
  }
  std::string ruta_;
  QTimer reloj_;
  QPointer<QWidget> principal_;
};

}  // namespace

int APPSTART(int& argc, char** argv, const OpcionesInicio& opciones, const CreaVentana& creaVentana) {
  const std::string argumento = argc > 1 ? argv[1] : "";
  if (numeroEmpresaArgumento(argumento) == 0) return 0;

  APLICACION app(argc, argv, opciones.carpetaTrabajo);
  CorePresenter presentador;
  ui::install(&presentador);
  std::unique_ptr<GanchoCaptura> gancho;
  if (!opciones.captura.empty()) gancho = std::make_unique<GanchoCaptura>(opciones.captura);
  registraTablasCore();
  registraTablasLedger();
  gPassRespaldo = opciones.passRespaldo;

  const auto falla = [&](const std::string& mensaje) {
    std::cerr << "trasvase: " << mensaje << "\n";
    presentador.error(nullptr, mensaje);
    return 1;
  };

  ResultadoArranque r;
  try {
    r = ARRANCA(argumento, opciones.carpetaTrabajo);
  } catch (const Error& e) {
    r.estado = ResultadoArranque::Fallo;
    r.mensaje = e.fullText();
  }
  if (r.estado == ResultadoArranque::SinEmpresa) {
    ui::uninstall(&presentador);
    return 0;
  }
  if (r.estado == ResultadoArranque::Fallo) {
    CIERRA();
    const int estado = falla(r.mensaje.empty() ? "No se pudo abrir la empresa " + argumento : r.mensaje);
    ui::uninstall(&presentador);
    return estado;
  }

  instalaCalendario();
  instalaCalculadora();
  std::unique_ptr<QWidget> ventana = creaVentana([&app] { app.quit(); });
  ventana->showMaximized();
  if (gancho) gancho->ponPrincipal(ventana.get());
  app.exec();
  ventana.reset();

  int estado = 0;
  try {
    CIERRA();
  } catch (const Error& e) {
    estado = falla(e.fullText());
  }
  resetCoreGlobals();
  ui::uninstall(&presentador);
  return estado;
}
