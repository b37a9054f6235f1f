#pragma once
// The pop-up menus of LANZAMENU as plain data: a nested array of item texts
// turned into entries, the marks at the front of each text taken off and the
// command numbers handed out. The Qt menu (core/windows/LanzaMenu.h) only
// draws what this gives, so the rules are tested without Qt. The result is
// a value: it owns its entries and shares nothing with the item array.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Value.h"

enum class BitmapMenu { Ninguno, Peligro, Escribe };

struct ElementoMenu {
  enum class Tipo { Separador, Opcion, Submenu };
  Tipo tipo = Tipo::Opcion;
  std::string texto;
  std::uint16_t comando = 0;  // plain items only
  bool gris = false;
  bool marcado = false;
  BitmapMenu bitmap = BitmapMenu::Ninguno;
  std::vector<ElementoMenu> elementos;  // submenus only
};

// The marks at the front of one text, and what is left of it. While the
// first character is one of "%#=?[": "%" a separator before the entry, "#"
// greyed, "=" checked, "?" the danger bitmap, "[" the write bitmap (the last
// bitmap mark wins).
struct MarcasMenu {
  int separadores = 0;
  bool gris = false;
  bool marcado = false;
  BitmapMenu bitmap = BitmapMenu::Ninguno;
  std::string texto;
};
MarcasMenu quitaMarcas(std::string_view texto);

inline constexpr int kProfundidadMaxima = 32;

// The entries of the top pop-up. Items: a text is a plain item; an array is
// a submenu whose first element is its title and whose further elements are
// its items, at any depth. On a submenu title only "%" acts; other marks
// there would fall on a command number that no item has. Plain
// items are numbered in the order they are met, depth first, from first;
// the 16-bit counter wraps. Elements that are neither text nor array, and
// submenus deeper than kProfundidadMaxima (an array that holds itself),
// give no entry.
std::vector<ElementoMenu> definicionMenu(const Array& items, std::uint16_t first);
// The same for the menu of one LANZAMENUUNO call: the items from the first
// element, or from the second when lSubmenu (the first being the title the
// parent menu shows); numbered on from contador, which ends past the last
// item numbered.
std::vector<ElementoMenu> definicionMenu(const Array& items, bool lSubmenu, std::uint16_t& contador);
