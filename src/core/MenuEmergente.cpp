/*
 * Turns a nested item array into menu entries by recursion. For each element, Constructor gets the
 * title, has quitaMarcas split off its marks, adds the separators and then the entry itself. One
 * counter, held by reference, runs through all levels, so command numbers go on across submenus.
 */
#include "core/MenuEmergente.h"

MarcasMenu quitaMarcas(std::string_view texto) {
  MarcasMenu m;
  std::size_t i = 0;
  // A mark continues the loop; the first other character leaves the switch and then the loop.
  // "%#Borrar" gives one separador, gris true and the text "Borrar"; a mark after that point stays
  // in the text.
  for (; i < texto.size(); ++i) {
    switch (texto[i]) {
      case '%': m.separadores++; continue;
      case '#': m.gris = true; continue;
      case '=': m.marcado = true; continue;
      case '?': m.bitmap = BitmapMenu::Peligro; continue;
      case '[': m.bitmap = BitmapMenu::Escribe; continue;
      default: break;
    }
    break;
  }
  m.texto = std::string(texto.substr(i));
  return m;
}

namespace {

class Constructor {
 public:
  explicit Constructor(std::uint16_t& comando) : comando_(comando) {}

  // items from element `desde` (1-based), the earlier ones being the title.
  std::vector<ElementoMenu> menu(const Array& items, std::size_t desde, int profundidad) {
    std::vector<ElementoMenu> out;
    for (std::size_t i = desde; i <= items.size(); ++i) {
      const Value& e = items.at(i);
      if (!e.isText() && !e.isArray()) continue;
      // The top level is 0, so a submenu met at level 32 is dropped, which ends the recursion for
      // an array that holds itself.
      if (e.isArray() && profundidad >= kProfundidadMaxima) continue;
      const Array* sub = e.isArray() ? &e.asArray() : nullptr;
      // An empty array still gives a submenu, without title or entries.
      const std::string titulo = sub ? (sub->empty() ? std::string() : sub->at(1).toText()) : e.asText();
      const MarcasMenu m = quitaMarcas(titulo);
      for (int s = 0; s < m.separadores; ++s) {
        ElementoMenu separador;
        separador.tipo = ElementoMenu::Tipo::Separador;
        out.push_back(std::move(separador));
      }
      ElementoMenu el;
      el.texto = m.texto;
      if (sub) {
        el.tipo = ElementoMenu::Tipo::Submenu;
        el.elementos = menu(*sub, 2, profundidad + 1);
      } else {
        el.tipo = ElementoMenu::Tipo::Opcion;
        el.comando = comando_++;
        el.gris = m.gris;
        el.marcado = m.marcado;
        el.bitmap = m.bitmap;
      }
      out.push_back(std::move(el));
    }
    return out;
  }

 private:
  std::uint16_t& comando_;
};

}  // namespace

std::vector<ElementoMenu> definicionMenu(const Array& items, std::uint16_t first) {
  // The counter advanced here is this function's own copy of first.
  return definicionMenu(items, false, first);
}

std::vector<ElementoMenu> definicionMenu(const Array& items, bool lSubmenu, std::uint16_t& contador) {
  return Constructor(contador).menu(items, lSubmenu ? 2 : 1, 0);
}
