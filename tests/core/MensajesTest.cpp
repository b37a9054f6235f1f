/*
 * These tests check the message functions against a ScriptedUi, which supplies the user's answers
 * and records each message with its kind, title, text and owner. A test scripts the answers first,
 * calls the function, then compares both the returned value and the recorded messages. FakeControl
 * stands in for the field that an error message sends the user back to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Mensajes.h"
#include "platform/ui/testing/ScriptedUi.h"

using ::testing::ElementsAre;
using ui::Message;
using ui::MessageKind;

namespace {

// Focus and selection go into one list, so their order is checked as well as their presence.
struct FakeControl : ui::Control {
  explicit FakeControl(bool edit) : edit(edit) {}
  void SETFOCUS() override { calls.push_back("focus"); }
  bool isSingleLineEdit() const override { return edit; }
  void SETSELECTION(int from, int to) override {
    calls.push_back("select " + std::to_string(from) + " " + std::to_string(to));
  }
  bool edit;
  std::vector<std::string> calls;
};

struct OwnerMensajes : ui::Window {};

TEST(Mensajes, PreguntaAnswersTrueOnlyOnYes) {
  ui::ScriptedUi ui;
  OwnerMensajes owner;
  // Answers are used up in the order given: yes for the first question, no for the second.
  ui.answerYes().answerNo();
  EXPECT_TRUE(PREGUNTA(&owner, "¿ Seguimos ?"));
  EXPECT_FALSE(PREGUNTA(nullptr, "¿ Seguimos ?"));
  EXPECT_THAT(ui.messages(), ElementsAre(Message{MessageKind::Question, "Pregunta", "¿ Seguimos ?"},
                                         Message{MessageKind::Question, "Pregunta", "¿ Seguimos ?"}));
  EXPECT_EQ(ui.messages()[0].owner, &owner);
  EXPECT_EQ(ui.messages()[1].owner, nullptr);
}

TEST(Mensajes, InformationAnswersTrueAndAsksNothing) {
  ui::ScriptedUi ui;
  EXPECT_TRUE(LMIRA(nullptr, "Hecho\r\nY bien", false));
  MENSAJE(nullptr, "Otro");
  EXPECT_THAT(ui.messages(), ElementsAre(Message{MessageKind::Information, "Información", "Hecho\r\nY bien"},
                                         Message{MessageKind::Information, "Información", "Otro"}));
}

TEST(Mensajes, ErrorWithFocusFollowsTheKindOfControl) {
  struct Case {
    const char* name;
    bool hasControl;
    bool singleLineEdit;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"no control", false, false, {}},
      {"push button", true, false, {"focus"}},
      {"single-line edit", true, true, {"focus", "select 0 -1"}},
  };
  for (const auto& c : cases) {
    ui::ScriptedUi ui;
    FakeControl control(c.singleLineEdit);
    // The control exists in every case, but the first passes null instead, so its call list must
    // stay empty.
    MUESTRAERRORF(nullptr, "Falta la cuenta", c.hasControl ? &control : nullptr);
    // An error carries an empty title, unlike questions and information.
    EXPECT_THAT(ui.messages(), ElementsAre(Message{MessageKind::Error, "", "Falta la cuenta"})) << c.name;
    EXPECT_EQ(control.calls, c.calls) << c.name;
  }
}

TEST(Mensajes, AdviertePassesBothAnswersBack) {
  for (bool cancelled : {false, true})
    for (bool ticked : {false, true}) {
      ui::ScriptedUi ui;
      ui.answerWarning(cancelled, ticked);
      const Array a = ADVIERTE(nullptr, "Cuidado");
      ASSERT_EQ(a.size(), 2u);
      // Array counts from 1: the first element says whether the user cancelled, the second whether
      // the box was ticked. The four combinations show that neither answer affects the other.
      EXPECT_EQ(a.at(1).asLogic(), cancelled);
      EXPECT_EQ(a.at(2).asLogic(), ticked);
      EXPECT_THAT(ui.texts(MessageKind::WarningDialog), ElementsAre("Cuidado"));
    }
}

}  // namespace
