#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColorDialog>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>
#include <QUrl>
#include <memory>

#include "platform/gui/FileDialog.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtPresenter.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/testing/Modal.h"
#include "platform/gui/testing/SettingsAside.h"
#include "platform/ui/ProgressWindow.h"
#include "support/TempDir.h"

namespace {

using gui::testing::answerNextBox;

// The warning dialog and the progress window come from the core's windows;
// these tests look only at what the Qt layer does itself.
class TestPresenter : public gui::QtPresenter {
 public:
  ui::WarningAnswer warningDialog(ui::Window*, const std::string&) override { return {}; }
  std::unique_ptr<ui::ProgressWindow> openProgress(ui::Window*) override { return nullptr; }
};

TEST(QtPresenter, QuestionIsYesOnlyOnYes) {
  TestPresenter p;
  QDialog owner;
  gui::WidgetWindow window(&owner);
  QString caption, text;
  QWidget* parent = nullptr;
  answerNextBox(QMessageBox::Yes, [&](QMessageBox* box) {
    caption = box->windowTitle();
    text = box->text();
    parent = box->parentWidget();
    EXPECT_EQ(box->icon(), QMessageBox::Question);
  });
  EXPECT_TRUE(p.question(&window, "Pregunta", "¿ Seguimos ?\r\nDe verdad"));
  EXPECT_EQ(caption, "Pregunta");
  EXPECT_EQ(text, "¿ Seguimos ?\nDe verdad");
  EXPECT_EQ(parent, &owner);

  answerNextBox(QMessageBox::No);
  EXPECT_FALSE(p.question(nullptr, "Pregunta", "¿ Seguimos ?"));
  answerNextBox(QMessageBox::Escape);  // closed without an answer: "no"
  EXPECT_FALSE(p.question(nullptr, "Pregunta", "¿ Seguimos ?"));
}

TEST(QtPresenter, BoxesWithoutOwnerStillShowAndWait) {
  TestPresenter p;
  QString caption;
  answerNextBox(QMessageBox::Ok, [&](QMessageBox* box) { caption = box->windowTitle(); });
  p.information(nullptr, "Información", "Hecho");
  EXPECT_EQ(caption, "Información");
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  answerNextBox(QMessageBox::Ok, [&](QMessageBox* box) { icon = box->icon(); });
  p.error(nullptr, "Falla");
  EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(QtPresenter, ProcessesRunFromProgramAndArguments) {
  TestPresenter p;
  auto ended = p.startProcess("/bin/sh", {"-c", "exit 3"});
  ASSERT_TRUE(ended->started());
  ASSERT_TRUE(ended->waitForEnd(10000));
  EXPECT_FALSE(ended->running());
  EXPECT_EQ(ended->exitCode(), 3);

  // An argument is one argument, whatever it holds: nothing is split or
  // interpreted by a shell.
  testsupport::TempDir dir;
  const std::string target = dir.file("a b; $(touch hecho) *");
  auto touch = p.startProcess("/usr/bin/touch", {target});
  ASSERT_TRUE(touch->waitForEnd(10000));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(target)));
  EXPECT_FALSE(QFile::exists("hecho"));

  auto missing = p.startProcess(dir.file("no-existe"), {});
  EXPECT_FALSE(missing->started());
  EXPECT_FALSE(missing->errorText().empty());
  EXPECT_FALSE(missing->running());
  EXPECT_EQ(missing->exitCode(), std::nullopt);
}

TEST(QtPresenter, MovesFilesToTheTrash) {
  testsupport::TempDir dir;
  // No trash yet, as on a fresh account: it is made under the data folder,
  // never as "files" and "info" of the working folder. The home is on the
  // file's own volume, or the desktop would use that volume's trash instead.
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(dir.path()));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.file("data")));
  TestPresenter p;
  const std::string file = dir.write("Borrame.txt", "x");
  EXPECT_TRUE(p.moveToTrash(dir.file("BORRAME.TXT")));  // found without regard to case
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
  EXPECT_FALSE(p.moveToTrash(dir.file("no-existe.txt")));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.file("data/Trash/files/Borrame.txt"))));
  qunsetenv("XDG_DATA_HOME");
  qputenv("HOME", home);
}

