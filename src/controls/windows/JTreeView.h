#pragma once
// JTREEVIEW: a tree view whose items are named by one letter and a number
// (the caller's record or code), with the first child of a named item and
// the number of an item's name. GUI thread only.

#include <QTreeWidget>
#include <string>

class JTREEVIEW : public QTreeWidget {
  Q_OBJECT
 public:
  explicit JTREEVIEW(QWidget* parent = nullptr);

  // A new item under padre (at the top when null), named nombre.
  QTreeWidgetItem* nuevoItem(QTreeWidgetItem* padre, const std::string& nombre, const std::string& texto);
  // The item named nombre, depth first; null when none.
  QTreeWidgetItem* item(const std::string& nombre) const;
  // The first child of the item named nombre in tree order; null when the
  // item is missing or has no children.
  QTreeWidgetItem* GETCHILDITEM(const std::string& nombre) const;

  static std::string nombre(const QTreeWidgetItem* item);
  // The number after the name's first letter ("N123" is 123, "N" 0).
  static double NUMERO(const QTreeWidgetItem* item);
};
