#include "app/InicioPrograma.h"

#include <QLibraryInfo>
#include <QLocale>

#include "app/Entorno.h"
#include "calculator/windows/VCalcuDw.h"
#include "controls/windows/LanzaCalculadora.h"
#include "controls/windows/PeCalendar.h"
#include "core/TextoError.h"
#include "core/tablas/TablasCore.h"
#include "core/windows/CorePresenter.h"
#include "ledger/TablasLedger.h"
#include "platform/gui/FileDialog.h"
#include "platform/ui/Presenter.h"
#include "printing/DialogosInforme.h"
#include "printing/windows/DialogosImpresion.h"
#include "transfer/Arranque.h"

// Sanitizer builds: memory that system libraries keep until the end (the
// desktop bus of a windowed run) is not reported as a leak, nor listed at
// the end of a clean run; ours still is.
extern "C" const char* __lsan_default_suppressions() {
  return
#include "app/FugasSistema.inc"
      ;
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

bool cargaTraduccionesQt(QCoreApplication& app, std::vector<std::unique_ptr<QTranslator>>& en) {
  auto t = std::make_unique<QTranslator>();
  // The program speaks Spanish whatever the desktop's language is.
  if (!t->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  app.installTranslator(t.get());
  en.push_back(std::move(t));
  return true;
}

InicioPrograma::InicioPrograma(int& argc, char** argv, const std::string& carpetaTrabajo, Mensajes mensajes)
    : app_(argc, argv, carpetaTrabajo) {
  plataforma_.restaura();
  ponValoresEjecucion();
  cargaTraduccionesQt(app_, traducciones_);
  // What Qt words by the locale rather than by its texts (the type of a
  // file in the file dialog) is Spanish too.
  QLocale::setDefault(gui::spanishLocale());
  registraTablasCore();
  registraTablasLedger();
  if (!carpetaTrabajo.empty()) {
    ponRegistroErrores([carpetaTrabajo](const std::string& linea) { anotaError(carpetaTrabajo, linea); });
    registro_ = true;
  }
  if (mensajes == Mensajes::EnVentanas) {
    presentador_ = std::make_unique<CorePresenter>();
    ui::install(presentador_.get());
  }
  instalaCalendario();
  instalaCalculadora();
  dialogosAntes_ = instalaDialogosImpresion();
}

InicioPrograma::~InicioPrograma() {
  instalaDialogosInforme(dialogosAntes_);
  ponGanchoCalculadora(nullptr);
  ponGanchoCalendario(nullptr);
  if (presentador_) {
    ui::uninstall(presentador_.get());
    presentador_.reset();
  }
  if (registro_) ponRegistroErrores(nullptr);
  for (const auto& t : traducciones_) QCoreApplication::removeTranslator(t.get());
}
