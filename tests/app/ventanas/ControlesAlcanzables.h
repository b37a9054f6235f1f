#pragma once
// Which controls of a window a mouse click reaches: for each visible,
// enabled control (each child widget of the window, and of every page of
// its tab widgets), the widget under its centre point must be that control
// or one of its own children, not a frame or a neighbour lying on top. A
// frame's centre may show a control it surrounds.

#include <QApplication>
#include <QTabWidget>
#include <QWidget>
#include <string>
#include <vector>

namespace testventanas {

inline std::string nombre(const QWidget* w) {
  if (!w) return "(nada)";
  const std::string n = w->objectName().toStdString();
  return (n.empty() ? std::string("?") : n) + " (" + w->metaObject()->className() + ")";
}

// The controls of `anfitrion` that a click at their centre misses, each
// named with the widget the click reaches instead.
inline void controlesTapados(QWidget* anfitrion, std::vector<std::string>& tapados) {
  QWidget* ventana = anfitrion->window();
  for (QObject* o : anfitrion->children()) {
    auto* control = qobject_cast<QWidget*>(o);
    if (!control || control->isWindow() || !control->isVisible() || !control->isEnabled() ||
        control->size().isEmpty())
      continue;
    const QPoint centro = control->mapTo(ventana, control->rect().center());
    QWidget* alcanzado = ventana->childAt(centro);
    QWidget* vecino = alcanzado;
    while (vecino && vecino->parentWidget() != anfitrion) vecino = vecino->parentWidget();
    const bool enmarcado = vecino && vecino != control && control->geometry().contains(vecino->geometry());
    if (alcanzado != control && !control->isAncestorOf(alcanzado) && !enmarcado)
      tapados.push_back(nombre(anfitrion) + ": " + nombre(control) + " bajo " + nombre(alcanzado));
  }
}

// The whole window: its own controls and those of every tab page, each
// page brought to the front in turn (the first page is left in front).
inline std::vector<std::string> controlesTapados(QWidget* ventana) {
  std::vector<std::string> tapados;
  QApplication::processEvents();
  controlesTapados(ventana, tapados);
  for (QTabWidget* pestanas : ventana->findChildren<QTabWidget*>()) {
    if (!pestanas->isVisible()) continue;
    const int antes = pestanas->currentIndex();
    for (int i = 0; i < pestanas->count(); ++i) {
      pestanas->setCurrentIndex(i);
      QApplication::processEvents();
      controlesTapados(pestanas->widget(i), tapados);
    }
    pestanas->setCurrentIndex(antes);
  }
  return tapados;
}

}  // namespace testventanas
