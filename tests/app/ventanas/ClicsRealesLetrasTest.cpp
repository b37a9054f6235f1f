// Texts and letters as the window system shows them, by real clicks on a
// virtual display: rows whole in their font, grids whole in their place.
// Runs on an X display (CTest gives it a virtual one); elsewhere it is
// skipped.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>

#include "admin/windows/VParGen.h"
#include "admin/windows/VParGenOtras.h"
#include "admin/windows/VParGenPaginas.h"
#include "app/ventanas/EntornoVentanas.h"
#include "core/JServer.h"
#include "grid/windows/JGride.h"
#include "platform/dbf/DbServer.h"
#include "platform/gui/Colours.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "printing/JImpReport.h"
#include "printing/windows/VJImpQueImprimir.h"

#include "x11/ManoX.h"

namespace {

class ClicsRealesLetras : public testventanas::EntornoVentanas {
 protected:
  void SetUp() override {
#ifdef VRK_CLIC_X
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return;
#endif
    GTEST_SKIP() << "sin pantalla X: los clics de verdad se prueban en la pantalla virtual de CTest";
  }

  // Clicks `control` at `punto` (its own coordinates; its centre by
  // default) through the X server and waits, a few seconds at most, for
  // `respondio`.
  static bool clic(QWidget* control, const std::function<bool()>& respondio, std::optional<QPoint> punto = {}) {
#ifdef VRK_CLIC_X
    QWidget* ventana = control->window();
    ventana->raise();
    if (!QTest::qWaitForWindowExposed(ventana)) return false;
    const QPoint p = control->mapToGlobal(punto.value_or(control->rect().center()));
    return clicEnPantalla(p.x(), p.y()) && QTest::qWaitFor(respondio, 3000);
#else
    (void)control;
    (void)respondio;
    (void)punto;
    return false;
#endif
  }

  // The underscores of a cell show: the cell's ink reaches lower than it
  // does with blanks in their place (the blanks shift the letters after
  // them, not their rows). Unselected, so the ink is dark on light.
  static bool subrayadosALaVista(QTreeWidget* lista, int fila, int columna) {
    QTreeWidgetItem* item = lista->topLevelItem(fila - 1);
    if (item == nullptr || !item->text(columna).contains(QLatin1Char('_'))) return false;
    lista->clearSelection();
    lista->setCurrentItem(nullptr);
    const QString texto = item->text(columna);
    const QRect celda = lista->visualRect(lista->model()->index(fila - 1, columna));
    const QImage con = lista->viewport()->grab(celda).toImage();
    item->setText(columna, QString(texto).replace(QLatin1Char('_'), QLatin1Char(' ')));
    const QImage sin = lista->viewport()->grab(celda).toImage();
    item->setText(columna, texto);
    return pieDeTinta(con) > pieDeTinta(sin);
  }
  // The lowest row of an image holding a dark pixel; -1 for none.
  static int pieDeTinta(const QImage& imagen) {
    for (int y = imagen.height() - 1; y >= 0; --y)
      for (int x = 0; x < imagen.width(); ++x)
        if (qGray(imagen.pixel(x, y)) < 128) return y;
    return -1;
  }

