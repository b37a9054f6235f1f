/*
 * Drives the font dialog offscreen through its controls and keys. SETUP takes a stock font number
 * and the bold, italic and underline flags, and accepting returns the same four values in the
 * global GRESPUESTA. The family list, the size list and the step buttons all act on one number,
 * NFUENTE. SHOW blocks, so the modal cases register their SyncModal first and read the answer
 * afterwards.
 */
#include "printing/windows/VFonts.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "core/Globals.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"

namespace {

using gui::testing::SyncModal;

TEST(VFonts, OpensOnTheStockFontAndStepsThroughFamilyAndSize) {
  VFONTS d(nullptr);
  d.SETUP(Array{2, true, false, false});
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Elección de tipo de letra"));
  EXPECT_EQ(d.CBTIPO()->currentText(), QStringLiteral("Courier"));
  EXPECT_EQ(d.CBPUNTOS()->currentText(), QStringLiteral("12"));
  EXPECT_EQ(d.CBPUNTOS()->count(), 3);
  EXPECT_TRUE(d.FONEGRITA()->isChecked());
  // Courier has three sizes, numbers 0 to 2, so stepping up from 2 stays there instead of entering
  // the next family.
  QTest::mouseClick(qobject_cast<QPushButton*>(d.control("MASFONT")), Qt::LeftButton);
  EXPECT_EQ(d.NFUENTE(), 2);
  d.CBTIPO()->setCurrentIndex(1);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand.
  emit d.CBTIPO()->activated(1);
  EXPECT_EQ(d.NFUENTE(), 5);
  EXPECT_EQ(d.CBPUNTOS()->count(), 6);
  QTest::mouseClick(qobject_cast<QPushButton*>(d.control("MENOSFONT")), Qt::LeftButton);
  EXPECT_EQ(d.NFUENTE(), 4);
  EXPECT_EQ(d.CBPUNTOS()->currentText(), QStringLiteral("10"));
  // The sample is drawn in the stock font with the boxes' styles.
  EXPECT_TRUE(d.BUSCARFONT()->font().bold());
  QTest::keyClick(d.FOSUBRAYADO(), Qt::Key_Space);
  EXPECT_TRUE(d.BUSCARFONT()->font().underline());
}

TEST(VFonts, EnterAcceptsIntoTheAnswerAndEscapeLeavesItEmpty) {
  {
    SyncModal modal({[](QDialog* w) {
      auto* d = static_cast<VFONTS*>(w);
      d->PONFONT(10);
      QTest::keyClick(d->FOCURSIVA(), Qt::Key_Space);
      gui::testing::sendKey(d->CBTIPO(), Qt::Key_Return);
    }});
    VFONTS d(nullptr);
    d.SETUP(Array{0, false, false, true});
    d.SHOW();
    ASSERT_EQ(GRESPUESTA.size(), 4u);
    EXPECT_EQ(GRESPUESTA.at(1).toNumber(), 10);
    EXPECT_FALSE(GRESPUESTA.at(2).toLogic());
    EXPECT_TRUE(GRESPUESTA.at(3).toLogic());
    EXPECT_TRUE(GRESPUESTA.at(4).toLogic());
  }
  {
    SyncModal modal({[](QDialog* w) { gui::testing::sendKey(static_cast<VFONTS*>(w)->CBTIPO(), Qt::Key_Escape); }});
    VFONTS d(nullptr);
    d.SETUP(Array{3, false, false, false});
    d.SHOW();
    // The accepted case above left four values, so an empty answer shows that cancelling clears
    // the old one.
    EXPECT_TRUE(GRESPUESTA.empty());
  }
}

TEST(VFonts, TabWalksTheCombosAndBoxes) {
  VFONTS d(nullptr);
  d.SETUP(Array{5, false, false, false});
  gui::testing::showActive(&d);
  const QStringList vistos = gui::testing::tabWalk(d.CBTIPO(), 7);
  for (const char* nombre : {"CBPUNTOS", "FONEGRITA", "FOCURSIVA", "FOSUBRAYADO", "CBTIPO"})
    EXPECT_TRUE(vistos.contains(QString::fromLatin1(nombre))) << nombre << " " << vistos.join(',').toStdString();
  // The sample only displays the font and must not be a tab stop.
  EXPECT_FALSE(vistos.contains(QStringLiteral("BUSCARFONT")));
}

TEST(VFonts, Snapshot) {
  VFONTS d(nullptr);
  d.SETUP(Array{11, true, false, false});
  EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath("vfonts")));
}

}  // namespace