// A file about to be replaced keeps its name and bytes; its copy goes to
// the trash recorded as from the file's own folder, so the desktop
// restores it there, and nothing is left beside it.
TEST(QtPresenter, CopiesAFileToTheTrashAsIfFromItsFolder) {
  testsupport::TempDir dir;
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(dir.path()));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.file("data")));
  QDir().mkpath(QString::fromStdString(dir.file("salidas")));
  const std::string file = dir.write("salidas/Listado 1%.pdf", "el anterior");
  TestPresenter p;
  EXPECT_TRUE(p.copyToTrash(file));
  EXPECT_EQ(dir.read("salidas/Listado 1%.pdf"), "el anterior");
  EXPECT_EQ(dir.read("data/Trash/files/Listado 1%.pdf"), "el anterior");
  const std::string info = dir.read("data/Trash/info/Listado 1%.pdf.trashinfo");
  // As the trash writes it, escaped or not.
  const std::string escapado = QUrl::toPercentEncoding(QString::fromStdString(file), "/").toStdString();
  EXPECT_TRUE(info.find("\nPath=" + file + "\n") != std::string::npos ||
              info.find("\nPath=" + escapado + "\n") != std::string::npos)
      << info;
  EXPECT_EQ(QDir(QString::fromStdString(dir.file("salidas"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Listado 1%.pdf")});
  EXPECT_FALSE(p.copyToTrash(dir.file("salidas/no-existe.pdf")));
  qunsetenv("XDG_DATA_HOME");
  qputenv("HOME", home);
}

// What an account throws away is its own to see. Under a group's umask
// (002) the trash came out 0775 and a copy sent there 0664, a private
// file's too; the trash is the account's alone, as the desktop makes it,
// and a copy keeps the permissions of the file it was.
TEST(QtPresenter, TheTrashAndTheCopiesSentThereStayTheAccounts) {
  testsupport::TempDir dir;
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(dir.path()));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.file("data")));
  struct GroupUmask {
    mode_t before = ::umask(002);
    ~GroupUmask() { ::umask(before); }
  } groupUmask;
  const auto modeOf = [&](const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::stat(dir.file(name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  };
  TestPresenter p;
  for (const mode_t mode : {0600, 0640, 0644}) {
    const std::string name = "salida" + std::to_string(mode) + ".pdf";
    const std::string file = dir.write(name, "el anterior");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    EXPECT_TRUE(p.copyToTrash(file));
    EXPECT_EQ(modeOf("data/Trash/files/" + name), mode) << name;
  }
  EXPECT_EQ(modeOf("data/Trash"), 0700u);
  qunsetenv("XDG_DATA_HOME");
  qputenv("HOME", home);
}

TEST(QtPresenter, AMissingDocumentDoesNotOpen) {
  TestPresenter p;
  testsupport::TempDir dir;
  EXPECT_FALSE(p.openDocument(dir.file("no-existe.htm")));
}

}  // namespace

namespace {

TEST(QtPresenter, ChoosersAnswerTheUsersChoiceOrNothing) {
  TestPresenter p;
  testsupport::TempDir dir;
  dir.write("Diario.dbf", "x");

  ui::FileRequest save;
  save.caption = "Exportar";
  save.folder = dir.path();
  save.proposedName = "Salida.dbf";
  save.filters = {{"*.dbf", "Fichero de datos"}};
  save.save = true;
  QString caption;
  QStringList filters;
  gui::testing::onNextModal([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    if (!d) {
      ADD_FAILURE() << "not the dialog expected";
      w->close();
      return;
    }
    caption = d->windowTitle();
    filters = d->nameFilters();
    static_cast<QDialog*>(d)->accept();
  });
  EXPECT_EQ(p.chooseFile(save), dir.file("Salida.dbf"));
  EXPECT_EQ(caption, "Exportar");
  EXPECT_EQ(filters, QStringList({"Fichero de datos (*.dbf)"}));

  gui::testing::onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(p.chooseFile(save), std::nullopt);

  ui::FolderRequest folder;
  folder.caption = "Elige una carpeta";
  folder.startFolder = dir.path();
  gui::testing::onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
  const auto chosen = p.chooseFolder(folder);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).canonicalFilePath(),
            QFileInfo(QString::fromStdString(dir.path())).canonicalFilePath());

  gui::testing::onNextModal([](QWidget* w) {
    auto* d = qobject_cast<QColorDialog*>(w);
    if (!d) {
      ADD_FAILURE() << "not the dialog expected";
      w->close();
      return;
    }
    EXPECT_EQ(d->currentColor(), QColor(0x56, 0x34, 0x12));
    d->setCurrentColor(QColor(255, 0, 0));
    d->accept();
  });
  EXPECT_EQ(p.chooseColour(nullptr, 0x123456), 0x0000FFu);
  gui::testing::onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(p.chooseColour(nullptr, 0x123456), std::nullopt);

  gui::testing::onNextModal([](QWidget* w) {
    auto* d = qobject_cast<QFontDialog*>(w);
    if (!d) {
      ADD_FAILURE() << "not the dialog expected";
      w->close();
      return;
    }
    QFont f = d->currentFont();
    f.setPointSize(14);
    f.setBold(true);
    f.setUnderline(true);
    d->setCurrentFont(f);
    d->accept();
  });
  const auto font = p.chooseFont(nullptr, {"Arial", 10, false, false});
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->points, 14);
  EXPECT_TRUE(font->underline);
  EXPECT_FALSE(font->face.empty());
  gui::testing::onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(p.chooseFont(nullptr, {"Arial", 10, false, false}), std::nullopt);
}

