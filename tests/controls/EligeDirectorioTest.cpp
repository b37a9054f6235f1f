/*
 * Runs the folder prompt against a scripted screen, which hands out prepared answers and keeps the
 * messages shown, then checks the folder name and trailing separator helpers on plain strings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/EligeDirectorio.h"
#include "platform/ui/FolderName.h"
#include "platform/ui/testing/ScriptedUi.h"

TEST(EligeDirectorio, AsksWithItsCaptionAndAnswersThePath) {
  ui::ScriptedUi pantalla;
  // One answer per call, in order: a path that loses its final slash, a cancel (nullopt) that
  // comes back as an empty string, and the root, returned whole.
  pantalla.answerFolder("/datos/importar/").answerFolder(std::nullopt).answerFolder("/");
  EXPECT_EQ(ELIGEDIRECTORIO(nullptr, "Directorio de importación", "/datos"), "/datos/importar");
  EXPECT_EQ(ELIGEDIRECTORIO(nullptr, "Directorio de importación", "/datos"), "");
  EXPECT_EQ(ELIGEDIRECTORIO(nullptr, "Otra", ""), "/");
  ASSERT_EQ(pantalla.messages().size(), 3u);
  EXPECT_EQ(pantalla.messages()[0].caption, "Elige una carpeta");
  EXPECT_EQ(pantalla.messages()[0].text, "Directorio de importación");
}

TEST(EligeDirectorio, FolderNameChecks) {
  struct Caso { std::string nombre; bool valido; };
  for (const auto& c : std::vector<Caso>{
           {"Nueva", true}, {" con blancos ", true}, {"a.b", true}, {"...", true}, {"Año 2005", true},
           {"", false}, {".", false}, {"..", false}, {"a/b", false}, {"a\\b", false}, {"/abs", false},
           {"uno\tdos", false}, {std::string("a\nb"), false}, {std::string("a\x7f"), false},
       })
    EXPECT_EQ(ui::isValidFolderName(c.nombre), c.valido) << c.nombre;
  // Every trailing separator goes, except that a lone "/" stays, as stripping it would leave no
  // path.
  EXPECT_EQ(ui::withoutTrailingSeparator("/a/b/"), "/a/b");
  EXPECT_EQ(ui::withoutTrailingSeparator("/a/b//"), "/a/b");
  EXPECT_EQ(ui::withoutTrailingSeparator("/"), "/");
  EXPECT_EQ(ui::withoutTrailingSeparator("/a"), "/a");
}