  // "Indica que columnas imprimir" over a table whose fields are named with
  // underscores, each field a column; only the first printed at first.
  void abreColumnas(const std::function<void(VJIMPQUEIMPRIMIR*)>& acto) {
    const std::string tabla = producto.enEmpresa("Claves.dbf");
    DBSERVER::DBCREATE(tabla, Array{Array{"CLAVE_ORI", "C", 10, 0}, Array{"NOM_CTA", "C", 20, 0}});
    JSERVER t(tabla);
    JIMPREPORT motor(
        nullptr, "Claves", "Claves",
        [&t](bool primero) {
          if (primero) t.GOTOP();
          else t.SKIP(1);
          return Value(t.EOF_() ? 0 : 1);
        },
        {}, 2, &t);
    motor.COLUMNANUEVA("C", "CLAVE_ORI", "CLAVE_ORI", "CLAVE_ORI", "C", 0, false, false, 10, "I", true);
    motor.COLUMNANUEVA("C", "NOM_CTA", "NOM_CTA", "NOM_CTA", "C", 0, false, false, 20, "I", false);
    gui::testing::SyncModal modal({[&](QDialog* d) {
      auto* columnas = dynamic_cast<VJIMPQUEIMPRIMIR*>(d);
      ASSERT_NE(columnas, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
      acto(columnas);
    }});
    motor.IMPRIMIR(true);
    t.CLOSE();
  }
};

// The rows of both lists were as tall as their font's text, and the grid
// line drawn at a row's foot covered the underscore, which some fonts draw
// below their descent: "CLAVE_ORI" read "CLAVE ORI". A field moved by hand
// from one list to the other shows it as well.
TEST_F(ClicsRealesLetras, LasColumnasAImprimirMuestranSusSubrayados) {
  bool movida = false, imprimir = false, disponible = false, movidaEntera = false;
  abreColumnas([&](VJIMPQUEIMPRIMIR* d) {
    imprimir = subrayadosALaVista(d->LVIMPRIMIR(), 1, 0) && subrayadosALaVista(d->LVIMPRIMIR(), 1, 1);
    disponible = subrayadosALaVista(d->LVDISPONIBLES(), 1, 0);
    JLISTVIEW* lista = d->LVDISPONIBLES();
    const QRect fila = lista->visualItemRect(lista->topLevelItem(0));
    movida = clic(lista->viewport(), [lista] { return lista->UNSELECCIONADO() == 1; }, fila.center()) &&
             clic(d->boton("MAS"), [d] { return d->LVIMPRIMIR()->topLevelItemCount() == 2; });
    movidaEntera = movida && subrayadosALaVista(d->LVIMPRIMIR(), 2, 0);
    EXPECT_TRUE(gui::renderToPng(d, gui::snapshotPath("clics-columnas-subrayadas")));
  });
  EXPECT_TRUE(imprimir) << "CLAVE_ORI";
  EXPECT_TRUE(disponible) << "NOM_CTA";
  EXPECT_TRUE(movida) << "NOM_CTA con > a las impresas";
  EXPECT_TRUE(movidaEntera) << "NOM_CTA entre las impresas";
}

// The general parameters' grids, "Declaración de terceros" and "Otras
// aplicaciones", on their pages reached by clicks on their tabs: the
// columns stopped about 25 pixels short of the scroll bar, and the bottom
// strip lay over the last row. The columns reach the bar, and the last row
// shows whole, its foot line drawn above the strip; a click on it makes it
// the current row.
TEST_F(ClicsRealesLetras, LasRejillasDeLosParametrosLlenanSuSitio) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  const struct {
    const char* pagina;
    QWidget* widget;
    JGRIDE* grid;
  } paginas[] = {{"General", d.paginaBase(), d.paginaBase()->ODCDLV()},
                 {"Otras aplicaciones", d.paginaOtras(), d.paginaOtras()->ODCDLV()}};
  for (const auto& p : paginas) {
    SCOPED_TRACE(p.pagina);
    QTabBar* pestanas = d.TC()->tabBar();
    const int i = d.TC()->indexOf(p.widget);
    ASSERT_TRUE(clic(pestanas, [&] { return d.TC()->currentIndex() == i; }, pestanas->tabRect(i).center()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.grid->window()));
    const ModeloGrid& m = p.grid->modelo();
    ASSERT_NE(p.grid->BARRAVERTICAL(), nullptr);
    ASSERT_GT(m.ROWCOUNT, 0);
    EXPECT_EQ(p.grid->BARRAVERTICAL()->geometry().left(), m.ANCHODESDE(1) - m.DESPLAZAMIENTOX) << "la barra";
    const int pie = m.TAMCABECERA + m.ROWCOUNT * m.TAMFILA;
    EXPECT_LE(pie + JGRIDE::kAltoTira, p.grid->height()) << "la tira bajo la última fila";
    const QImage imagen = p.grid->grab().toImage();
    EXPECT_EQ(QColor(imagen.pixel(2, pie - 1)), gui::fromColorRef(m.COLORLINEAS)) << "el pie de la última fila";
    EXPECT_TRUE(clic(p.grid, [&] { return m.FILAACTUAL == m.ROWCOUNT; }, QPoint(3, pie - m.TAMFILA / 2)))
        << "la última fila";
    EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath(std::string("clics-pargen-") + p.pagina)));
  }
}

}  // namespace
