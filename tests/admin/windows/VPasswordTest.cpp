// The password dialogs on screen: masked and upper-cased typing, Enter, Tab
// and Shift+Tab accepting in the last edit, Esc, the fourth failure and the
// change stored in "Pargen".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "admin/windows/VPassword.h"
#include "core/Globals.h"
#include "core/ParGen.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/ParametrosPrueba.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using ::testing::ElementsAre;

// GRESPUESTA counts from 1 and its first element is 1 after an accepted password. The size is
// checked first, so an empty answer counts as not accepted.
bool aceptado() { return GRESPUESTA.size() >= 1 && GRESPUESTA.at(1).toNumber() == 1; }

TEST(VPasswordTest, TypedLettersAreMaskedAndUpperCasedAndTheStoredLowerCaseOneMatches) {
  ui::ScriptedUi ui;
  VPASSWORD d(nullptr);
  // The stored password is in lower case while the edit turns what is typed into capitals, so the
  // match has to ignore case.
  d.SETUP1("clave");
  gui::testing::showActive(&d);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Entrada en la aplicación"));
  EXPECT_EQ(d.PASSWORD()->echoMode(), QLineEdit::Password);
  // SETUP1 leaves a single 0 as the answer. A dialog that closes in any way but acceptance
  // therefore reads as refused.
  EXPECT_EQ(GRESPUESTA.size(), 1u);
  EXPECT_EQ(GRESPUESTA.at(1).toNumber(), 0);
  QTest::keyClicks(d.PASSWORD(), "clave");
  EXPECT_EQ(d.PASSWORD()->text(), QStringLiteral("CLAVE"));
  EXPECT_EQ(d.PASSWORD()->displayText().contains(QLatin1String("CLAVE")), false);
  QTest::keyClick(d.PASSWORD(), Qt::Key_Return);
  EXPECT_TRUE(aceptado());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(ui.count(ui::MessageKind::Error), 0u);
}

TEST(VPasswordTest, TabAndShiftTabInTheLastEditAcceptAsEnterDoes) {
  for (const auto& [tecla, mod] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
    ui::ScriptedUi ui;
    VPASSWORD d(nullptr);
    // SETUP1 puts the answer back to 0 in each pass, so the 1 left by Tab cannot make the
    // Shift+Tab pass succeed.
    d.SETUP1("A1");
    gui::testing::showActive(&d);
    QTest::keyClicks(d.PASSWORD(), "a1");
    QTest::keyClick(d.PASSWORD(), tecla, mod);
    EXPECT_TRUE(aceptado());
    EXPECT_FALSE(d.isVisible());
  }
  ui::ScriptedUi ui;
  VCAMBIAPASSWORD c(nullptr);
  c.SETUP1("");
  gui::testing::showActive(&c);
  // The stored password is empty and one blank is typed: blanks at the end do not count in the
  // comparison.
  QTest::keyClicks(c.ANTIGUA(), " ");
  // In an edit that is not the last, Tab just moves on to the next one.
  QTest::keyClick(c.ANTIGUA(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c.NUEVA());
  QTest::keyClicks(c.NUEVA(), "nueva");
  QTest::keyClick(c.NUEVA(), Qt::Key_Return);
  // Two blanks more than in the new password, and still taken as equal.
  QTest::keyClicks(c.REPITE(), "nueva  ");
  QTest::keyClick(c.REPITE(), Qt::Key_Backtab, Qt::ShiftModifier);
  // An accepted change adds a second element, the new password in capitals.
  ASSERT_EQ(GRESPUESTA.size(), 2u);
  EXPECT_EQ(GRESPUESTA.at(2).toText(), "NUEVA");
}

TEST(VPasswordTest, EscCancelsAndLeavesTheAnswerAtZero) {
  ui::ScriptedUi ui;
  VPASSWORD d(nullptr);
  d.SETUP1("X");
  gui::testing::showActive(&d);
  QTest::keyClick(d.PASSWORD(), Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(aceptado());
  // Tells leaving with Esc apart from being put out by the fourth failure.
  EXPECT_FALSE(d.TERMINADA());
}

TEST(VPasswordTest, TheFourthWrongPasswordEndsTheDialogAfterItsBox) {
  ui::ScriptedUi ui;
  VPASSWORD d(nullptr);
  d.SETUP1("BUENA");
  gui::testing::showActive(&d);
  for (int i = 1; i <= 4; ++i) {
    QTest::keyClicks(d.PASSWORD(), "mala");
    QTest::keyClick(d.PASSWORD(), Qt::Key_Return);
    // After the first three failures the dialog stays open with the wrong text selected. The test
    // then clears it, so each attempt starts from an empty edit.
    if (i < 4) {
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.PASSWORD()->selectedText(), d.PASSWORD()->text());
      d.PASSWORD()->clear();
    }
  }
  // The fourth failure shows its box too before the dialog closes.
  EXPECT_EQ(ui.count(ui::MessageKind::Error), 4u);
  EXPECT_TRUE(d.TERMINADA());
  EXPECT_FALSE(d.isVisible());
  // The result code lets the caller tell this ending from a plain cancel.
  EXPECT_EQ(d.result(), VPASSWORD::kTerminada);
  EXPECT_FALSE(aceptado());
}

TEST(VPasswordTest, AnAcceptedChangeIsStoredInPargen) {
  // The order matters: the table is written with its password first and GPARGEN reads it
  // afterwards, so the dialog compares against "vieja".
  testsupport::ProductoPrueba producto;
  testsupport::escribeRegistros(producto.comun() + "Pargen.dbf", {{"PASS", "vieja", false}});
  GPARGEN = std::make_unique<RPARGEN>();
  GPARGEN->LEER();
  ui::ScriptedUi ui;
  // Runs inside CAMBIAPASSWORD, which creates the dialog itself; the pointer passed in is the way
  // to reach its edits.
  gui::testing::SyncModal modal({[](QDialog* w) {
    auto* c = static_cast<VCAMBIAPASSWORD*>(w);
    QTest::keyClicks(c->ANTIGUA(), "vieja");
    QTest::keyClick(c->ANTIGUA(), Qt::Key_Return);
    QTest::keyClicks(c->NUEVA(), "otra");
    QTest::keyClick(c->NUEVA(), Qt::Key_Return);
    QTest::keyClicks(c->REPITE(), "otra");
    QTest::keyClick(c->REPITE(), Qt::Key_Return);
  }});
  EXPECT_TRUE(CAMBIAPASSWORD(nullptr));
  // The new password has to be both in memory and in the table, in capitals in both.
  EXPECT_EQ(GPARGEN->PASS(), "OTRA");
  std::string guardada;
  for (const auto& r : testsupport::leeRegistros(producto.comun() + "Pargen.dbf"))
    if (r.etiqueta == "PASS") guardada = r.texto;
  EXPECT_EQ(guardada, "OTRA");
}

TEST(VPasswordTest, SnapshotsOfBothDialogs) {
  ui::ScriptedUi ui;
  VPASSWORD d(nullptr);
  d.SETUP1("X");
  gui::testing::showActive(&d);
  // Left typed but not accepted, so the picture shows the masked text.
  QTest::keyClicks(d.PASSWORD(), "secreto");
  EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath("vpassword")));
  VCAMBIAPASSWORD c(nullptr);
  c.SETUP1("X");
  gui::testing::showActive(&c);
  QTest::keyClicks(c.ANTIGUA(), "x");
  QTest::keyClicks(c.NUEVA(), "nueva");
  EXPECT_TRUE(gui::renderToPng(&c, gui::snapshotPath("vcambiapassword")));
}

}  // namespace