// Qt words sizes and dates by the machine's locale and leaves a folder's
// type in English: the file dialog shows them in Spanish whatever the
// machine's locale is, each column as wide as its heading at least, and all
// of them within the view.
TEST(QtPresenter, FileDialogShowsTypesAndDatesInSpanish) {
  testsupport::TempDir dir;
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir.file("Datos"))));
  QFile fichero(QString::fromStdString(dir.write("Cuentas.dbf", std::string(1536, 'x'))));
  ASSERT_TRUE(fichero.open(QIODevice::ReadWrite));
  ASSERT_TRUE(fichero.setFileTime(QDateTime(QDate(2024, 12, 16), QTime(10, 30)), QFileDevice::FileModificationTime));
  fichero.close();
  testsupport::TempDir ajustes;
  const gui::testing::SettingsAside aparte(ajustes.path());
  ui::FileRequest r;
  r.caption = "Nombre del fichero";
  r.folder = dir.path();
  r.save = true;
  std::unique_ptr<QFileDialog> d(gui::makeFileDialog(nullptr, r));
  EXPECT_EQ(d->locale(), QLocale(QLocale::Spanish, QLocale::Spain));
  d->setViewMode(QFileDialog::Detail);
  d->show();
  auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(vista, nullptr);
  QAbstractItemModel* m = vista->model();
  const auto texto = [&](const char* nombre, int columna) {
    const QModelIndex i =
        m->match(m->index(0, 0, vista->rootIndex()), Qt::DisplayRole, QString(nombre), 1, Qt::MatchExactly).value(0);
    return i.isValid() ? m->index(i.row(), columna, i.parent()).data().toString().toStdString() : std::string();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !texto("Datos", 2).empty() && !texto("Cuentas.dbf", 3).empty(); }));
  EXPECT_EQ(texto("Datos", 1), "");
  EXPECT_EQ(texto("Datos", 2), "Carpeta");
  EXPECT_EQ(texto("Cuentas.dbf", 1), "1,50 KiB");
  EXPECT_EQ(texto("Cuentas.dbf", 3), "16/12/24 10:30");
  QHeaderView* cabeceras = vista->header();
  for (int c = 1; c <= 3; ++c) EXPECT_GE(cabeceras->sectionSize(c), cabeceras->sectionSizeHint(c)) << c;
  // The dialog opens wide enough for them all: no heading behind the edge.
  EXPECT_LE(cabeceras->length(), vista->viewport()->width());
}

// The font dialog opens on the initial font; a face that is an alias
// ("Times") opens on the installed family that stands for it.
TEST(QtPresenter, FontDialogOpensOnTheInitialFont) {
  TestPresenter p;
  QFont abierta;
  gui::testing::onNextModal([&abierta](QWidget* w) {
    if (auto* d = qobject_cast<QFontDialog*>(w)) abierta = d->currentFont();
    w->close();
  });
  EXPECT_EQ(p.chooseFont(nullptr, {"Times", 8, true, false}), std::nullopt);
  EXPECT_EQ(abierta.family(), QFontInfo(gui::makeFont("Times", 8)).family());
  EXPECT_EQ(abierta.pointSize(), 8);
  EXPECT_TRUE(abierta.bold());
}

TEST(WidgetWindow, DisablesAndEnablesItsWidgetAndGoesQuietWhenItDies) {
  auto* w = new QDialog;
  gui::WidgetWindow window(w);
  window.DISABLE();
  EXPECT_FALSE(w->isEnabled());
  window.ENABLE();
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(gui::widgetOf(&window), w);
  delete w;
  window.DISABLE();  // nothing left to disable
  EXPECT_EQ(gui::widgetOf(&window), nullptr);
  EXPECT_EQ(gui::widgetOf(nullptr), nullptr);
}

}  // namespace
