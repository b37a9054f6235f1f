// VUKMENU: the registry, the depth-first search by id and by submenu text,
// and deletion through a row or by id alone.
#include <gmock/gmock.h>

#include "controls/windows/VukMenu.h"

namespace {

using Info = VUKMENU::InfoItem;

// Root: "Abrir" (10), separator, "Informes" > { "Diario" (20), "Mayores" >
// { "Por cuenta" (30) } }, "Salir" (40).
class VukMenuTest : public ::testing::Test {
 protected:
  VukMenuTest() {
    accion(&menu, "&Abrir", 10);
    menu.addSeparator();
    informes = menu.addMenu("Informes");
    accion(informes, "Diario", 20);
    mayores = informes->addMenu("Mayores");
    accion(mayores, "Por cuenta", 30);
    accion(&menu, "Salir", 40);
  }
  static void accion(QMenu* m, const char* texto, int id) { m->addAction(texto)->setData(id); }
  VUKMENU menu;
  QMenu* informes;
  QMenu* mayores;
};

TEST_F(VukMenuTest, RegisteringStoresTheCurrentText) {
  menu.REGISTERITEM(30, "Mayor de una cuenta", mayores, 0);
  menu.REGISTERITEM(40);
  ASSERT_EQ(menu.REGISTRADOS().size(), 2u);
  EXPECT_EQ(menu.REGISTRADOS()[0].texto, "Por cuenta");
  EXPECT_EQ(menu.REGISTRADOS()[1].menu, nullptr);
  EXPECT_FALSE(menu.REGISTRADOS()[1].posicion.has_value());
  EXPECT_EQ(menu.REGISTRADOS()[1].texto, "");
  EXPECT_EQ(menu.etiqueta(30), "Mayor de una cuenta");
}

TEST_F(VukMenuTest, MenuStringIsCutTo29Characters) {
  menu.addAction(QString(40, 'x'));
  EXPECT_EQ(VUKMENU::GETMENUSTRING(&menu, 4), std::string(29, 'x'));
  EXPECT_EQ(VUKMENU::GETMENUSTRING(&menu, 1), "");  // the separator
  EXPECT_EQ(VUKMENU::GETMENUSTRING(&menu, 9), "");
  EXPECT_EQ(VUKMENU::GETMENUSTRING(&menu, 0), "&Abrir");
}

TEST_F(VukMenuTest, SearchesDepthFirst) {
  menu.REGISTERITEM(20, "", informes, 0);
  menu.REGISTERITEM(99, "", &menu, 2);  // the "Informes" entry by its text
  menu.REGISTERITEM(20, "", mayores, 0);  // a second row for 20: never used
  EXPECT_EQ(menu.GETREGITEMPOS(20), 1);
  EXPECT_EQ(menu.GETREGITEMPOS(77), 0);
  EXPECT_EQ(menu.GETITEMINFO1(30), (Info{30, mayores, 0}));
  EXPECT_EQ(menu.GETITEMINFO1(40), (Info{40, &menu, 3}));
  EXPECT_FALSE(menu.GETITEMINFO1(77).has_value());  // no row: descends only
  EXPECT_EQ(menu.GETITEMINFO1(99), (Info{99, &menu, 2}));
  EXPECT_EQ(menu.GETITEMINFO2(99, 2), (Info{99, &menu, 2}));  // the last row
  EXPECT_FALSE(menu.GETITEMINFO2(20, 0).has_value());
  EXPECT_FALSE(menu.GETITEMINFO2(20, 4).has_value());
}

TEST_F(VukMenuTest, ARenamedSubmenuIsSearchedInsteadOfFound) {
  menu.REGISTERITEM(99, "", informes, 1);  // "Mayores"
  EXPECT_EQ(menu.GETITEMINFO1(99), (Info{99, informes, 1}));
  informes->actions()[1]->setText("Mayores (otro)");
  EXPECT_FALSE(menu.GETITEMINFO1(99).has_value());
}

TEST_F(VukMenuTest, DeleteThroughTheRowOrById) {
  menu.REGISTERITEM(99, "", informes, 1);
  EXPECT_TRUE(menu.DELETEITEM(99));  // the whole "Mayores" submenu entry
  ASSERT_EQ(informes->actions().size(), 1);
  EXPECT_EQ(menu.REGISTRADOS().size(), 1u);  // the row stays
  menu.REGISTERITEM(20);                      // id only: the menu's own deletion
  EXPECT_TRUE(menu.DELETEITEM(20));
  EXPECT_TRUE(informes->actions().isEmpty());
  EXPECT_FALSE(menu.DELETEITEM(20));
  EXPECT_TRUE(menu.DELETEITEM(40));
  EXPECT_EQ(menu.actions().size(), 3);
}

}  // namespace
