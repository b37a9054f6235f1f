/*
 * Builds dialogs from resource tables in memory and checks the resulting Qt widgets: place, text,
 * flags, stacking, tab order and what the keys do. Most tests share one sample table, built either
 * by the fixture, with an operation that counts presses, or locally when a test needs a fresh
 * dialog. The built object then finds controls by name or id, and simulated clicks and keys drive
 * them. Focus tests show and activate the dialog first, because Qt reports a focus widget only in
 * an active window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>

#include "platform/gui/DialogResource.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"

namespace {

using gui::ControlKind;

// Declared out of id order on purpose: the tab order follows the ids.
gui::DialogResource sample() {
  // Each row gives id, kind, name, text, then x, y, width and height in dialog units, and flags.
  // The units become pixels only through the built dialog's units().
  return {"vMuestra", "Muestra", "MS Shell Dlg", 8, 200, 110,
          {
              {104, ControlKind::PushButton, "ACEPTAR", "&Aceptar", 140, 90, 50, 14, gui::DefaultButton},
              {101, ControlKind::Edit, "NOMBRE", "Ana", 60, 10, 120, 12, gui::NoSetting},
              {100, ControlKind::FixedText, "ETIQUETA", "Nombre :", 10, 10, 45, 12, gui::AlignRight},
              {102, ControlKind::Edit, "CUENTA", "430", 60, 26, 60, 12, gui::NoSetting},
              {103, ControlKind::Edit, "NOTAS", "uno\r\ndos", 10, 44, 180, 40,
               gui::MultiLine | gui::ReadOnly | gui::VerticalScroll},
              {105, ControlKind::CheckBox, "OCULTO", "Oculto", 10, 90, 60, 12, gui::Hidden},
          }};
}

class DialogResourceTest : public ::testing::Test {
 protected:
  QDialog dialog;
  int accepted = 0;
  // Members initialise in declaration order, so the dialog and the counter must stay above this
  // one: the build fills the dialog, and the operation captures this to raise the counter.
  gui::BuiltDialog built = gui::buildDialog(&dialog, sample(), {{"ACEPTAR", [this] { accepted++; }}});
};

TEST_F(DialogResourceTest, BuildsEveryControlWhereTheTableSays) {
  EXPECT_EQ(dialog.windowTitle(), "Muestra");
  EXPECT_EQ(dialog.size(), QSize(built.units().x(200), built.units().y(110)));
  auto* notes = built.get<QPlainTextEdit>("NOTAS");
  ASSERT_NE(notes, nullptr);
  // The table's CR LF pair must reach the edit as a single line break.
  EXPECT_EQ(notes->toPlainText(), "uno\ndos");
  EXPECT_TRUE(notes->isReadOnly());
  EXPECT_EQ(built.byId(101), built.byName("NOMBRE"));
  EXPECT_EQ(built.byId(101)->geometry(), built.units().rect(60, 10, 120, 12));
  EXPECT_TRUE(built.get<QPushButton>("ACEPTAR")->isDefault());
  EXPECT_TRUE(built.get<QLabel>("ETIQUETA")->alignment() & Qt::AlignRight);
  // The dialog has not been shown, so isVisible() would be false for every control; isHidden()
  // singles out the one hidden on its own account.
  EXPECT_TRUE(built.get<QCheckBox>("OCULTO")->isHidden());
  EXPECT_EQ(built.byName("NADA"), nullptr);
}

TEST_F(DialogResourceTest, PushButtonsRunTheOperationOfTheirName) {
  dialog.show();
  QTest::mouseClick(built.get<QPushButton>("ACEPTAR"), Qt::LeftButton);
  EXPECT_EQ(accepted, 1);
  QTest::keyClick(built.get<QPushButton>("ACEPTAR"), Qt::Key_Space);
  EXPECT_EQ(accepted, 2);
}

TEST_F(DialogResourceTest, TabOrderFollowsTheIds) {
  dialog.show();
  // From id 101 the four steps reach 102, 103 and 104, then wrap to 101. The label 100 and the
  // hidden check box 105 are passed over.
  const QStringList seen = gui::testing::tabWalk(built.byName("NOMBRE"), 4);
  EXPECT_EQ(seen, QStringList({"CUENTA", "NOTAS", "ACEPTAR", "NOMBRE"}));
}

TEST_F(DialogResourceTest, ClassicKeysWalkTheSingleLineEdits) {
  gui::useClassicKeys(&dialog);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  auto* name = built.byName("NOMBRE");
  name->setFocus();
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), built.byName("CUENTA"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), name);
  QTest::keyClick(name, Qt::Key_Down);
  // Down has put the focus back on CUENTA, so keypad Enter starts there and goes on to the
  // multi-line NOTAS.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(QApplication::focusWidget(), built.byName("NOTAS"));
  EXPECT_EQ(accepted, 0);  // Return moved the focus instead of pressing the default button
}

// The focus frame is drawn only while the window knows the focus came from
// the keyboard: a move by Enter or an arrow was shown as if made by the mouse.
TEST(ClassicKeys, AMoveShowsTheFocusFrame) {
  struct Case {
    const char* from;
    Qt::Key key;
    const char* to;
  };
  // With NOTAS out of the walk, Enter on CUENTA goes straight to ACEPTAR, and Return on ACEPTAR
  // wraps round to NOMBRE.
  for (const Case& c : {Case{"NOMBRE", Qt::Key_Return, "CUENTA"}, Case{"NOMBRE", Qt::Key_Down, "CUENTA"},
                        Case{"CUENTA", Qt::Key_Up, "NOMBRE"}, Case{"CUENTA", Qt::Key_Enter, "ACEPTAR"},
                        Case{"ACEPTAR", Qt::Key_Return, "NOMBRE"}}) {
    QDialog dialog;
    const gui::BuiltDialog built = gui::buildDialog(&dialog, sample());
    // Only edits and buttons: the read-only notes take no part in the walk.
    built.byName("NOTAS")->setFocusPolicy(Qt::NoFocus);
    gui::useClassicKeys(&dialog, true);
    gui::testing::showActive(&dialog);
    // A mouse reason keeps the setup from counting as a keyboard move, so the state checked below
    // has to come from the key click.
    built.byName(c.from)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(built.byName(c.from), c.key);
    QWidget* now = QApplication::focusWidget();
    // Fatal rather than EXPECT, since initFrom() below needs a widget and focusWidget() can be
    // null.
    ASSERT_EQ(now, built.byName(c.to)) << c.from << " " << c.key;
    QStyleOption option;
    // initFrom() copies the widget's focus and its window's keyboard-focus mark into the state
    // flags, which are what a style reads when it decides on the frame.
    option.initFrom(now);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus) << c.to;
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange) << c.from << " " << c.key;
  }
}

// The counterpart of the classic walk: the same key on the same edit reaches the dialog's default
// button and runs its operation once.
TEST_F(DialogResourceTest, WithoutClassicKeysReturnPressesTheDefaultButton) {
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  built.byName("NOMBRE")->setFocus();
  QTest::keyClick(built.byName("NOMBRE"), Qt::Key_Return);
  EXPECT_EQ(accepted, 1);
}

// Widgets stack by id, so a frame made after the controls it surrounds
// lay over them and took their clicks: frames go under every control, the
// larger of two nested frames lower, and a control put in another's place
// keeps that place in the stack.
TEST(DialogResource, FramesLieUnderTheControlsTheySurroundWhateverTheirIds) {
  QDialog d;
  auto built = gui::buildDialog(
      &d, {"vMarcos", "Marcos", "MS Shell Dlg", 8, 200, 100,
           {
               {100, ControlKind::CheckBox, "UNO", "Uno", 20, 20, 60, 12, gui::NoSetting},
               {101, ControlKind::PushButton, "DOS", "Dos", 20, 40, 60, 14, gui::NoSetting},
               {102, ControlKind::FixedText, "RECUADRO", "", 100, 20, 80, 30, gui::StaticEdge},
               {103, ControlKind::FixedText, "MUESTRA", "Muestra", 105, 25, 70, 20, gui::NoSetting},
               {104, ControlKind::GroupBox, "DENTRO", "Dentro", 15, 30, 70, 30, gui::NoSetting},
               {105, ControlKind::GroupBox, "FUERA", "Fuera", 5, 5, 190, 90, gui::NoSetting},
               {106, ControlKind::Custom, "LISTA", "", 20, 65, 60, 20, gui::NoSetting},
           }});
  // The new edit answers to the name LISTA from here on, both in the stack listing and in
  // byName().
  built.replace(106, new QLineEdit(&d));
  // Qt keeps child widgets in stacking order, lowest first, so the list of children reads as the
  // stack from bottom to top.
  const auto stack = [&d] {
    QStringList names;
    for (QObject* o : d.children())
      if (auto* w = qobject_cast<QWidget*>(o)) names << w->objectName();
    return names;
  };
  // FUERA, 190 by 90, comes first although its id 105 is the highest of the frames. RECUADRO, an
  // edged text with no caption, counts as a frame too, while the captioned MUESTRA stays among the
  // controls, which follow in id order.
  EXPECT_EQ(stack(), (QStringList{"FUERA", "RECUADRO", "DENTRO", "UNO", "DOS", "MUESTRA", "LISTA"}));
  d.show();
  for (const char* name : {"UNO", "DOS", "MUESTRA", "LISTA"}) {
    QWidget* w = built.byName(name);
    // childAt() takes dialog coordinates, as geometry() gives them, and returns the topmost
    // visible child, so the dialog must be shown first. A frame lying above would be the hit
    // instead; a part inside the control is accepted.
    QWidget* hit = d.childAt(w->geometry().center());
    EXPECT_TRUE(hit == w || w->isAncestorOf(hit)) << name;
  }
}

TEST(WidgetControl, SelectsTheWholeTextOfAnEdit) {
  QLineEdit edit("430000");
  gui::WidgetControl c(&edit);
  EXPECT_TRUE(c.isSingleLineEdit());
  // An end of -1 means the end of the text. Otherwise the end is exclusive: 2 to 4 takes the
  // characters at 2 and 3, the "00" after "43".
  c.SETSELECTION(0, -1);
  EXPECT_EQ(edit.selectedText(), "430000");
  c.SETSELECTION(2, 4);
  EXPECT_EQ(edit.selectedText(), "00");
  QPushButton button("x");
  EXPECT_FALSE(gui::WidgetControl(&button).isSingleLineEdit());
}

TEST(Snapshot, WritesAPngUnderTheBuildFolder) {
  QDialog dialog;
  gui::buildDialog(&dialog, sample());
  const std::string path = gui::snapshotPath("sample-dialog");
  // The dialog is rendered without ever being shown, and the image must have exactly its size.
  ASSERT_TRUE(gui::renderToPng(&dialog, path));
  QImage image(QString::fromStdString(path));
  EXPECT_EQ(image.size(), dialog.size());
  EXPECT_NE(path.find(VRK_BINARY_DIR), std::string::npos);
}

}  // namespace

// A misspelt operation would leave its button doing nothing: refused.
TEST(DialogResource, RefusesAnOperationNamingNoControl) {
  QDialog dialog;
  // One extra R is enough: the name matches no control of the sample, and the build throws instead
  // of dropping the entry.
  EXPECT_THROW(gui::buildDialog(&dialog, sample(), {{"ACEPTARR", [] {}}}), std::invalid_argument);
}

// The table is plain data of platform/ui: a form declared without Qt builds.
TEST(DialogResource, TableDeclaredWithoutQt) {
  // Title and font are left at their defaults; only the name, the size and one control are set
  // before the build.
  ui::DialogResource r;
  r.name = "vSinQt";
  r.width = 100;
  r.height = 40;
  r.controls = {{100, ui::ControlKind::PushButton, "OK", "Vale", 10, 10, 40, 14, ui::DefaultButton}};
  QDialog dialog;
  const gui::BuiltDialog built = gui::buildDialog(&dialog, r, {{"OK", [] {}}});
  ASSERT_NE(built.get<QPushButton>("OK"), nullptr);
  EXPECT_TRUE(built.get<QPushButton>("OK")->isDefault());
}
