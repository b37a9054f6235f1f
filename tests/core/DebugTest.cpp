/*
 * Checks the diagnostic message that shows a value, its type letter and the place of the call, and
 * what the user's answer does. textoXM is compared as plain text; XM runs against a scripted
 * screen that answers yes or no. The end of the run is caught by a hook, so a "no" can be tested
 * without ending the test program.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Debug.h"
#include "platform/ui/testing/ScriptedUi.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ui::MessageKind;

namespace {

// The hook notes each exit code instead of letting the program end. It captures this, so TearDown
// must take it out before the fixture is destroyed.
class DebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ponFinEjecucion([this](int codigo) { finales.push_back(codigo); });
  }
  void TearDown() override { ponFinEjecucion(nullptr); }
  std::vector<int> finales;
};

// An empty label also drops the " : " after it.
TEST(TextoXM, ValueTypeAndPlace) {
  const struct {
    Value valor;
    const char* texto;
    const char* esperado;
  } cases[] = {
      {Value("ANA"), "NOMBRE", "NOMBRE : ANA-[C]\r\n\r\nXM en : Línea 12 de f\r\n"},
      {Value(42), "", "42-[N]\r\n\r\nXM en : Línea 12 de f\r\n"},
      {Value(true), "", ".T.-[L]\r\n\r\nXM en : Línea 12 de f\r\n"},
      {Value(), "x", "x : NIL-[U]\r\n\r\nXM en : Línea 12 de f\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(textoXM(c.valor, c.texto, "f", 12), c.esperado);
}

TEST_F(DebugTest, YesGoesOn) {
  ui::ScriptedUi ui;
  ui.answerDiagnostic(true);
  // Holds the line of the XM call, so the two must stay on neighbouring lines.
  const unsigned linea = __LINE__ + 1;
  XM(Value(7), "total");
  EXPECT_TRUE(finales.empty());
  ASSERT_EQ(ui.count(MessageKind::Diagnostic), 1u);
  const std::string texto = ui.texts(MessageKind::Diagnostic)[0];
  EXPECT_THAT(texto, StartsWith("total : 7-[N]\r\n\r\nXM en : Línea " + std::to_string(linea) + " de "));
  EXPECT_THAT(texto, HasSubstr("TestBody"));  // the routine that called XM
}

// The place without <source_location> (the fuzz build's compiler) is the
// caller's too, not that of the default argument.
LugarPorBuiltins lugarDelLlamador(LugarPorBuiltins l = LugarPorBuiltins::current()) { return l; }

TEST(LugarPorBuiltins, IsTheCallersRoutineAndLine) {
  const unsigned linea = __LINE__ + 1;
  // Must directly follow the line above, whose + 1 points here.
  const LugarPorBuiltins l = lugarDelLlamador();
  EXPECT_EQ(l.line(), linea);
  EXPECT_THAT(l.function_name(), HasSubstr("TestBody"));
}

TEST_F(DebugTest, NoEndsTheRun) {
  ui::ScriptedUi ui;
  ui.answerDiagnostic(false);
  XM(Value("x"));
  EXPECT_THAT(finales, ElementsAre(EXIT_FAILURE));
}

}  // namespace
