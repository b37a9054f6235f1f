// The folder chooser's dialog, and ELIGEDIRECTORIO through the Qt presenter.
#include <gmock/gmock.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "controls/EligeDirectorio.h"
#include "platform/gui/FolderDialog.h"
#include "core/windows/CorePresenter.h"
#include "platform/gui/Snapshot.h"
#include "support/TempDir.h"
#include "controls/windows/EntornoDialogos.h"

using ::testing::ElementsAre;
using gui::testing::SyncModal;
namespace fs = std::filesystem;

namespace {

class CarpetaTest : public EntornoDialogos {
 protected:
  // Datos is the start folder, with exactly two children. It lies one level below the temporary
  // folder, so a name that climbs out of it would still land where a test can look.
  void SetUp() override {
    EntornoDialogos::SetUp();
    fs::create_directories(fs::path(dir.path()) / "Datos" / "Enero");
    fs::create_directories(fs::path(dir.path()) / "Datos" / "Febrero");
    inicio = (fs::path(dir.path()) / "Datos").string();
  }
  // Answers the name dialog with a text.
  static std::function<void(QDialog*)> nombre(const QString& texto) {
    // The text is captured by value because the function runs later, when a name dialog opens and
    // the argument of nombre may be gone.
    return [texto](QDialog* d) {
      auto* pide = static_cast<gui::NewFolderDialog*>(d);
      EXPECT_EQ(pide->windowTitle(), "Nueva carpeta");
      EXPECT_EQ(pide->edit()->maxLength(), 255);
      pide->edit()->setText(texto);
      pide->findChild<QPushButton*>("PBOK")->click();
    };
  }
  testsupport::TempDir dir;
  std::string inicio;
};

TEST_F(CarpetaTest, OpensOnTheStartFolder) {
  gui::FolderDialog d(nullptr, "Elige una carpeta", "Directorio de importación de asientos", inicio);
  EXPECT_EQ(d.windowTitle(), "Elige una carpeta");
  EXPECT_EQ(d.titleLabel()->height(), 30);
  EXPECT_EQ(d.selectedFolder(), inicio);
  EXPECT_TRUE(d.newFolderButton()->isEnabled());
  // With nothing selected there is no parent to create the folder in, so the button goes off.
  d.tree()->clearSelection();
  EXPECT_FALSE(d.newFolderButton()->isEnabled());  // only on a folder
  gui::FolderDialog sinInicio(nullptr, "Elige una carpeta", "", "");
  EXPECT_EQ(sinInicio.selectedFolder(), std::nullopt);
  EXPECT_FALSE(sinInicio.newFolderButton()->isEnabled());
}

TEST_F(CarpetaTest, NewFolderIsCreatedAndSelectedBlanksKept) {
  gui::FolderDialog d(nullptr, "Elige una carpeta", "", inicio);
  // The blanks around the name are part of the case: they must reach the disk and the selection
  // untrimmed.
  SyncModal modal({nombre(" Marzo ")});
  d.newFolder();
  EXPECT_TRUE(fs::is_directory(fs::path(inicio) / " Marzo "));
  EXPECT_EQ(d.selectedFolder(), (fs::path(inicio) / " Marzo ").string());
  EXPECT_EQ(pantalla.count(ui::MessageKind::Error), 0u);
}

TEST_F(CarpetaTest, NamesThatAreNotOneComponentCreateNothing) {
  gui::FolderDialog d(nullptr, "Elige una carpeta", "", inicio);
  // Covers the dot names, both kinds of slash, a path that climbs out, an absolute path and a
  // control character. Both slashes are refused whatever the platform, so "a\\b" fails even where
  // a backslash could be part of a name.
  const std::vector<QString> malos{"", ".", "..", "../fuera", "a/b", "a\\b", "/tmp/x", "uno\tdos"};
  std::vector<std::function<void(QDialog*)>> actos;
  for (const auto& m : malos) actos.push_back(nombre(m));
  // Each call to newFolder opens one name dialog and uses up one of these answers in order, so
  // there must be as many calls as names.
  SyncModal modal(actos);
  for (std::size_t i = 0; i < malos.size(); ++i) d.newFolder();
  EXPECT_EQ(pantalla.texts(ui::MessageKind::Error),
            std::vector<std::string>(malos.size(), "El nombre de la carpeta no es válido"));
  // "../fuera" taken from Datos would have landed here, one level up, out of reach of the count of
  // children below.
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "fuera"));
  EXPECT_FALSE(fs::exists(fs::path(inicio) / "a"));
  std::size_t hijas = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(inicio)) ++hijas;
  // Only Enero and Febrero, made by the fixture, are there.
  EXPECT_EQ(hijas, 2u);
  EXPECT_EQ(d.selectedFolder(), inicio);
}

TEST_F(CarpetaTest, AnExistingFolderShowsTheSystemsError) {
  gui::FolderDialog d(nullptr, "Elige una carpeta", "", inicio);
  // The first answer gives a name that is already taken, and the second cancels the dialog opened
  // by the second call.
  SyncModal modal({nombre("Enero"), [](QDialog* pide) { pide->reject(); }});
  d.newFolder();
  ASSERT_EQ(pantalla.count(ui::MessageKind::Error), 1u);
  EXPECT_EQ(pantalla.texts(ui::MessageKind::Error)[0], std::make_error_code(std::errc::file_exists).message());
  d.newFolder();  // cancelled: nothing
  EXPECT_EQ(pantalla.count(ui::MessageKind::Error), 1u);
  EXPECT_EQ(d.selectedFolder(), inicio);
}

TEST_F(CarpetaTest, EligeDirectorioThroughTheQtPresenter) {
  CorePresenter qt;
  // The presenter is global and qt is a local object, so the previous one has to go back before
  // the test ends, or the global pointer would outlive what it points to.
  ui::Presenter* antes = ui::install(&qt);
  std::string titulo;
  SyncModal modal({[&](QDialog* d) {
                     auto* elige = static_cast<gui::FolderDialog*>(d);
                     titulo = elige->titleLabel()->text().toStdString();
                     // The slash at the end is deliberate: the folder is still found, and the
                     // answer comes back without it.
                     elige->select((fs::path(inicio) / "Febrero").string() + "/");
                     elige->findChild<QPushButton*>("ok")->click();
                   },
                   [](QDialog* d) { d->reject(); }});
  const std::string elegida = ELIGEDIRECTORIO(nullptr, "Directorio de importación", inicio);
  const std::string cancelada = ELIGEDIRECTORIO(nullptr, "Directorio de importación", inicio);
  // Restored before the checks, once both dialogs have been answered.
  ui::install(antes);
  EXPECT_EQ(titulo, "Directorio de importación");
  EXPECT_EQ(elegida, (fs::path(inicio) / "Febrero").string());
  EXPECT_EQ(cancelada, "");
}

TEST_F(CarpetaTest, Snapshot) {
  gui::FolderDialog d(nullptr, "Elige una carpeta",
                      "Directorio de importación de asientos (válido sólo para la empresa actual )", inicio);
  EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath("carpeta")));
  d.close();
}

}  // namespace
