// Texts and letters as the window system shows them, by real clicks on a
// virtual display: rows whole in their font, grids whole in their place,
// and the font chooser changing only what the user touched, within what a
// page holds. Runs on an X display (CTest gives it a virtual one);
// elsewhere it is skipped.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "printing/windows/VCIAjustes.h"
#include "printing/windows/VControlImpresion.h"
#include "printing/windows/VJImpQueImprimir.h"

#include "ClicsReales.h"
#include "VentanasInforme.h"
#include "x11/ManoX.h"

namespace {

class ClicsRealesLetras : public ClicsReales {
 protected:
  // Font row n as the list shows it: font, bold, italic.
  static std::vector<std::string> filaDeLetra(VCONTROLIMPRESION* control, int n) {
    std::vector<std::string> fila;
    const QTreeWidgetItem* f = control->OAJUSTES()->LVTIPOLETRA()->topLevelItem(n - 1);
    for (int c = 1; c <= 3; ++c) fila.push_back(f ? f->text(c).toStdString() : std::string());
    return fila;
  }
  // `texto` clicked in the font dialog's list that offers it (a family or
  // a style); true once it is that list's current item.
  static bool eligeEnLaLista(QFontDialog* letra, const QString& texto) {
    for (QListView* l : letra->findChildren<QListView*>()) {
      QAbstractItemModel* m = l->model();
      const QModelIndex i = m->match(m->index(0, 0), Qt::DisplayRole, texto, 1, Qt::MatchExactly).value(0);
      if (!i.isValid()) continue;
      l->scrollTo(i);
      return clic(l->viewport(), [l, texto] { return l->currentIndex().data().toString() == texto; },
                  l->visualRect(i).center());
    }
    return false;
  }
  // The font dialog's "Aceptar", clicked; true once the dialog is gone.
  static bool aceptaLetra(QFontDialog* letra) {
    auto* botones = letra->findChild<QDialogButtonBox*>();
    return botones != nullptr &&
           clic(botones->button(QDialogButtonBox::Ok), [letra] { return !letra->isVisible(); });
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

// The font chooser opened on a row: only another family clicked
// ("DejaVu Serif", whose first style is "Condensed Italic"), the dialog
// fell back on that first style and a regular row came back italic. The
// family moved to shows the row's weight and slant, and they come back
// with it; a style clicked by hand before the family is kept instead.
TEST_F(ClicsRealesLetras, OtraFamiliaDejaLaNegritaYLaCursivaDeLaFila) {
  const struct {
    const char* caso;
    int fila;
    const char* estilo;  // clicked first; null: none
    std::vector<std::string> queda;
  } casos[] = {
      {"Texto", 3, nullptr, {"DejaVu Serif 8 pts", "NO", "NO"}},
      {"Título Trabajo", 2, nullptr, {"DejaVu Serif 18 pts", "SI", "NO"}},
      {"Texto, Italic antes", 3, "Italic", {"DejaVu Serif 8 pts", "NO", "SI"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::vector<std::string> fila;
    bool estilo = false, familia = false, aceptada = false, negrita = true, cursiva = true;
    const int estado = conVentanas(producto.comun(), [&] {
      abreInforme({[](QDialog* d) {
                     if (auto* col = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) col->SEGUIR();
                   },
                   [&](QDialog* d) {
                     auto* control = dynamic_cast<VCONTROLIMPRESION*>(d);
                     ASSERT_NE(control, nullptr);
                     EXPECT_TRUE(abreLetraDeFila(control, c.fila));
                     fila = filaDeLetra(control, c.fila);
                   },
                   [&](QDialog* d) {
                     auto* letra = qobject_cast<QFontDialog*>(d);
                     ASSERT_NE(letra, nullptr);
                     ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
                     estilo = !c.estilo || eligeEnLaLista(letra, QString::fromUtf8(c.estilo));
                     familia = eligeEnLaLista(letra, QStringLiteral("DejaVu Serif"));
                     negrita = letra->currentFont().bold();
                     cursiva = letra->currentFont().italic();
                     EXPECT_TRUE(gui::renderToPng(letra, gui::snapshotPath("clics-letra-otra-familia")));
                     aceptada = aceptaLetra(letra);
                   }});
    });
    EXPECT_EQ(estado, 0);
    EXPECT_TRUE(estilo) << "el estilo";
    EXPECT_TRUE(familia) << "DejaVu Serif";
    EXPECT_TRUE(aceptada) << "Aceptar";
    EXPECT_EQ(negrita, c.queda[1] == "SI") << "en el diálogo";
    EXPECT_EQ(cursiva, c.queda[2] == "SI") << "en el diálogo";
    EXPECT_EQ(fila, c.queda);
  }
}

// A size of 999 typed in the chooser was taken, and the PDF then lacked the
// job's title without a word. It is refused with its reason, in a box
// closed by a click, and the row keeps its font.
TEST_F(ClicsRealesLetras, UnTamanoQueLaHojaNoAdmiteSeRechaza) {
  std::vector<std::string> fila;
  auto caja = std::make_shared<std::string>();
  bool tecleado = false, aceptada = false;
  const int estado = conVentanas(producto.comun(), [&] {
    abreInforme({[](QDialog* d) {
                   if (auto* col = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) col->SEGUIR();
                 },
                 [&](QDialog* d) {
                   auto* control = dynamic_cast<VCONTROLIMPRESION*>(d);
                   ASSERT_NE(control, nullptr);
                   // The box comes once the chooser has closed, in a loop of
                   // its own.
                   enLaCaja([caja](QMessageBox* aviso) {
                     *caja = aviso->text().toStdString();
                     if (!pulsa(aviso->button(QMessageBox::Ok))) aviso->reject();
                   });
                   EXPECT_TRUE(abreLetraDeFila(control, 2));
                   fila = filaDeLetra(control, 2);
                 },
                 [&](QDialog* d) {
                   auto* letra = qobject_cast<QFontDialog*>(d);
                   ASSERT_NE(letra, nullptr);
                   ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
                   QLineEdit* tamano = nullptr;
                   for (QLineEdit* e : letra->findChildren<QLineEdit*>())
                     if (e->validator() != nullptr) tamano = e;
                   ASSERT_NE(tamano, nullptr);
                   ASSERT_TRUE(clic(tamano, [tamano] { return tamano->hasFocus(); }));
                   tamano->selectAll();
                   tecleado = manox::tecleaEn(tamano, "999") &&
                              QTest::qWaitFor([letra] { return letra->currentFont().pointSize() == 999; }, 3000);
                   aceptada = aceptaLetra(letra);
                 }});
  });
  EXPECT_EQ(estado, 0);
  EXPECT_TRUE(tecleado) << "999";
  EXPECT_TRUE(aceptada) << "Aceptar";
  EXPECT_EQ(*caja, "La letra de 999 puntos es demasiado grande para la hoja; elija un tamaño de 72 puntos como mucho");
  EXPECT_EQ(fila, (std::vector<std::string>{"Times Roman 18 pts", "SI", "NO"}));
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
