/*
 * Plays the user on the modal warning dialog and checks what its caller gets back. A hook
 * registered for the next modal widget receives the dialog, clicks or types on it, and the blocked
 * ADVIERTE call then returns an array with the two answers. The other tests build the dialog
 * directly, without a modal loop, to check its text box, fonts, colours, tab order and picture.
 * The presenter has to be installed before the dialog is asked for, which the fixture does around
 * each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "core/Mensajes.h"
#include "core/windows/CorePresenter.h"
#include "core/windows/VADVIERTE.h"
#include "platform/gui/Colours.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"

namespace {

// Three lines joined by CR LF; the block count in the scrolling test depends on that number.
const std::string kTexto =
    "Ha activado la renumeración automática de asientos.\r\n"
    "Los números de los asientos ya grabados pueden cambiar.\r\n"
    "¿ Desea cancelar la operación ?";

class VAdvierteTest : public ::testing::Test {
 protected:
  VAdvierteTest() { ui::install(&presenter); }
  ~VAdvierteTest() override { ui::uninstall(&presenter); }

  // Runs ADVIERTE while act plays the user on the dialog it opens.
  Array advierte(std::function<void(VADVIERTE*)> act) {
    // The hook has to be in place before ADVIERTE is called, because that call blocks in the
    // dialog's own event loop until something ends it.
    gui::testing::onNextModal([act = std::move(act)](QWidget* w) {
      auto* d = dynamic_cast<VADVIERTE*>(w);
      if (!d) {
        ADD_FAILURE() << "not the warning dialog";
        w->close();
        return;
      }
      act(d);
      if (d->isVisible()) d->done(QDialog::Rejected);  // never hang the test
    });
    return ADVIERTE(nullptr, kTexto);
  }

  CorePresenter presenter;
};

// Each case leaves by one route. Only the "Continuar" button gives cancelled = false; the close
// box, Escape and Return on the default button all count as a cancellation.
TEST_F(VAdvierteTest, TheFourWaysOut) {
  struct Case {
    const char* name;
    bool tick;
    std::function<void(VADVIERTE*)> leave;
    bool cancelled;
  };
  const Case cases[] = {
      {"continuar, box clear", false, [](VADVIERTE* d) { QTest::mouseClick(d->OCCSEGUIR, Qt::LeftButton); }, false},
      {"continuar, box ticked", true, [](VADVIERTE* d) { QTest::mouseClick(d->OCCSEGUIR, Qt::LeftButton); }, false},
      {"si cancelar, box ticked", true, [](VADVIERTE* d) { QTest::mouseClick(d->OCCCANCELAR, Qt::LeftButton); }, true},
      {"si cancelar, box clear", false, [](VADVIERTE* d) { QTest::mouseClick(d->OCCCANCELAR, Qt::LeftButton); }, true},
      {"close box, ticked", true, [](VADVIERTE* d) { d->close(); }, true},
      {"close box, clear", false, [](VADVIERTE* d) { d->close(); }, true},
      {"return key", false, [](VADVIERTE* d) { QTest::keyClick(d->OCCCANCELAR, Qt::Key_Return); }, true},
      {"return in the text, then continuar", true,
       [](VADVIERTE* d) {
         QTest::keyClick(d->ODCTEXTO, Qt::Key_Return);  // the text keeps it: the dialog stays
         EXPECT_TRUE(d->isVisible());
         QTest::mouseClick(d->OCCSEGUIR, Qt::LeftButton);
       },
       false},
      {"escape key", true, [](VADVIERTE* d) { QTest::keyClick(d, Qt::Key_Escape); }, true},
  };
  for (const auto& c : cases) {
    // The lambda runs while advierte is still on the stack, so it may capture the loop's case by
    // reference.
    const Array a = advierte([&](VADVIERTE* d) {
      EXPECT_TRUE(d->CANCELADO);  // true from the start
      EXPECT_FALSE(d->ODCNOMOSTRAR->isChecked());
      if (c.tick) QTest::mouseClick(d->ODCNOMOSTRAR, Qt::LeftButton);
      c.leave(d);
    });
    // Array positions count from 1: the first element is the cancellation, the second the tick.
    // The size is asserted first because both are read below.
    ASSERT_EQ(a.size(), 2u) << c.name;
    EXPECT_EQ(a.at(1).asLogic(), c.cancelled) << c.name;
    // The tick comes back as the user left it, also when the operation was cancelled.
    EXPECT_EQ(a.at(2).asLogic(), c.tick) << c.name;
  }
}

TEST_F(VAdvierteTest, TheTextShowsItsLinesScrollsAndCannotBeChanged) {
  VADVIERTE d(nullptr);
  std::string longText = kTexto;
  for (int i = 0; i < 20; ++i) longText += "\r\nLínea " + std::to_string(i);
  d.ODCTEXTO->setPlainText(gui::qtext(longText));
  d.show();
  QApplication::processEvents();
  // 3 lines of kTexto plus the 20 added make 23, so each CR LF counts as one line break and not
  // two.
  EXPECT_EQ(d.ODCTEXTO->document()->blockCount(), 23);
  // The scroll range is above 0 only when the text is higher than the box, which is known once the
  // shown window has been laid out; hence show and processEvents first.
  EXPECT_GT(d.ODCTEXTO->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(d.ODCTEXTO->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  d.ODCTEXTO->setFocus();
  QTest::keyClicks(d.ODCTEXTO, "xyz");
  // toPlainText separates lines with a bare line feed, so this also needs gui::qtext to have
  // dropped the carriage returns.
  EXPECT_EQ(d.ODCTEXTO->toPlainText().toStdString(), gui::qtext(longText).toStdString());
}

TEST_F(VAdvierteTest, BuiltFromItsTableWithItsFontsAndColours) {
  VADVIERTE d(nullptr);
  EXPECT_EQ(d.windowTitle(), "Advertencia");
  EXPECT_EQ(d.OCCCANCELAR->text(), "&Si, cancelar");
  EXPECT_EQ(d.OCCSEGUIR->text(), "&Continuar");
  EXPECT_EQ(d.ODCNOMOSTRAR->text(), "No volver a mostrar esta advertencia");
  EXPECT_TRUE(d.OCCCANCELAR->isDefault());
  EXPECT_TRUE(d.ODCTEXTO->isReadOnly());
  for (QWidget* w : std::initializer_list<QWidget*>{d.ODCTEXTO, d.ODCNOMOSTRAR, d.OCCCANCELAR})
    EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
  EXPECT_FALSE(d.OCCSEGUIR->font().bold());
  EXPECT_EQ(d.palette().color(QPalette::Window), gui::standardColour(gui::StandardColour::Red));
  EXPECT_EQ(d.ODCNOMOSTRAR->palette().color(QPalette::WindowText), gui::standardColour(7));
  EXPECT_EQ(d.ODCTEXTO->palette().color(QPalette::Base), gui::standardColour(7));
  EXPECT_EQ(d.ODCTEXTO->palette().color(QPalette::Text), gui::standardColour(1));

  // Tab order by id: the cancel button, the box, the text, "Continuar".
  d.show();
  // The fourth step comes back to the starting button, which shows that no other control takes
  // part in the Tab chain.
  const QStringList seen = gui::testing::tabWalk(d.OCCCANCELAR, 4);
  EXPECT_EQ(seen, QStringList({"NOMOSTRAR", "TEXTO", "SEGUIR", "CANCELAR"}));
}

TEST_F(VAdvierteTest, Snapshot) {
  VADVIERTE d(nullptr);
  d.ODCTEXTO->setPlainText(gui::qtext(kTexto));
  EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath("vAdvierte")));
}

}  // namespace
