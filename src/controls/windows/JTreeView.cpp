/*
 * Gives each tree item a hidden name beside its visible text and finds items by that name.
 * nuevoItem stores the name, item searches for it, and GETCHILDITEM and NUMERO build on those two.
 */
#include "controls/windows/JTreeView.h"

#include <QTreeWidgetItemIterator>

#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {
// The name has its own data role, so visible texts may repeat or change without affecting the
// search.
constexpr int kRolNombre = Qt::UserRole + 1;
}

JTREEVIEW::JTREEVIEW(QWidget* parent) : QTreeWidget(parent) { setHeaderHidden(true); }

QTreeWidgetItem* JTREEVIEW::nuevoItem(QTreeWidgetItem* padre, const std::string& nombre, const std::string& texto) {
  auto* i = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(this);
  i->setText(0, QString::fromStdString(texto));
  i->setData(0, kRolNombre, QString::fromStdString(nombre));
  return i;
}

QTreeWidgetItem* JTREEVIEW::item(const std::string& buscado) const {
  const QString q = QString::fromStdString(buscado);
  // A walk over the whole tree: with duplicate names the first in tree order wins. The iterator
  // needs a non-const tree, hence the cast.
  for (QTreeWidgetItemIterator it(const_cast<JTREEVIEW*>(this)); *it; ++it)
    if ((*it)->data(0, kRolNombre).toString() == q) return *it;
  return nullptr;
}

QTreeWidgetItem* JTREEVIEW::GETCHILDITEM(const std::string& buscado) const {
  QTreeWidgetItem* i = item(buscado);
  return i && i->childCount() > 0 ? i->child(0) : nullptr;
}

std::string JTREEVIEW::nombre(const QTreeWidgetItem* i) {
  return i ? i->data(0, kRolNombre).toString().toStdString() : std::string();
}

double JTREEVIEW::NUMERO(const QTreeWidgetItem* i) { return Val(SubStr(nombre(i), 2)); }
