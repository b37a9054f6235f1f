/*
 * Checks the small calculations behind windows and progress bars, then the scripted presenter that
 * answers dialogs in place of a user. A test queues answers on a ScriptedUi, calls code that asks
 * through ui::presenter(), and reads back what was shown. Answers are taken in order and must fit
 * the kind of dialog and any question text given with them. Destroying a ScriptedUi brings back
 * the presenter installed before it and reports answers left over, so its scope matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/ui/ProgressWindow.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;

namespace {

TEST(KeepWithin, MovesAWindowOntoTheAreaWithoutResizingIt) {
  const ui::Rect area{0, 0, 800, 600};
  struct Case {
    ui::Rect r, want;
  };
  const Case cases[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200}},  // inside: untouched
      {{-87, 50, 781, 120}, {0, 50, 781, 120}},      // centred over a narrower owner at the left border
      {{600, 500, 300, 200}, {500, 400, 300, 200}},  // past the right and bottom borders
      {{-10, -20, 300, 200}, {0, 0, 300, 200}},
      {{500, 300, 300, 300}, {500, 300, 300, 300}},  // touching both borders
      {{200, 100, 900, 700}, {0, 0, 900, 700}},      // larger than the area: its top-left corner shows
  };
  for (const Case& c : cases) {
    const ui::Rect got = ui::keepWithin(c.r, area);
    EXPECT_EQ(got, c.want) << c.r.left << "," << c.r.top << " -> " << got.left << "," << got.top;
  }
  // An area away from the origin (a panel at the top, a second screen).
  EXPECT_EQ(ui::keepWithin({1000, 0, 300, 200}, {800, 30, 1024, 738}), (ui::Rect{1000, 30, 300, 200}));
  // The area ends at 800 + 1024 = 1824 and 30 + 738 = 768, so the window moves to 1824 - 300 =
  // 1524 and 768 - 200 = 568.
  EXPECT_EQ(ui::keepWithin({1700, 700, 300, 200}, {800, 30, 1024, 738}), (ui::Rect{1524, 568, 300, 200}));
  EXPECT_EQ(ui::keepWithin({-87, 50, 781, 120}, {}), (ui::Rect{-87, 50, 781, 120})) << "no area known";
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFlagsOverflow) {
  // A result of -1 stands for overflow and for a zero divisor as well as for a true quotient of
  // -1, so a caller can't tell them apart from the result alone. INT_MAX * 100 / 200 ends in a
  // half and rounds up to INT_MAX / 2 + 1.
  struct Case { std::int32_t a, b, c, want; };
  const Case cases[] = {
      {2, 100, 250, 1},      // 0.8
      {1, 100, 250, 0},      // 0.4
      {4, 100, 250, 2},      // 1.6
      {5, 100, 1000, 1},     // 0.5 goes up
      {-5, 100, 1000, -1},   // -0.5 goes down
      {5, 100, -1000, -1},
      {-5, -100, 1000, 1},
      {400, 100, 250, 160},
      {INT_MAX, 100, 1, -1},  // does not fit
      {INT_MAX, 100, 200, INT_MAX / 2 + 1},  // 64-bit middle step
      {7, 100, 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::mulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(ProgressCounter, ShowsOnlyGrowingPercentages) {
  ui::ProgressCounter pc;
  // With 250 steps, position 1 is 0.4% and rounds to 0, 2 is 0.8% and gives 1, 4 is 1.6% and gives
  // 2; going back to 3 gives 1, below what is shown.
  pc.setTotal(250);
  EXPECT_EQ(pc.position(1), std::nullopt);  // 0% is already shown
  EXPECT_EQ(pc.position(2), 1);
  EXPECT_EQ(pc.position(4), 2);
  EXPECT_EQ(pc.position(3), std::nullopt);  // never backwards
  EXPECT_EQ(pc.position(250), 100);
  EXPECT_EQ(pc.position(400), std::nullopt);  // capped, already 100
  // A new total starts again from 0%, or the 100 reached above would hold back the 10 expected
  // here.
  pc.setTotal(10);
  EXPECT_EQ(pc.percent(), 0);
  EXPECT_EQ(pc.position(1), 10);
}

TEST(ProgressCounter, TotalsBelowOneNeverMove) {
  // Position -3 of -5 would work out at a plausible 60%, so the sign of the result is not enough
  // to reject it.
  for (std::int32_t total : {-5, 0}) {
    ui::ProgressCounter pc;
    pc.setTotal(total);
    EXPECT_EQ(pc.position(-3), std::nullopt);
    EXPECT_EQ(pc.position(1000), std::nullopt);
  }
}

TEST(ProgressCounter, AMulDivOverflowShowsNothing) {
  ui::ProgressCounter pc;
  pc.setTotal(1);
  EXPECT_EQ(pc.position(INT_MAX), std::nullopt);  // -1 from the overflow
  EXPECT_EQ(pc.position(1), 100);
}

TEST(ScriptedPresenter, RecordsMessagesAndAnswersInOrder) {
  ui::ScriptedUi ui;
  ui.answerYes("REINTENTAMOS").answerNo().answerWarning(false, true).answerFile("/x/a.dbf")
      .answerFolder(std::nullopt).answerColour(0x0000FFu).answerFont(ui::FontChoice{"Arial", 10, true, false});
  auto& p = ui::presenter();
  p.error(nullptr, "falla");
  p.information(nullptr, "Información", "hecho");
  EXPECT_TRUE(p.question(nullptr, "Pregunta", "¿ REINTENTAMOS ?"));
  EXPECT_FALSE(p.question(nullptr, "Pregunta", "¿ Seguro ?"));
  EXPECT_EQ(p.warningDialog(nullptr, "ojo"), (ui::WarningAnswer{false, true}));
  ui::FileRequest open;
  open.caption = "Abrir";
  EXPECT_EQ(p.chooseFile(open), "/x/a.dbf");
  EXPECT_EQ(p.chooseFolder({}), std::nullopt);
  EXPECT_EQ(p.chooseColour(nullptr, 5), 0x0000FFu);
  EXPECT_EQ(p.chooseFont(nullptr, {}), (ui::FontChoice{"Arial", 10, true, false}));
  EXPECT_THAT(ui.texts(ui::MessageKind::Question), ElementsAre("¿ REINTENTAMOS ?", "¿ Seguro ?"));
  EXPECT_EQ(ui.messages().front(), (ui::Message{ui::MessageKind::Error, "", "falla"}));
  EXPECT_EQ(ui.count(ui::MessageKind::Information), 1u);
  EXPECT_EQ(ui.pendingAnswers(), 0u);
}

TEST(ScriptedPresenter, FailsOnQuestionsItWasNotScriptedFor) {
  ui::ScriptedPresenter p;  // no reporter: failures are only recorded and thrown
  ui::install(&p);
  EXPECT_THROW(ui::presenter().question(nullptr, "Pregunta", "¿ Borramos ?"), ui::ScriptedFailure);
  // This answer is used up by the question it doesn't fit, or the next question would meet it
  // again instead of the yes.
  p.answerWarning(true, false);
  EXPECT_THROW(ui::presenter().question(nullptr, "Pregunta", "¿ Borramos ?"), ui::ScriptedFailure);
  p.answerYes("Sobreescribimos");
  EXPECT_THROW(ui::presenter().question(nullptr, "Pregunta", "¿ Borramos ?"), ui::ScriptedFailure);
  p.answerNo();
  EXPECT_FALSE(p.verifyAllAnswered());
  ASSERT_EQ(p.failures().size(), 4u);
  EXPECT_THAT(p.failures()[0], ::testing::HasSubstr("no answer was scripted"));
  EXPECT_THAT(p.failures()[1], ::testing::HasSubstr("next answer is for a warning dialog"));
  EXPECT_THAT(p.failures()[2], ::testing::HasSubstr("Sobreescribimos"));
  EXPECT_THAT(p.failures()[3], ::testing::HasSubstr("never asked for"));
  ui::uninstall(&p);
}

TEST(ScriptedPresenter, ReportsThroughGoogleTest) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    {
      ui::ScriptedUi ui;
      // The failure is both reported and thrown, so the throw has to be caught here while the
      // catcher collects the report.
      EXPECT_THROW(ui::presenter().diagnostic("x"), ui::ScriptedFailure);
    }
    {
      // This scope has to close before the catcher's, because the report comes from the
      // destructor.
      ui::ScriptedUi ui;
      ui.answerYes();  // never used: reported when ui goes
    }
  }
  ASSERT_EQ(results.size(), 2);
  EXPECT_THAT(results.GetTestPartResult(0).message(), ::testing::HasSubstr("unexpected diagnostic"));
  EXPECT_THAT(results.GetTestPartResult(1).message(), ::testing::HasSubstr("never asked for"));
}

TEST(ScriptedPresenter, InstallsForItsLifetimeOnly) {
  {
    ui::ScriptedUi outer;
    {
      ui::ScriptedUi inner;
      ui::presenter().error(nullptr, "dentro");
      EXPECT_EQ(inner.count(ui::MessageKind::Error), 1u);
    }
    // With inner gone outer is installed again, and it never saw the message sent to inner.
    ui::presenter().error(nullptr, "fuera");
    EXPECT_THAT(outer.texts(), ElementsAre("fuera"));
  }
  // The fallback declines and chooses nothing.
  EXPECT_FALSE(ui::presenter().question(nullptr, "Pregunta", "¿ ?"));
  EXPECT_EQ(ui::presenter().chooseFolder({}), std::nullopt);
}

TEST(ScriptedPresenter, ProgressWindowHandlesCancelClicksAtTheNextEventPass) {
  ui::ScriptedUi ui;
  auto w = ui::presenter().openProgress(nullptr);
  w->PONTOTAL(4);
  w->POSICION(1);
  // A click is only noted here; the next event pass asks the question, so the answer must be
  // queued before that pass. A no drops the click and adds nothing to the log, a yes adds
  // "cancelado".
  ui.clickCancel();
  EXPECT_FALSE(w->LCANCELADO());  // the click waits for an event pass
  ui.answerNo(ui::kInterruptQuestion);
  ui::presenter().processPendingEvents();
  EXPECT_FALSE(w->LCANCELADO());
  ui.clickCancel();
  ui.answerYes(ui::kInterruptQuestion);
  ui::presenter().processPendingEvents();
  EXPECT_TRUE(w->LCANCELADO());
  w->TERMINAR();
  EXPECT_FALSE(ui.progress().open);
  EXPECT_THAT(ui.progressLog(), ElementsAre("abre", "total 4", "0%", "25%", "cancelado", "cierra"));
}

TEST(ScriptedPresenter, ProcessesAreRecordedAsProgramAndArguments) {
  ui::ScriptedUi ui;
  ui.processEnds(3);
  auto proc = ui::presenter().startProcess("/usr/bin/prog", {"a b", "c"});
  EXPECT_TRUE(proc->started());
  EXPECT_EQ(proc->exitCode(), 3);
  // Arguments are joined with single spaces and no quotes, so this text doesn't show that "a b"
  // was one argument.
  EXPECT_THAT(ui.texts(ui::MessageKind::Process), ElementsAre("/usr/bin/prog a b c"));
}

class HelpTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  ui::ScriptedUi ui;
};

TEST_F(HelpTest, OpensTheLocalPageFoundWithoutRegardToCase) {
  // The name differs in case from the topic and the extension is in capitals; the page is opened
  // by its name on disk.
  const std::string page = dir.write("Calcu.HTM", "<html></html>");
  EXPECT_TRUE(ui::showHelp(nullptr, dir.path(), "calcu"));
  EXPECT_THAT(ui.texts(), ElementsAre(page));
  EXPECT_EQ(ui.messages().front().kind, ui::MessageKind::Document);
}

TEST_F(HelpTest, WithoutAPageTellsTheUserThereIsNoHelp) {
  dir.write("otra.htm", "x");
  std::filesystem::create_directories(dir.file("sub"));
  dir.write("sub/t.htm", "x");
  // The page sub/t.htm exists, so that topic is refused for its separator and not for lack of a
  // file.
  for (const std::string topic : {"Calcu", "", "sub/t", "../t", "sub\\t"}) {
    ui.clear();
    EXPECT_FALSE(ui::showHelp(nullptr, dir.path(), topic)) << topic;
    EXPECT_THAT(ui.messages(), ElementsAre(ui::Message{ui::MessageKind::Information, "Información",
                                                       ui::kNoHelpText}))
        << topic;
  }
}

TEST_F(HelpTest, APageThatWillNotOpenIsNoHelp) {
  dir.write("Calcu.htm", "x");
  ui.documentsOpen(false);
  // The user gets one information message and the call returns false, as when no page exists.
  EXPECT_FALSE(ui::showHelp(nullptr, dir.path(), "Calcu"));
  EXPECT_EQ(ui.count(ui::MessageKind::Information), 1u);
}

}  // namespace
