/*
 * Checks the building of pop-up menus from nested arrays, the numbering of their entries, their
 * lifetime and the delivery of the user's choice. Most tests build a menu without showing it and
 * compare a text drawing of it or look up its place in the menu set. The set is shared by the
 * whole process and is replaced by each new build, so positions and numbers are only meaningful
 * after a build in the same test. The tests that really open a menu schedule the key presses
 * first, because LANZAMENU does not return until the menu closes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "core/windows/LanzaMenu.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/Snapshot.h"

using ::testing::ElementsAre;

namespace {

// A window that notes the menu commands it is sent.
class Ventana : public gui::QtWindow, public PropietarioMenu {
 public:
  QWidget* widget() const override { return w.get(); }
  void MENUCOMMAND(std::uint16_t comando) override { comandos.push_back(comando); }
  // Held by pointer so that a test can destroy the widget while the Ventana itself lives on.
  std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
  std::vector<int> comandos;
};

// Plays the user on the next pop-up that opens; closes it if act left it open.
void enElMenu(std::function<void(QMenu*)> act, int intentos = 500) {
  // The timer fires inside the event loop the open menu runs, so this must be called before
  // LANZAMENU. With 500 retries of 10 ms it waits about five seconds for a pop-up and then gives
  // up.
  QTimer::singleShot(10, [act = std::move(act), intentos]() mutable {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu && menu->isVisible()) {
      act(menu);
      // An act that leaves the menu open would keep LANZAMENU from returning and hang the test.
      if (menu->isVisible()) menu->close();
    } else if (intentos > 0) {
      enElMenu(std::move(act), intentos - 1);
    }
  });
}

// "n text" with marks, "---", "> title" then its entries indented.
void describe(QMenu* menu, QStringList& out, const QString& sangria = {}) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      // Separators and submenus are told apart before the number is read, since neither is drawn
      // with one.
      out << sangria + "---";
    } else if (a->menu()) {
      out << sangria + "> " + a->text();
      describe(a->menu(), out, sangria + "  ");
    } else {
      QString s = sangria + QString::number(a->data().toInt()) + " " + a->text();
      if (a->isChecked()) s += " [marca]";
      if (!a->isEnabled()) s += " [gris]";
      if (!a->icon().isNull()) s += " [icono]";
      out << s;
    }
  }
}

TEST(LanzaMenu, BuildsTheGridConfigurationMenu) {
  // The marks can be combined before the text: % puts a separator first, = checks the entry, #
  // greys it, and ? and [ add an icon. A nested array is a submenu with its title first. The title
  // uses no number, so Columnas sits between 4953 and 4954.
  const Array items{"Poner la configuración por defecto", "%Cambiar el numero de registros a visualizar",
                    "%Cambiar los rótulos de las cabeceras", Array{"%Columnas", "=Cuenta", "Nombre"},
                    "#=?Borrar", "[Editar"};
  QStringList d;
  QMenu* menu = construyeMenu(nullptr, items, 4951);
  describe(menu, d);
  EXPECT_TRUE(gui::renderToPng(menu, gui::snapshotPath("LANZAMENU")));
  EXPECT_EQ(d.join("\n").toStdString(),
            "4951 Poner la configuración por defecto\n"
            "---\n"
            "4952 Cambiar el numero de registros a visualizar\n"
            "---\n"
            "4953 Cambiar los rótulos de las cabeceras\n"
            "---\n"
            "> Columnas\n"
            "  4954 Cuenta [marca]\n"
            "  4955 Nombre\n"
            "4956 Borrar [marca] [gris] [icono]\n"
            "4957 Editar [icono]");
}

TEST(LanzaMenu, ASecondCallDestroysTheMenusOfTheFirst) {
  QPointer<QMenu> primero = construyeMenu(nullptr, Array{Array{"Sub", "a"}}, 1);
  QPointer<QMenu> sub = primero->actions().front()->menu();
  // Without this check, a submenu that was never built would pass for one that was destroyed.
  ASSERT_TRUE(sub);
  QPointer<QMenu> segundo = construyeMenu(nullptr, Array{"b"}, 1);
  EXPECT_FALSE(primero);
  EXPECT_FALSE(sub);
  EXPECT_TRUE(segundo);
  EXPECT_EQ(menuLanzado(), segundo.data());
}

// Position 1 is a root whose single entry opens the menu at 2. The rest follow depth first, so T,
// inside S, is at 4 and comes before U at 5.
TEST(LanzaMenu, TheMenuSetHoldsTheRootThenEveryMenuDepthFirst) {
  QMenu* top = construyeMenu(nullptr, Array{"a", Array{"S", "b", Array{"T", "c"}}, Array{"U", "d"}}, 10);
  QMenu* raiz = menuDelConjunto(1);
  ASSERT_TRUE(raiz);
  ASSERT_EQ(raiz->actions().size(), 1);
  EXPECT_EQ(raiz->actions().front()->text(), "base");
  EXPECT_EQ(raiz->actions().front()->menu(), top);
  EXPECT_EQ(menuDelConjunto(2), top);
  const QStringList titulos{"S", "T", "U"};
  for (int i = 0; i < titulos.size(); ++i) {
    ASSERT_TRUE(menuDelConjunto(3 + i)) << i;
    EXPECT_EQ(menuDelConjunto(3 + i)->title(), titulos[i]);
  }
  EXPECT_EQ(menuDelConjunto(6), nullptr);
  EXPECT_EQ(menuDelConjunto(0), nullptr);
}

// LANZAMENUUNO alone: numbers go on from where the last call left the
// counter; with lSubmenu the first element is a title and gives no entry.
TEST(LanzaMenu, LanzaMenuUnoAddsToTheSetAndNumbersOn) {
  construyeMenu(nullptr, Array{"a", "b"}, 100);  // 100, 101
  // The build above fills positions 1 and 2, so this menu takes 3 and its submenu 4, which is why
  // the next call returns 5.
  const std::size_t uno = LANZAMENUUNO(Array{"%c", Array{"Sub", "=d"}}, false);
  EXPECT_EQ(uno, 3u);
  QStringList d;
  describe(menuDelConjunto(uno), d);
  EXPECT_EQ(d.join("\n").toStdString(), "---\n102 c\n> Sub\n  103 d [marca]");
  EXPECT_EQ(menuDelConjunto(4), menuDelConjunto(uno)->actions().back()->menu());

  const std::size_t dos = LANZAMENUUNO(Array{"Título", "e", "#f"}, true);
  EXPECT_EQ(dos, 5u);
  d.clear();
  describe(menuDelConjunto(dos), d);
  EXPECT_EQ(d.join("\n").toStdString(), "104 e\n105 f [gris]");

  // The next LANZAMENU destroys them with the rest of the set.
  QPointer<QMenu> suelto = menuDelConjunto(dos);
  construyeMenu(nullptr, Array{"g"}, 1);
  EXPECT_FALSE(suelto);
}

TEST(LanzaMenu, TheOwnersWidgetTakesTheMenuWithIt) {
  Ventana v;
  QPointer<QMenu> m = construyeMenu(&v, Array{"a"}, 1);
  // Destroying the widget must also empty the menu set, or the lookups below would return dangling
  // pointers.
  v.w.reset();
  EXPECT_FALSE(m);
  EXPECT_EQ(menuLanzado(), nullptr);
  EXPECT_EQ(menuDelConjunto(1), nullptr);
}

TEST(LanzaMenu, TheChoiceReachesTheOwnerBeforeItReturns) {
  Ventana v;
  enElMenu([](QMenu* m) {
    QTest::keyClick(m, Qt::Key_Down);  // "a" (the greyed "b" is skipped)
    QTest::keyClick(m, Qt::Key_Down);  // "c"
    QTest::keyClick(m, Qt::Key_Return);
  });
  // The greyed entry still uses up a number: a is 700, b 701 and c 702. The command is checked
  // straight after the call, so it cannot be left waiting in the event queue.
  LANZAMENU(&v, Array{"a", "#b", "c"}, 700);
  EXPECT_THAT(v.comandos, ElementsAre(702));
}

TEST(LanzaMenu, EscapeSendsNothing) {
  Ventana v;
  enElMenu([](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape); });
  LANZAMENU(&v, Array{"a", "b"}, 1);
  EXPECT_TRUE(v.comandos.empty());
}

TEST(LanzaMenu, IconsAreSixteenBySixteen) {
  for (const BitmapMenu b : {BitmapMenu::Peligro, BitmapMenu::Escribe}) {
    const QIcon i = iconoMenu(b);
    ASSERT_FALSE(i.isNull());
    EXPECT_EQ(i.availableSizes(), QList<QSize>{QSize(16, 16)});
  }
  EXPECT_TRUE(iconoMenu(BitmapMenu::Ninguno).isNull());
}

}  // namespace
