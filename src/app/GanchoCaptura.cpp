/*
 * Polls with a timer for a window to save and dismiss. While a modal box is active it comes before
 * the main window, one box per tick; a window not yet exposed is tried again at the next tick.
 */
#include "app/GanchoCaptura.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <iostream>

#include "platform/gui/Snapshot.h"

GanchoCaptura::GanchoCaptura(std::string ruta, std::string programa)
    : ruta_(std::move(ruta)), programa_(std::move(programa)) {
  QObject::connect(&reloj_, &QTimer::timeout, [this] { mira(); });
  reloj_.start(700);
}

void GanchoCaptura::mira() {
  if (QWidget* caja = QApplication::activeModalWidget()) {
    if (!enPantalla(caja)) return;
    guarda(caja);
    if (auto* dialogo = qobject_cast<QDialog*>(caja))
      dialogo->reject();
    else
      caja->close();
  } else if (principal_ && enPantalla(principal_)) {
    // Stopped first, so that the main window is saved and closed only once.
    reloj_.stop();
    guarda(principal_);
    principal_->close();
  }
}

void GanchoCaptura::guarda(QWidget* w) {
  const std::string causa = guardaCaptura(w, ruta_);
  if (causa.empty()) return;
  std::cerr << programa_ << ": no se pudo guardar la captura " << ruta_ << ": " << causa << "\n";
  // Never set back: a later picture that is saved does not undo the failure.
  fallida_ = true;
}

bool enPantalla(const QWidget* ventana) {
  const QWindow* w = ventana ? ventana->windowHandle() : nullptr;
  return ventana && ventana->isVisible() && w && w->isExposed();
}

std::string guardaCaptura(QWidget* ventana, const std::string& ruta) { return gui::savePng(ventana, ruta); }
