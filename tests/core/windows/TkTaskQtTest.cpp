// TKTASK with real small programs, started through the application's presenter.
#include <gtest/gtest.h>

#include "core/TkTask.h"
#include "core/windows/CorePresenter.h"

namespace {

class TkTaskQt : public ::testing::Test {
 protected:
  void SetUp() override { previo = ui::install(&presenter); }
  void TearDown() override {
    ui::uninstall(&presenter);
    if (previo) ui::install(previo);
  }
  CorePresenter presenter;
  ui::Presenter* previo = nullptr;
};

TEST_F(TkTaskQt, ExitStatusOfEndedPrograms) {
  const struct {
    const char* linea;
    int codigo;
  } cases[] = {
      {"/bin/true", 0},
      {"/bin/false", 1},
      {"/bin/sh -c \"exit 3\"", 3},
      {"/bin/echo Hola MUNDO", 0},
  };
  for (const auto& c : cases) {
    TKTASK t;
    t.COMMANDLINE(c.linea);
    t.LAUNCH();
    EXPECT_NE(t.TASKID(), 0) << c.linea;
    ASSERT_TRUE(t.esperaFin(-1));
    EXPECT_FALSE(t.STILLRUNNING()) << c.linea;
    EXPECT_EQ(t.RETURNCODE(), c.codigo) << c.linea;
  }
}

TEST_F(TkTaskQt, ArgumentsReachTheProgramUnchanged) {
  // The program ends with 0 only when it got its argument exactly.
  TKTASK t;
  t.COMMANDLINE("/bin/sh -c \"test $0 = Mixto\" Mixto");
  t.LAUNCH();
  ASSERT_TRUE(t.esperaFin(-1));
  EXPECT_EQ(t.RETURNCODE(), 0);
}

TEST_F(TkTaskQt, ARunningProgramReportsStillActive) {
  TKTASK t;
  // Waits for its input, which nobody writes: it runs until the test program ends.
  t.COMMANDLINE("/bin/sh -c \"read x\"");
  t.LAUNCH();
  EXPECT_TRUE(t.STILLRUNNING());
  EXPECT_EQ(t.RETURNCODE(), TKTASK::kStillActive);
  EXPECT_GT(t.PROCESSID(), 0);
  EXPECT_EQ(t.THREADID(), t.PROCESSID());
}

TEST_F(TkTaskQt, AMissingProgramFailsWithAReason) {
  TKTASK t;
  t.COMMANDLINE("/no/existe/programa");
  t.LAUNCH();
  EXPECT_FALSE(t.STILLRUNNING());
  EXPECT_EQ(t.TASKID(), 0);
  EXPECT_FALSE(t.textoError().empty());
  EXPECT_EQ(LASTPROCERRORASTEXT(), t.textoError());
}

}  // namespace
