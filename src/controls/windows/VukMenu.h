#pragma once
// VUKMENU: a menu that remembers, for every item registered with it, the
// menu holding the item, its position there and its text, so that an item
// can be deleted by its command id inside a submenu, and a submenu entry
// (which has no id of its own) found by its text. Rows are only appended.
// An action's command id is its data (as construyeMenu leaves it); an
// entry opening a submenu counts as id -1. GUI thread only.

#include <QMenu>
#include <optional>
#include <string>
#include <vector>

class VUKMENU : public QMenu {
  Q_OBJECT
 public:
  struct Registro {
    int id = 0;
    QMenu* menu = nullptr;            // none when registered by id only
    std::optional<int> posicion;      // 0-based
    std::string texto;
  };
  // Where an item stands.
  struct InfoItem {
    int id = 0;
    QMenu* menu = nullptr;
    int posicion = 0;
    bool operator==(const InfoItem&) const = default;
  };

  using QMenu::QMenu;

  const std::vector<Registro>& REGISTRADOS() const { return registrados_; }
  void REGISTERITEM(int id, const std::string& etiqueta = {}, QMenu* menu = nullptr,
                    std::optional<int> posicion = std::nullopt);
  // The text at a position, at most 29 characters; empty when none.
  static std::string GETMENUSTRING(QMenu* menu, int posicion);
  // The first row (from 1) with the id; 0 when none.
  int GETREGITEMPOS(int id) const;
  std::optional<InfoItem> GETITEMINFO1(int id) const;
  std::optional<InfoItem> GETITEMINFO2(int id, int fila) const;
  // Depth first from menu: an action with the id, or a submenu entry whose
  // text is row fila's (row 0 compares nothing and only descends).
  std::optional<InfoItem> GETITEMINFO3(int id, int fila, QMenu* menu) const;
  // Deletes the item found through its row, or else the first action with
  // the id anywhere in the menu; true when something was deleted.
  bool DELETEITEM(int id);
  // The help label the item was registered with.
  std::string etiqueta(int id) const;

  static int idDe(const QAction* a);

 private:
  std::vector<Registro> registrados_;
  std::vector<std::pair<int, std::string>> etiquetas_;
};
