/*
 * Ties the Qt check boxes and buttons to a FORMACONTROLFICHEROS, which holds the real state. A
 * click on a box goes to the form through marca; changes made by the form come back through
 * muestra. pideOpcionesControl runs the dialog and turns GRESULTADO into flags.
 */
#include "filecontrol/windows/VControlFicheros.h"

#include <QGroupBox>
#include <QPushButton>

#include "core/Comandos.h"
#include "core/Globals.h"
#include "filecontrol/ControlFicheros.h"
#include "platform/gui/Colours.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"

namespace {

void negrita(QWidget* w) {
  if (w) w->setFont(gui::makeFont("MS Sans Serif", 8, true));
}

}  // namespace

VCONTROLFICHEROS::VCONTROLFICHEROS(QWidget* parent, ui::Window* owner) : JDDW(parent, vControlFicheros(), owner) {
  setObjectName(QStringLiteral("VCONTROLFICHEROS"));
  for (int id : kCajasControl) {
    auto* c = qobject_cast<QCheckBox*>(controls().byId(id));
    // A box that is not found is left out of cajas_, so caja returns null for it and muestra
    // passes over it.
    if (!c) continue;
    cajas_[id] = c;
    connect(c, &QCheckBox::toggled, this, [this, id](bool on) { forma_.marca(id, on); });
  }
  for (const char* g : {"GROUPBOX1", "GROUPBOX2", "GROUPBOX3"}) {
    QWidget* w = control(g);
    negrita(w);
    if (w) {
      QPalette p = w->palette();
      p.setColor(QPalette::WindowText, gui::standardColour(1));
      w->setPalette(p);
    }
  }
  // The table needs members without parameters, so "Marcar" goes through marcar, MARCAR taking a
  // bool.
  const std::pair<const char*, void (VCONTROLFICHEROS::*)()> botones[] = {
      {"MARCAR", &VCONTROLFICHEROS::marcar},
      {"DESMARCAR", &VCONTROLFICHEROS::DESMARCAR},
      {"GUARDAR", &VCONTROLFICHEROS::GUARDAR},
  };
  for (auto [nombre, op] : botones) {
    negrita(control(nombre));
    if (auto* b = qobject_cast<QPushButton*>(control(nombre)))
      connect(b, &QPushButton::clicked, this, [this, op = op] { (this->*op)(); });
  }
  // Comes last, since muestra can only fill boxes already entered in cajas_.
  POSTINIT();
}

QCheckBox* VCONTROLFICHEROS::caja(int id) const {
  const auto it = cajas_.find(id);
  return it == cajas_.end() ? nullptr : it->second;
}

void VCONTROLFICHEROS::muestra() {
  for (auto [id, c] : cajas_) {
    // Without the blocker, setChecked would emit toggled and write the value just read back into
    // the form.
    const QSignalBlocker bloqueo(c);
    c->setChecked(forma_.marcada(id));
    c->setText(QString::fromStdString(forma_.rotulo(id)));
  }
}

void VCONTROLFICHEROS::POSTINIT() {
  forma_.POSTINIT();
  muestra();
}

void VCONTROLFICHEROS::MARCAR(bool valor) {
  forma_.MARCAR(valor);
  muestra();
}

void VCONTROLFICHEROS::GUARDAR() { forma_.GUARDAR(this); }

void VCONTROLFICHEROS::GRABADATOS_() { forma_.GRABADATOS_(); }

std::optional<OpcionesControl> pideOpcionesControl(ui::Window* owner) {
  VCONTROLFICHEROS dialogo(gui::widgetOf(owner), owner);
  dialogo.SETUP(100);
  dialogo.SHOW();
  std::optional<OpcionesControl> r;
  // The flags are taken out of GRESULTADO before GR_LIMPIA; a cancelled dialog leaves r empty.
  if (GR_CONDATOS()) r = OpcionesControl::deArray(GRESULTADO.clone());
  GR_LIMPIA();
  return r;
}

void instalaControlFicheros() { ponPideOpcionesControl(pideOpcionesControl); }
