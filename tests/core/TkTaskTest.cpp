/*
 * Checks how a task splits its command line, starts a program and reports the result, without
 * running real programs. A ScriptedUi declared before the task receives the start requests as
 * Process messages and supplies the exit code. The last test declares none, so that the start
 * fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/TkTask.h"
#include "platform/ui/testing/ScriptedUi.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::MessageKind;

namespace {

TEST(TkTask, ArgumentsKeepTheirCaseAndNoShellSeesThem) {
  ui::ScriptedUi ui;
  TKTASK t;
  // The quotes group "Mis Datos/Año.TXT" into one argument and are then dropped, so the request
  // below shows the text without them.
  t.COMMANDLINE("/opt/Vrk/Informe \"Mis Datos/Año.TXT\" -Modo=Rápido");
  EXPECT_EQ(t.COMMANDLINE(), "/opt/Vrk/Informe \"Mis Datos/Año.TXT\" -Modo=Rápido");
  EXPECT_EQ(t.TASKNAME(), t.COMMANDLINE());
  t.LAUNCH();
  EXPECT_THAT(ui.texts(MessageKind::Process), ElementsAre("/opt/Vrk/Informe Mis Datos/Año.TXT -Modo=Rápido"));
}

TEST(TkTask, EmptyValuesChangeNothingAndLaunchNothing) {
  ui::ScriptedUi ui;
  TKTASK t;
  t.LAUNCH();
  t.LAUNCH1();
  EXPECT_THAT(ui.messages(), IsEmpty());
  EXPECT_FALSE(t.ISTASK());  // never started
  EXPECT_EQ(t.RETURNCODE(), 0);
  EXPECT_EQ(t.TASKID(), 0);
  t.COMMANDLINE("/bin/true");
  t.COMMANDLINE("");
  t.TASKNAME("");
  EXPECT_EQ(t.COMMANDLINE(), "/bin/true");
  EXPECT_EQ(t.TASKNAME(), "/bin/true");
  t.TASKNAME("/bin/Otro Programa");
  t.LAUNCH1();  // the task name whole, no arguments
  EXPECT_THAT(ui.texts(MessageKind::Process), ElementsAre("/bin/Otro Programa"));
}

TEST(TkTask, AnEndedProgramIsNotStillRunning) {
  for (const int codigo : {0, 3, 255}) {
    ui::ScriptedUi ui;
    ui.processEnds(codigo);
    TKTASK t;
    // The command stays the same while codigo varies, so the expected return code comes from the
    // script, not from this "exit 3".
    t.COMMANDLINE("/bin/sh -c \"exit 3\"");
    t.CREATE();
    EXPECT_EQ(t.RETURNCODE(), codigo);
    EXPECT_FALSE(t.STILLRUNNING());
    EXPECT_FALSE(t.RUNNING());
    EXPECT_NE(t.PROCESSID(), 0);
    EXPECT_EQ(t.textoError(), "");
  }
}

TEST(TkTask, AFailedStartKeepsItsReason) {
  // No presenter installed: the fallback starts nothing.
  TKTASK t;
  t.COMMANDLINE("/bin/true");
  t.LAUNCH();
  EXPECT_FALSE(t.ISTASK());
  EXPECT_EQ(t.TASKID(), 0);
  EXPECT_NE(t.textoError(), "");
  // The task's own reason and the global last error must agree after a failed start.
  EXPECT_EQ(LASTPROCERRORASTEXT(), t.textoError());
}

}  // namespace
