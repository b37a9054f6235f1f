/*
 * These tests drive the progress window through its free functions, with a ScriptedUi recording
 * what would be shown. MENSESPERA opens the window and disables its owner, the calls in between
 * change its total, position or texts, and FINMENSESPERA closes it and enables the owner again.
 * The open window hangs from the global GMENSESPERA, so at most one exists and calls made with
 * none open do nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/MensEspera.h"
#include "platform/ui/testing/ScriptedUi.h"

using ::testing::ElementsAre;

namespace {

// Logs the calls in order, so a test can tell an owner that was disabled and enabled again from
// one that was never touched.
struct OwnerEspera : ui::Window {
  void DISABLE() override { log.push_back("disable"); enabled = false; }
  void ENABLE() override { log.push_back("enable"); enabled = true; }
  bool enabled = true;
  std::vector<std::string> log;
};

class MensEsperaTest : public ::testing::Test {
 protected:
  // A destructor body runs before the members are destroyed, so the globals are reset while ui
  // still exists.
  ~MensEsperaTest() override { resetCoreGlobals(); }
  ui::ScriptedUi ui;
};

TEST_F(MensEsperaTest, OpensDisablesTheOwnerAndPaintsBeforeTheJob) {
  OwnerEspera owner;
  MENSESPERA(&owner, "Leyendo", true, 0);
  EXPECT_TRUE(ui.progress().open);
  EXPECT_FALSE(owner.enabled);
  EXPECT_EQ(ui.pendingEventPasses(), 1u);
  EXPECT_THAT(ui.progressLog(), ElementsAre("abre", "texto Leyendo", "cancelar visible", "sin barra"));
  FINMENSESPERA();
  EXPECT_TRUE(owner.enabled);
  EXPECT_EQ(GMENSESPERA, nullptr);
}

TEST_F(MensEsperaTest, ANewWindowClosesTheOldOneFirst) {
  OwnerEspera first, second;
  MENSESPERA(&first, "Uno", false, 10);
  MENSESPERA(&second, "Dos", false, 10);
  EXPECT_THAT(first.log, ElementsAre("disable", "enable"));
  EXPECT_THAT(second.log, ElementsAre("disable"));
  EXPECT_EQ(ui.progress().owner, &second);
  FINMENSESPERA();
  FINMENSESPERA();  // nothing open: nothing happens
  EXPECT_THAT(second.log, ElementsAre("disable", "enable"));
}

TEST_F(MensEsperaTest, PercentagesFollowTheTotal) {
  MENSESPERA(nullptr, "Asientos", false, 0);
  EXPECT_FALSE(ui.progress().barVisible);
  MENSESPERATOTAL(250);
  EXPECT_TRUE(ui.progress().barVisible);
  EXPECT_EQ(ui.progress().percent, 0);
  std::vector<int> shown;
  // Percentages round to the nearest whole: of 250, 1 is 0.4 and shows 0, 2 is 0.8 and shows 1, 4
  // is 1.6 and shows 2. Position 400 passes the total and is held at 100.
  for (int pos : {1, 2, 4, 250, 400}) {
    MENSESPERAPOSICION(pos);
    shown.push_back(ui.progress().percent);
  }
  EXPECT_THAT(shown, ElementsAre(0, 1, 2, 100, 100));

  MENSESPERATOTAL(200);
  MENSESPERAPOSICION(150);
  // 100 of 200 would be 50, but the bar does not go back from the 75 already shown.
  MENSESPERAPOSICION(100);
  EXPECT_EQ(ui.progress().percent, 75);

  MENSESPERAPOSICION(160);  // 80%
  // A new total starts again from 0. Without that, 1 of 50, which is 2%, would stay hidden behind
  // the earlier 80.
  MENSESPERATOTAL(50);
  EXPECT_EQ(ui.progress().percent, 0);
  MENSESPERAPOSICION(1);
  EXPECT_EQ(ui.progress().percent, 2);

  // A negative total keeps the bar visible but no position moves it, not even -7 of -7. Only the
  // zero total below hides the bar.
  MENSESPERATOTAL(-7);
  MENSESPERAPOSICION(-7);
  MENSESPERAPOSICION(100);
  EXPECT_TRUE(ui.progress().barVisible);
  EXPECT_EQ(ui.progress().percent, 0);

  MENSESPERATOTAL(0);
  EXPECT_FALSE(ui.progress().barVisible);
}

TEST_F(MensEsperaTest, TextsReachTheirLines) {
  MENSESPERAPRINCIPAL("nada abierto");  // no window: nothing
  MENSESPERA(nullptr, "Fase 1", false, 0);
  MENSESPERATEXTO("Fase 2");
  MENSESPERAPRINCIPAL("Empresa 5");
  EXPECT_EQ(ui.progress().text, "Fase 2");
  EXPECT_EQ(ui.progress().main, "Empresa 5");
  CAMBIOMENSESPERA("Fase 3", true, 30);
  EXPECT_TRUE(ui.progress().cancelVisible);
  EXPECT_EQ(ui.progress().total, 30);
}

TEST_F(MensEsperaTest, CancelIsAskedAndStaysUntilTheWindowCloses) {
  MENSESPERA(nullptr, "Largo", true, 100);
  EXPECT_FALSE(MENSESPERACANCELADO());
  ui.clickCancel();
  ui.answerNo(ui::kInterruptQuestion);
  EXPECT_FALSE(MENSESPERACANCELADO());
  ui.clickCancel();
  ui.answerYes(ui::kInterruptQuestion);
  EXPECT_TRUE(MENSESPERACANCELADO());
  // The accepted cancel is remembered: this second call gets the same answer with no new click or
  // reply scripted.
  EXPECT_TRUE(MENSESPERACANCELADO());
  EXPECT_TRUE(ui.progress().open);  // the job closes it
  MENSESPERA(nullptr, "Otro", true, 100);
  EXPECT_FALSE(MENSESPERACANCELADO());  // a new window starts clear
  FINMENSESPERA();
  EXPECT_FALSE(MENSESPERACANCELADO());
}

}  // namespace
