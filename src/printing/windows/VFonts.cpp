/*
 * Chooses a stock font and its styles and shows a sample of the result. The font number lives in
 * logica_, the styles only in the three check boxes. The plus and minus buttons and the two lists
 * change logica_ and then call PONFONT, which redraws lists and sample from that state; a style
 * box calls it with the number unchanged. SETUP loads the starting font through PONFONT too, and
 * MENUCOMMAND packs number and styles into GRESPUESTA.
 */
#include "printing/windows/VFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "controls/windows/Imagenes.h"
#include "core/Globals.h"
#include "platform/gui/PrintDevices.h"

namespace {
// Command numbers for the toolbar and the keys. They are separate from the control numbers 100 and
// 101 in vFonts.
enum : int { kFuenteAceptar = 100, kFuenteCancelar = 101 };
}

gui::DialogResource vFonts() {
  gui::DialogResource r;
  r.name = "vFonts";
  r.caption = "Elección de tipo de letra";
  r.width = 341;
  r.height = 84;
  r.controls = {
      {100, gui::ControlKind::PushButton, "BUSCARFONT", "Prueba de texto", 6, 52, 312, 26},
      {101, gui::ControlKind::PushButton, "MASFONT", "+", 320, 52, 14, 12},
      {102, gui::ControlKind::PushButton, "MENOSFONT", "-", 320, 66, 14, 12},
      {103, gui::ControlKind::CheckBox, "FONEGRITA", "Negrita", 189, 4, 80, 12},
      {104, gui::ControlKind::CheckBox, "FOCURSIVA", "Cursiva", 189, 37, 80, 11},
      {105, gui::ControlKind::CheckBox, "FOSUBRAYADO", "Subrayado", 189, 21, 80, 11},
      {106, gui::ControlKind::Custom, "CBTIPO", "", 30, 21, 70, 57},
      {107, gui::ControlKind::Custom, "CBPUNTOS", "", 114, 21, 30, 62},
  };
  return r;
}

VFONTS::VFONTS(ui::Window* owner)
    : gui::DATADIALOG(gui::widgetOf(owner), vFonts(),
                      {{"MASFONT", [this] { MASFONT(); }}, {"MENOSFONT", [this] { MENOSFONT(); }}}, owner) {
  setObjectName(QStringLiteral("VFONTS"));
  muestra_ = qobject_cast<QPushButton*>(control("BUSCARFONT"));
  muestra_->setFlat(true);
  muestra_->setAutoDefault(false);
  muestra_->setFocusPolicy(Qt::NoFocus);  // it has no operation
  for (const char* nombre : {"MASFONT", "MENOSFONT"}) {
    auto* b = qobject_cast<QPushButton*>(control(nombre));
    // An auto-default button would take Enter for itself, and Enter is meant to accept the dialog.
    b->setAutoDefault(false);
  }
  // The pictures carry the "+" and "-"; the captions stay for screen readers.
  for (auto [nombre, imagen] : {std::pair<const char*, QPixmap>{"MASFONT", BMPMAS()}, {"MENOSFONT", BMPMENOS()}}) {
    auto* b = qobject_cast<QPushButton*>(control(nombre));
    b->setAccessibleName(b->text());
    b->setText(QString());
    b->setIcon(QIcon(imagen));
  }
  negrita_ = qobject_cast<QCheckBox*>(control("FONEGRITA"));
  cursiva_ = qobject_cast<QCheckBox*>(control("FOCURSIVA"));
  subrayado_ = qobject_cast<QCheckBox*>(control("FOSUBRAYADO"));
  // A combo's height in the resource includes its open list.
  const int altoCombo = QComboBox().sizeHint().height();
  tipo_ = replaceControl(106, new QComboBox(this));
  puntos_ = replaceControl(107, new QComboBox(this));
  for (QComboBox* c : {tipo_, puntos_}) c->resize(c->width(), altoCombo);
  for (QCheckBox* c : {negrita_, cursiva_, subrayado_})
    connect(c, &QCheckBox::clicked, this, [this] { PONFONT(NFUENTE()); });
  // activated comes from the user's choice only, so the setCurrentIndex calls in PONFONT do not
  // lead back here.
  connect(tipo_, &QComboBox::activated, this, [this] { LISTBOXSELECT(); });
  connect(puntos_, &QComboBox::activated, this, [this] { LISTBOXSELECT(); });
}

