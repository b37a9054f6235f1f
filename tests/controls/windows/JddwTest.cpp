// JTOOLBAR, JDDW and JDDWUMSLE, offscreen.
#include <gmock/gmock.h>

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "controls/windows/Imagenes.h"
#include "controls/windows/Jddw.h"
#include "controls/windows/VDesdeHasta.h"
#include "core/Comandos.h"
#include "core/FieldSpec.h"
#include "platform/gui/Snapshot.h"
#include "controls/windows/EntornoDialogos.h"

using ::testing::ElementsAre;

namespace {

// Keeps the commands in the order they arrive, to compare them with the buttons pressed.
struct Receptor : PropietarioMenu {
  std::vector<int> comandos;
  void MENUCOMMAND(std::uint16_t c) override { comandos.push_back(c); }
};

std::vector<int> comandosDe(const JTOOLBAR& t) {
  std::vector<int> r;
  // Each row of ATOOLS() starts with the picture and has the command second, hence the index 1.
  for (std::size_t i = 0; i < t.ATOOLS().size(); ++i) r.push_back(static_cast<int>(t.ATOOLS()[i].asArray()[1].toNumber()));
  return r;
}
int separadores(const JTOOLBAR& t) {
  int n = 0;
  // Separators are actions of the toolbar but not rows, so ATOOLS() cannot be used to count them.
  for (QAction* a : t.actions()) n += a->isSeparator();
  return n;
}

// Edits have the numbers 100, 101 and so on, named E0, E1, each 16 units below the last. The
// button comes after them, which makes it the next control when the focus leaves the last edit.
gui::DialogResource recurso(int edits = 2) {
  gui::DialogResource r;
  r.name = "vPrueba";
  r.caption = "Prueba";
  r.width = 200;
  r.height = 60;
  for (int i = 0; i < edits; ++i) r.controls.push_back({100 + i, gui::ControlKind::Edit, "E" + std::to_string(i), "", 10, 10 + 16 * i, 60, 12});
  r.controls.push_back({200, gui::ControlKind::PushButton, "OTRO", "Otro", 120, 10, 50, 14});
  return r;
}

// A data dialog that notes its hooks.
class Dialogo : public JDDW {
 public:
  using JDDW::JDDW;
  // The order of the hooks matters as much as their names, so they go into one list.
  std::vector<std::string> pasos;
  void GRABADATOS_() override { pasos.push_back("GRABADATOS_"); }
  bool TOOLS(int c) override {
    pasos.push_back("TOOLS " + std::to_string(c));
    return true;
  }
  bool OTROS(int o) override {
    pasos.push_back("OTROS " + std::to_string(o));
    return true;
  }
};

// A walked dialog whose edits are UMSLE.
class Caminado : public JDDWUMSLE {
 public:
  explicit Caminado(int edits) : JDDWUMSLE(nullptr, recurso(edits)) {
    for (int i = 0; i < edits; ++i) {
      // The plain edit with the same number gives way to a UMSLE that has this dialog as its
      // owner. Its default field is C20; a test can give it another one later.
      auto* e = replaceControl(100 + i, new UMSLE(this, this));
      e->FIELDSPEC(std::make_shared<C20>());
      edits_.push_back(e);
    }
  }
  std::vector<UMSLE*> edits_;
  int aceptados = 0;
  void GRABADATOS_() override { ++aceptados; }
};

using JddwTest = EntornoDialogos;

TEST_F(JddwTest, ToolbarRowsAndSeparators) {
  Receptor r;
  JTOOLBAR t(nullptr, &r);
  t.NUEVOSEPARADOR();
  t.NUEVO(9, 2, "&Aceptar", "", true);
  t.NUEVO(10, 3, "&Cancelar", "Salir", false);
  t.NUEVO(11, 4, "Buscar", "", true);
  EXPECT_THAT(comandosDe(t), ElementsAre(2, 3, 4));
  // One from NUEVOSEPARADOR and one each from the rows 2 and 4, which were added with true.
  EXPECT_EQ(separadores(t), 3);
  EXPECT_EQ(t.boton(3)->toolTip(), "Salir");
  EXPECT_EQ(t.boton(2)->text(), "&Aceptar");
  EXPECT_TRUE(t.boton(2)->shortcut().isEmpty());  // the accelerators own the keys
  // The button sends its command, 3, and not its picture number, 10.
  t.boton(3)->click();
  EXPECT_THAT(r.comandos, ElementsAre(3));

  t.BORRA(99);  // not a row: nothing
  EXPECT_THAT(comandosDe(t), ElementsAre(2, 3, 4));
  EXPECT_EQ(separadores(t), 3);
  t.BORRA(3);  // added without a separator, yet one goes
  EXPECT_THAT(comandosDe(t), ElementsAre(2, 4));
  EXPECT_EQ(separadores(t), 2);
  EXPECT_EQ(t.boton(3), nullptr);

  t.habilita(4, false);
  EXPECT_FALSE(t.boton(4)->isEnabled());
  t.habilita(4, true);
  EXPECT_TRUE(t.boton(4)->isEnabled());

  t.NUEVOSEPARADOR();
  t.ANUEVO(Array());  // no rows left; the separators of NUEVOSEPARADOR stay
  EXPECT_TRUE(t.ATOOLS().empty());
  // There were three: rows 2 and 4 took one each with them as they went.
  EXPECT_EQ(separadores(t), 1);

  t.PONTOOLS(Array{Array{Value(6), Value(4), Value("Nuevo"), Value(""), Value(true)},
                   Array{Value(8), Value(6), Value("Borrar"), Value(""), Value(false)}});
  EXPECT_THAT(comandosDe(t), ElementsAre(4, 6));
  t.REINICIA();
  EXPECT_TRUE(t.ATOOLS().empty());
  EXPECT_EQ(t.boton(4), nullptr);
  EXPECT_EQ(separadores(t), 1);  // the row's one went; NUEVOSEPARADOR's stays
}

TEST_F(JddwTest, WidthIsTheRightEdgeOfTheLastItem) {
  JTOOLBAR t;
  t.NUEVOSEPARADOR();
  t.NUEVO(9, 2, "Uno", "", true);
  t.NUEVO(10, 3, "Dos", "", true);
  t.show();
  // The buttons get their places only when the layout has run, so the events are handled before
  // measuring.
  QApplication::processEvents();
  QWidget* ultimo = t.widgetForAction(t.actions().back());
  ASSERT_NE(ultimo, nullptr);
  // QRect's right() is the last pixel inside the rectangle, so the width is one more.
  EXPECT_EQ(t.ANCHO(), ultimo->geometry().right() + 1);
  EXPECT_GT(t.ANCHO(), t.boton(3)->geometry().right());
}

TEST_F(JddwTest, SetupBuildsTheStandardToolbarIconAndCode) {
  Dialogo d(nullptr, recurso());
  // Taken before SETUP, which adds the toolbar and makes the window taller.
  const int alto = d.height();
  d.SETUP(7, Array{Value("Opción uno"), Value("Opción dos")});
  // The number is written with at least two digits after the E: 7 gives E07, while 99 followed by
  // 100 gives E99100 below.
  EXPECT_EQ(GVIDEO->PANTALLAACTUAL(), "E07");
  EXPECT_FALSE(GR_CONDATOS());
  // Accept, cancel and, because options were passed, the button for them. The other tests that
  // pass none do not rely on it.
  EXPECT_THAT(comandosDe(*d.jtoolbar()), ElementsAre(2, 3, 11));
  EXPECT_EQ(d.jtoolbar()->boton(11)->toolTip(), "Otras opciones");
  EXPECT_EQ(d.jtoolbar()->boton(11)->text(), "Otros");
  EXPECT_FALSE(d.windowIcon().isNull());
  EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
  // The window grew by the toolbar; the controls keep their places below it.
  EXPECT_EQ(d.height(), alto + d.jtoolbar()->height());
  // The resource gives 10 in dialog units, which must be turned into pixels before the toolbar's
  // height is added.
  EXPECT_EQ(d.control("E0")->y(), d.jtoolbar()->height() + d.controls().units().y(10));
  d.show();
  d.close();
  EXPECT_EQ(GVIDEO->PANTALLAACTUAL(), "");
}

TEST_F(JddwTest, ScreenCodesOfNestedDialogs) {
  Dialogo fuera(nullptr, recurso());
  fuera.SETUP(99);
  // Set up while the outer dialog is still open, so its code is added to the outer one's.
  Dialogo dentro(nullptr, recurso());
  dentro.SETUP(100);
  EXPECT_EQ(GVIDEO->SECUENCIAACTUAL(), "E99100");
  dentro.show();
  dentro.move(120, 90);
  QApplication::processEvents();
  dentro.MENUCOMMAND(3);  // cancel: closes and stores the place
  EXPECT_FALSE(dentro.isVisible());
  EXPECT_EQ(GVIDEO->SECUENCIAACTUAL(), "E99");
  // The sequence is back at the outer dialog, and no place was stored for that one.
  EXPECT_EQ(GVIDEO->BUSCASECUENCIA(), 0u);  // stored under the inner path
}

TEST_F(JddwTest, AcceleratorsWithAndWithoutOwnTools) {
  {
    Dialogo d(nullptr, recurso());
    d.SETUP(7);
    d.show();
    d.control("E0")->setFocus();
    tecla(&d, Qt::Key_A, Qt::AltModifier);
    EXPECT_THAT(d.pasos, ElementsAre("GRABADATOS_"));
    EXPECT_FALSE(d.isVisible());
  }
  {
    Dialogo d(nullptr, recurso());
    // Here the command comes first and the picture second, the other way round from NUEVO. The
    // dialog's own tools replace the standard ones instead of joining them.
    d.SETUP(8, std::nullopt, {{40, 12, "Imprimir", "Imprime la lista"}}, "");
    EXPECT_THAT(comandosDe(*d.jtoolbar()), ElementsAre(40));
    EXPECT_EQ(d.jtoolbar()->boton(2), nullptr);
    d.show();
    d.control("E0")->setFocus();
    tecla(&d, Qt::Key_A, Qt::AltModifier);  // no Alt+A with own tools
    tecla(&d, Qt::Key_C, Qt::AltModifier);
    tecla(&d, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(d.pasos.empty());
    EXPECT_TRUE(d.isVisible());
    tecla(&d, Qt::Key_H, Qt::AltModifier);  // Alt+H answers
    EXPECT_THAT(pantalla.texts(ui::MessageKind::Information),
                ElementsAre("No hay ayuda disponible para esta pantalla"));
    // A tool of the dialog's own reaches TOOLS() with its command and does not close the dialog.
    d.jtoolbar()->boton(40)->click();
    EXPECT_THAT(d.pasos, ElementsAre("TOOLS 40"));
    d.close();
  }
}

TEST_F(JddwTest, F1OnceAndAltHAlways) {
  // Two dialogs with different numbers, to show that the F1 message is given once for both and not
  // once for each.
  Dialogo uno(nullptr, recurso()), otro(nullptr, recurso());
  uno.SETUP(7);
  otro.SETUP(8);
  uno.show();
  tecla(&uno, Qt::Key_F1);
  tecla(&uno, Qt::Key_F1);
  EXPECT_EQ(pantalla.count(ui::MessageKind::Information), 1u);
  otro.show();
  tecla(&otro, Qt::Key_F1);
  EXPECT_EQ(pantalla.count(ui::MessageKind::Information), 1u);
  tecla(&otro, Qt::Key_H, Qt::AltModifier);
  EXPECT_EQ(pantalla.count(ui::MessageKind::Information), 2u);
}

TEST_F(JddwTest, CalculatorGetsTheFocusedNumericEdit) {
  std::vector<KESTRALSLE*> objetivos;
  // Only notes which edit the calculator is offered and opens nothing.
  ponGanchoCalculadora([&](ui::Window*, KESTRALSLE* e) -> QWidget* {
    objetivos.push_back(e);
    return nullptr;
  });
  Caminado d(2);
  d.edits_[1]->FIELDSPEC(std::make_shared<FE8N>());
  d.SETUP(7);
  d.show();
  d.edits_[1]->setFocus();
  tecla(&d, Qt::Key_1, Qt::AltModifier);
  d.edits_[0]->setFocus();
  tecla(&d, Qt::Key_1, Qt::AltModifier);
  // A numeric edit is passed on as the target; from a text edit the calculator still opens, but
  // with null.
  EXPECT_THAT(objetivos, ElementsAre(d.edits_[1], nullptr));
}

TEST_F(JddwTest, OtrosPopupAndItsOptions) {
  Dialogo d(nullptr, recurso());
  d.SETUP(7, Array{Value("Uno"), Value("Dos")});
  // Commands above 5000 are the options, counted from 1: 5002 is option 2. 5000 itself names no
  // option and goes to TOOLS().
  d.MENUCOMMAND(5002);
  d.MENUCOMMAND(5000);
  EXPECT_THAT(d.pasos, ElementsAre("OTROS 2", "TOOLS 5000"));
}

TEST_F(JddwTest, EditWalkWithOneEdit) {
  Caminado d(1);
  d.SETUP(7);
  muestra(&d);
  ASSERT_EQ(d.ASLES().size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), d.edits_[0]);
  tecla(d.edits_[0], Qt::Key_Up);  // nothing above the first
  EXPECT_EQ(QApplication::focusWidget(), d.edits_[0]);
  tecla(d.edits_[0], Qt::Key_Down);  // to the next control of the dialog
  EXPECT_EQ(QApplication::focusWidget(), d.control("OTRO"));
  d.edits_[0]->setFocus();
  // With no edit after it, Return accepts the dialog instead of moving the focus.
  tecla(d.edits_[0], Qt::Key_Return);
  EXPECT_EQ(d.aceptados, 1);
  EXPECT_FALSE(d.isVisible());
}

TEST_F(JddwTest, EditWalkWithTwoEdits) {
  Caminado d(2);
  d.SETUP(7);
  muestra(&d);
  EXPECT_EQ(QApplication::focusWidget(), d.edits_[0]);
  // Return moves on while there is another edit below; it accepts only from the last one.
  tecla(d.edits_[0], Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.edits_[1]);
  tecla(d.edits_[1], Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), d.edits_[0]);
  tecla(d.edits_[0], Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), d.edits_[1]);
  tecla(d.edits_[1], Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), d.edits_[0]);
  tecla(d.edits_[0], Qt::Key_Escape);  // command 3
  // Leaving with Esc must not call GRABADATOS_(), so nothing is stored.
  EXPECT_EQ(d.aceptados, 0);
  EXPECT_FALSE(d.isVisible());
}

TEST_F(JddwTest, Snapshot) {
  Dialogo d(nullptr, recurso());
  d.SETUP(7, Array{Value("Uno")});
  EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath("JDDW")));
  d.close();
}

}  // namespace
