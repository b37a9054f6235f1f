#pragma once
// The fixture of the tests that click and type through the X server on a
// virtual display (CTest gives them one; elsewhere they are skipped), with
// the moves they share: a click that waits for its effect, a button's
// press, a message box answered from a loop of its own, and the file and
// font dialogs reached by clicks.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QListView>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <optional>

#include "app/ventanas/EntornoVentanas.h"
#include "controls/windows/JListView.h"
#include "printing/windows/VCIAjustes.h"
#include "printing/windows/VControlImpresion.h"

#include "x11/ManoX.h"

namespace {

// A tool of a dialog's toolbar by its caption, without its "&".
inline QToolButton* herramienta(QWidget* d, const char* rotulo) {
  for (QToolButton* b : d->findChildren<QToolButton*>())
    if (b->text().remove('&') == QString::fromUtf8(rotulo)) return b;
  return nullptr;
}

// Runs act on the first message box shown within about five seconds.
inline void enLaCaja(std::function<void(QMessageBox*)> act, int intentos = 500) {
  QTimer::singleShot(10, [act = std::move(act), intentos]() mutable {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (caja && caja->isVisible())
      act(caja);
    else if (intentos > 0)
      enLaCaja(std::move(act), intentos - 1);
  });
}

class ClicsReales : public testventanas::EntornoVentanas {
 protected:
  void SetUp() override {
#ifdef VRK_CLIC_X
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return;
#endif
    GTEST_SKIP() << "sin pantalla X: los clics de verdad se prueban en la pantalla virtual de CTest";
  }

  // Clicks `control` at `punto` (its own coordinates; its centre by
  // default) through the X server and waits, ten seconds at most, for
  // `respondio`.
  static bool clic(QWidget* control, const std::function<bool()>& respondio, std::optional<QPoint> punto = {}) {
#ifdef VRK_CLIC_X
    QWidget* ventana = control->window();
    ventana->raise();
    if (!QTest::qWaitForWindowExposed(ventana)) return false;
    const QPoint p = control->mapToGlobal(punto.value_or(control->rect().center()));
    // Generous: a busy machine may take seconds to deliver a click.
    return clicEnPantalla(p.x(), p.y()) && QTest::qWaitFor(respondio, 10000);
#else
    (void)control;
    (void)respondio;
    (void)punto;
    return false;
#endif
  }
  // The file dialog's list in detail view, where the types and dates show,
  // switched to by a click on its button when the dialog opens on another;
  // null when the dialog has neither.
  static QTreeView* vistaEnDetalle(QDialog* d) {
    auto* detalle = d->findChild<QAbstractButton*>(QStringLiteral("detailModeButton"));
    auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (detalle == nullptr || vista == nullptr) return nullptr;
    if (!vista->isVisible() && !clic(detalle, [vista] { return vista->isVisible(); })) return nullptr;
    return vista;
  }
  // The font dialog's size clicked in its list of sizes (the one that
  // offers 72).
  static bool clicEnTamano(QFontDialog* letra, int puntos) {
    QListView* tamanos = nullptr;
    for (QListView* l : letra->findChildren<QListView*>())
      if (!l->model()->match(l->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("72"), 1, Qt::MatchExactly)
               .isEmpty())
        tamanos = l;
    if (tamanos == nullptr) return false;
    QAbstractItemModel* m = tamanos->model();
    const QModelIndex i =
        m->match(m->index(0, 0), Qt::DisplayRole, QString::number(puntos), 1, Qt::MatchExactly).value(0);
    if (!i.isValid()) return false;
    tamanos->scrollTo(i);
    return clic(tamanos->viewport(), [letra, puntos] { return letra->currentFont().pointSize() == puntos; },
                tamanos->visualRect(i).center());
  }
  // The print control dialog's "Ajustes" page, and on it the font row n
  // selected and its font button pressed, all by clicks.
  static bool abreLetraDeFila(VCONTROLIMPRESION* control, int n) {
    QTabBar* pestanas = control->TC()->tabBar();
    if (!clic(pestanas, [control] { return control->TC()->currentIndex() == 1; }, pestanas->tabRect(1).center()))
      return false;
    JLISTVIEW* lista = control->OAJUSTES()->LVTIPOLETRA();
    const QRect fila = lista->visualItemRect(lista->topLevelItem(n - 1));
    return clic(lista->viewport(), [lista, n] { return lista->UNSELECCIONADO() == n; }, fila.center()) &&
           pulsa(control->OAJUSTES()->controles().get<QPushButton>("TIPOLETRA"));
  }
  // A button's click, whatever its own handler does next.
  static bool pulsa(QAbstractButton* boton) {
    bool pulsado = false;
    const auto c = QObject::connect(boton, &QAbstractButton::clicked, [&pulsado] { pulsado = true; });
    const bool hecho = clic(boton, [&pulsado] { return pulsado; });
    QObject::disconnect(c);
    return hecho;
  }
};

}  // namespace
