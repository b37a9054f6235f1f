/*
 * Sends events that throw through the running QCoreApplication and checks what becomes of the
 * exception. Falla throws from inside event(), so sendEvent returns normally only if the
 * application catches it on the way. Each failure must then appear as one error message on the
 * ScriptedUi and as a line in error.log, which registro() reads back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/runtime/Error.h"
#include "platform/ui/testing/ScriptedUi.h"

extern std::string gCarpetaRegistro;

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// An event handler that fails as a click handler might.
class Falla : public QObject {
 public:
  explicit Falla(std::function<void()> f) : f_(std::move(f)) {}
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) f_();
    return QObject::event(e);
  }

 private:
  std::function<void()> f_;
};

std::string registro() {
  // Binary keeps the "\r\n" the test looks for; a log that cannot be opened reads as an empty
  // string.
  std::ifstream f(gCarpetaRegistro + "error.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(Aplicacion, UnErrorQueNadieManejaSeMuestraSeAnotaYElProgramaSigue) {
  const struct {
    const char* nombre;
    std::function<void()> lanza;
    std::string texto;  // UTF-8 as shown; the log holds it in Windows-1252
    std::string enRegistro;
  } casos[] = {
      {"Error", [] { throw Error(EG_OPEN, "ABRE", "No se abre el año", "Diario.dbf"); }, "No se abre el año",
       "No se abre el a\xF1o (ABRE): Diario.dbf"},
      {"std::exception", [] { throw std::runtime_error("fallo interno"); }, "fallo interno", "fallo interno"},
  };
  std::filesystem::remove(gCarpetaRegistro + "error.log");
  for (const auto& c : casos) {
    // A fresh one for each case, so ElementsAre counts only that case's message.
    ui::ScriptedUi ui;
    Falla objeto(c.lanza);
    QEvent evento(QEvent::User);
    // The throw skips QObject::event, so this false comes from whoever caught the exception.
    EXPECT_FALSE(QCoreApplication::sendEvent(&objeto, &evento)) << c.nombre;
    EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(HasSubstr(c.texto))) << c.nombre;
    EXPECT_THAT(registro(), HasSubstr(" Error: ")) << c.nombre;
    EXPECT_THAT(registro(), HasSubstr(c.enRegistro + "\r\n")) << c.nombre;
  }
  // Events after a failure still arrive.
  bool llego = false;
  Falla objeto([&] { llego = true; });
  QEvent evento(QEvent::User);
  QCoreApplication::sendEvent(&objeto, &evento);
  EXPECT_TRUE(llego);
}

}  // namespace
