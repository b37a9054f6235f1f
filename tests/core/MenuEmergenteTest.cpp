#include <gtest/gtest.h>

#include "core/MenuEmergente.h"

namespace {

// One line per entry: "---" a separator, "n text" an item with its marks
// after it, "> title" a submenu whose entries follow indented.
void describe(const std::vector<ElementoMenu>& menu, std::string& out, const std::string& sangria) {
  for (const ElementoMenu& e : menu) {
    out += sangria;
    switch (e.tipo) {
      case ElementoMenu::Tipo::Separador: out += "---"; break;
      case ElementoMenu::Tipo::Submenu: out += "> " + e.texto; break;
      case ElementoMenu::Tipo::Opcion:
        out += std::to_string(e.comando) + " " + e.texto;
        if (e.gris) out += " [gris]";
        if (e.marcado) out += " [marca]";
        if (e.bitmap == BitmapMenu::Peligro) out += " [peligro]";
        if (e.bitmap == BitmapMenu::Escribe) out += " [escribe]";
        break;
    }
    out += "\n";
    describe(e.elementos, out, sangria + "  ");
  }
}

std::string describe(const Array& items, std::uint16_t first) {
  std::string out;
  describe(definicionMenu(items, first), out, "");
  return out;
}

TEST(MenuEmergente, TheGridConfigurationMenu) {
  const Array items{"Poner la configuración por defecto", "%Cambiar el numero de registros a visualizar",
                    "%Cambiar los rótulos de las cabeceras", Array{"%Columnas", "=Cuenta", "Nombre"}};
  EXPECT_EQ(describe(items, 4951),
            "4951 Poner la configuración por defecto\n"
            "---\n"
            "4952 Cambiar el numero de registros a visualizar\n"
            "---\n"
            "4953 Cambiar los rótulos de las cabeceras\n"
            "---\n"
            "> Columnas\n"
            "  4954 Cuenta [marca]\n"
            "  4955 Nombre\n");
}

TEST(MenuEmergente, Marks) {
  const struct {
    Array items;
    const char* menu;
  } cases[] = {
      {Array{"#=?Borrar"}, "1 Borrar [gris] [marca] [peligro]\n"},
      {Array{"?=#Borrar"}, "1 Borrar [gris] [marca] [peligro]\n"},  // any order
      {Array{"%"}, "---\n1 \n"},
      {Array{"%%a"}, "---\n---\n1 a\n"},
      {Array{"[Editar"}, "1 Editar [escribe]\n"},
      {Array{"?[x"}, "1 x [escribe]\n"},  // the last bitmap mark wins
      {Array{"a#b", "Otro %"}, "1 a#b\n2 Otro %\n"},  // marks only at the front
      {Array{""}, "1 \n"},
      // On a submenu title only the separator acts.
      {Array{Array{"%#=?Sub", "x"}, "y"}, "---\n> Sub\n  1 x\n2 y\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.items, 1), c.menu) << c.menu;
}

TEST(MenuEmergente, NumbersDepthFirst) {
  const Array items{"a", Array{"S", "b", Array{"T", "c"}, "d"}, Array{"Vacio"}, Array{}, "e"};
  EXPECT_EQ(describe(items, 10),
            "10 a\n> S\n  11 b\n  > T\n    12 c\n  13 d\n> Vacio\n> \n14 e\n");
}

TEST(MenuEmergente, TheCounterIsSixteenBits) {
  EXPECT_EQ(describe(Array{"a", "b"}, 65535), "65535 a\n0 b\n");
}

// One menu of the set at a time: a submenu's items without its title, the
// counter left past the last item for the next menu.
TEST(MenuEmergente, OneMenuNumbersOnFromTheCounter) {
  std::uint16_t contador = 20;
  std::string out;
  describe(definicionMenu(Array{"%=Titulo", "a", Array{"S", "b"}}, true, contador), out, "");
  EXPECT_EQ(out, "20 a\n> S\n  21 b\n");
  EXPECT_EQ(contador, 22);
  out.clear();
  describe(definicionMenu(Array{"c"}, false, contador), out, "");
  EXPECT_EQ(out, "22 c\n");
  EXPECT_EQ(contador, 23);
  out.clear();
  describe(definicionMenu(Array{"Solo el título"}, true, contador), out, "");
  EXPECT_EQ(out, "");
  EXPECT_EQ(contador, 23);
}

TEST(MenuEmergente, ElementsThatAreNoItemsGiveNothing) {
  EXPECT_EQ(describe(Array{"a", Value(5), Value(), "b", Array{Value(3), "c"}}, 1), "1 a\n2 b\n> \n  3 c\n");
}

TEST(MenuEmergente, AnArrayHoldingItselfStopsAtTheDepthLimit) {
  Array bucle{"Bucle", "x"};
  bucle.add(bucle);  // shared by reference: the submenu holds itself
  const auto menu = definicionMenu(Array{bucle}, 1);
  int profundidad = 0;
  const std::vector<ElementoMenu>* nivel = &menu;
  while (!nivel->empty() && nivel->back().tipo == ElementoMenu::Tipo::Submenu) {
    ++profundidad;
    nivel = &nivel->back().elementos;
  }
  EXPECT_EQ(profundidad, kProfundidadMaxima);
  bucle.items().clear();  // breaks the cycle so the array can go
}

}  // namespace
