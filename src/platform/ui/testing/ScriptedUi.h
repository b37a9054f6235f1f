#pragma once
// GoogleTest glue for the scripted presenter: a ScriptedUi installs itself
// for its lifetime, turns every failure into a test failure (ADD_FAILURE)
// and, when it goes, fails the test for answers nobody asked for.
// Usage:  ui::ScriptedUi ui;  ui.answerYes("¿ REINTENTAMOS ?");  run();
//         EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(...));
// Include from tests only.

#include <gtest/gtest.h>

#include "platform/ui/ScriptedPresenter.h"

namespace ui {

class ScriptedUi : public ScriptedPresenter {
 public:
  ScriptedUi() {
    previous_ = install(this);
    setReporter([](const std::string& why) { ADD_FAILURE() << "scripted presenter: " << why; });
  }
  ~ScriptedUi() override {
    verifyAllAnswered();
    uninstall(this);
    if (previous_) install(previous_);
  }

 private:
  Presenter* previous_ = nullptr;
};

inline void PrintTo(const Message& m, std::ostream* os) { *os << m; }

}  // namespace ui