void VFONTS::SETUP(const Array& fuente) {
  {
    const QSignalBlocker b(tipo_);
    tipo_->clear();
    for (const std::string& f : LogicaVFonts::familias()) tipo_->addItem(QString::fromStdString(f));
  }
  GRESPUESTA = Array();
  // Elements count from 1 and missing ones become an empty Value: for {3, true}, elemento(2) is
  // true, while 3 and 4 give Value().
  auto elemento = [&](std::size_t i) { return fuente.size() >= i ? fuente.at(i) : Value(); };
  // The boxes are set before PONFONT because the sample takes its styles from them, and setChecked
  // emits no clicked signal to redraw it.
  negrita_->setChecked(elemento(2).toLogic());
  cursiva_->setChecked(elemento(3).toLogic());
  subrayado_->setChecked(elemento(4).toLogic());
  PONFONT(static_cast<int>(elemento(1).toNumber()));
  setCloseBox(false);
  setAccelerators({{QKeySequence(Qt::Key_Return), kFuenteAceptar},
                   {QKeySequence(Qt::Key_Enter), kFuenteAceptar},
                   {QKeySequence(Qt::ALT | Qt::Key_A), kFuenteAceptar},
                   {QKeySequence(Qt::ALT | Qt::Key_C), kFuenteCancelar}});
  auto* t = new JTOOLBAR(this, this);
  t->NUEVOSEPARADOR();
  t->NUEVO(9, kFuenteAceptar, "&Aceptar", "", true);
  t->NUEVO(10, kFuenteCancelar, "&Cancelar", "", true);
  setToolbar(t);
  tipo_->setFocus();
}

void VFONTS::PONFONT(int n) {
  logica_.PONFONT(n);
  const FamiliaTamano p = logica_.posicion();
  {
    const QSignalBlocker b1(tipo_), b2(puntos_);
    // The sizes are filled again each time, since tamanos() answers for the font just set.
    // posicion() counts from 1 and the combo rows from 0: family 2 with size 3 selects rows 1 and
    // 2.
    puntos_->clear();
    for (const std::string& s : logica_.tamanos()) puntos_->addItem(QString::fromStdString(s));
    tipo_->setCurrentIndex(p.familia - 1);
    puntos_->setCurrentIndex(p.tamano - 1);
  }
  // The sample shows the stock font as the screen draws it; a larger font
  // does not grow the button.
  const QSize tamano = muestra_->size();
  ui::PrintFont f;
  f.stock = logica_.NFUENTE();
  f.bold = negrita_->isChecked();
  f.italic = cursiva_->isChecked();
  f.underline = subrayado_->isChecked();
  muestra_->setFont(gui::printFont(f, logicalDpiY()));
  muestra_->setText(QStringLiteral("Prueba de texto"));
  muestra_->resize(tamano);
}

void VFONTS::MASFONT() {
  logica_.MASFONT();
  PONFONT(logica_.NFUENTE());
}

void VFONTS::MENOSFONT() {
  logica_.MENOSFONT();
  PONFONT(logica_.NFUENTE());
}

void VFONTS::LISTBOXSELECT() {
  // Rows go back to counting from 1, so rows 0 and 2 give elige(1, 3). After a change of family
  // the size row is still the one from the old family's list; PONFONT then shows the size
  // LogicaVFonts settled on.
  logica_.elige(tipo_->currentIndex() + 1, puntos_->currentIndex() + 1);
  PONFONT(logica_.NFUENTE());
}

void VFONTS::MENUCOMMAND(int comando) {
  if (comando == kFuenteAceptar) {
    // Same order as SETUP reads, so an answer can be passed back in as a starting font. Cancelling
    // leaves the empty list set by SETUP.
    GRESPUESTA = Array{NFUENTE(), negrita_->isChecked(), cursiva_->isChecked(), subrayado_->isChecked()};
    ENDDIALOG(1);
  } else if (comando == kFuenteCancelar) {
    ENDDIALOG(0);
  }
}
