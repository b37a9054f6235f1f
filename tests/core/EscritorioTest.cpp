/*
 * Checks the desktop helpers: splitting a colour number into its parts, the colour dialog, cutting
 * an argument line into words, and opening documents or starting programs. ScriptedUi takes the
 * place of the desktop: answers are queued before the call, and each request is recorded by
 * MessageKind for the test to compare.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/Escritorio.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::MessageKind;

namespace {

TEST(Escritorio, InvRgb) {
  // The lowest byte is the first part: 0x12345678 gives 0x78, 0x56 and 0x34.
  const struct {
    std::uint32_t colour;
    Rgb partes;
  } cases[] = {
      {255, {255, 0, 0}},
      {0xFF0000, {0, 0, 255}},
      {0x00FF00, {0, 255, 0}},
      {0x12345678, {0x78, 0x56, 0x34}},  // the top byte is no colour
      {0, {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(INVRGB(c.colour), c.partes) << c.colour;
}

TEST(Escritorio, CambiaColor) {
  ui::ScriptedUi ui;
  struct Owner : ui::Window {} owner;
  // Answers are used in the order they were queued: the first call is cancelled, the second gets
  // the colour.
  ui.answerColour(std::nullopt).answerColour(0x7F204080u);
  EXPECT_EQ(CAMBIACOLOR(&owner, 0x01FF8040u), 0x01FF8040u);  // cancelled: unchanged
  // The top byte of the answer is dropped, while a cancelled call hands back its argument with the
  // top byte intact.
  EXPECT_EQ(CAMBIACOLOR(nullptr, 0x00FF8040u), 0x00204080u);
  EXPECT_THAT(ui.texts(MessageKind::ColourDialog),
              ElementsAre(std::to_string(0xFF8040u), std::to_string(0xFF8040u)));
  EXPECT_EQ(ui.messages()[0].owner, &owner);
}

TEST(Escritorio, PartirArgumentos) {
  using V = std::vector<std::string>;
  // Quotes group words and vanish, even in the middle of a word. An empty pair still counts as an
  // argument, and an unclosed quote runs to the end of the line.
  const struct {
    const char* linea;
    V argumentos;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b", {"a", "b"}},
      {"  a   b  ", {"a", "b"}},
      {"MiXto Caso.TXT", {"MiXto", "Caso.TXT"}},
      {"\"b c\" d", {"b c", "d"}},
      {"\"\"", {""}},
      {"x\"y z\"w", {"xy zw"}},
      {"\"sin cierre de", {"sin cierre de"}},
      {"$(rm -rf x) ; `y` | z", {"$(rm", "-rf", "x)", ";", "`y`", "|", "z"}},
  };
  for (const auto& c : cases) EXPECT_EQ(partirArgumentos(c.linea), c.argumentos) << c.linea;
}

TEST(Escritorio, EjecutaOpensDocumentsAndStartsPrograms) {
  testsupport::TempDir dir;
  ui::ScriptedUi ui;
  const std::string informe = dir.write("Informe.htm", "<html>");
  const std::string marcado = dir.write("Marcado.htm", "<html>");
  ::chmod(marcado.c_str(), 0755);  // as on a mounted Windows folder
  const std::string guion = dir.write("guion", "#!/bin/sh\nexit 0\n");
  ::chmod(guion.c_str(), 0755);

  EJECUTA(dir.file("INFORME.HTM"));
  // The execute permission does not turn a document into a program.
  EJECUTA(marcado, "no se usan");
  EJECUTA("https://example.org/ayuda");
  EJECUTA(guion, "Uno \"dos tres\"");
  EJECUTA("/bin/echo");
  EXPECT_THAT(ui.texts(MessageKind::Document), ElementsAre(informe, marcado, "https://example.org/ayuda"));
  EXPECT_THAT(ui.texts(MessageKind::Process), ElementsAre(guion + " Uno dos tres", "/bin/echo"));
}

}  // namespace
