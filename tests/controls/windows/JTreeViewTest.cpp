// JTREEVIEW: the first child of a named item and the number of a name.
#include <gtest/gtest.h>

#include "controls/windows/JTreeView.h"

namespace {

TEST(JTreeViewTest, FirstChildInTreeOrder) {
  JTREEVIEW t;
  // A null parent makes a top-level item; the name comes before the text shown.
  QTreeWidgetItem* raiz = t.nuevoItem(nullptr, "R1", "Raíz");
  t.nuevoItem(raiz, "N12", "Primero");
  QTreeWidgetItem* segundo = t.nuevoItem(raiz, "N7", "Segundo");
  t.nuevoItem(segundo, "N70", "Nieto");
  t.nuevoItem(nullptr, "R2", "Sola");
  // N12 was added before N7 and wins: the order is that of the tree, not of the numbers.
  EXPECT_EQ(JTREEVIEW::nombre(t.GETCHILDITEM("R1")), "N12");
  EXPECT_EQ(JTREEVIEW::nombre(t.GETCHILDITEM("N7")), "N70");
  // An item without children and an unknown name both give null.
  EXPECT_EQ(t.GETCHILDITEM("R2"), nullptr);
  EXPECT_EQ(t.GETCHILDITEM("X9"), nullptr);
}

TEST(JTreeViewTest, NumberOfAName) {
  JTREEVIEW t;
  const struct {
    const char* nombre;
    double numero;
  } casos[] = {{"N123", 123}, {"N", 0}, {"C007", 7}, {"Nabc", 0}, {"A12x", 12}, {"", 0}};
  // The first character is skipped and the digits after it are read up to the first other
  // character: "A12x" gives 12 and "Nabc" gives 0.
  for (const auto& c : casos) EXPECT_EQ(JTREEVIEW::NUMERO(t.nuevoItem(nullptr, c.nombre, "")), c.numero) << c.nombre;
}

}  // namespace
