/*
 * Checks the state that start-up leaves behind: the language of Qt's buttons, the settings, and
 * the presenter and report dialogs installed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "core/windows/CorePresenter.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/Presenter.h"
#include "printing/DialogosInforme.h"
#include "printing/windows/DialogosImpresion.h"

namespace {

// Qt's standard buttons came in English in a Spanish program.
TEST(InicioPrograma, LasPreguntasDeQtHablanEspanol) {
  std::vector<std::string> botones;
  // Queued before question() blocks, so it runs inside the box's own event loop.
  QTimer::singleShot(0, [&] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caja) return;
    QAbstractButton* no = nullptr;
    for (QAbstractButton* b : caja->buttons()) {
      botones.push_back(b->text().remove(QLatin1Char('&')).toStdString());
      // Found by its standard role, not its caption, so the box is answered even if the
      // translation is missing.
      if (caja->standardButton(b) == QMessageBox::No) no = b;
    }
    if (no) no->click();
    else caja->reject();
  });
  EXPECT_FALSE(ui::presenter().question(nullptr, "Pregunta", "¿Seguimos?"));
  EXPECT_THAT(botones, ::testing::UnorderedElementsAre("Sí", "No"));
}

TEST(InicioPrograma, DejaPuestoLoQueCadaProgramaNecesita) {
  EXPECT_TRUE(settings().deletedHidden);
  EXPECT_TRUE(settings().exclusive);
  EXPECT_NE(dynamic_cast<CorePresenter*>(&ui::presenter()), nullptr);
  // Same address: the report dialogs in use are the printing ones themselves.
  EXPECT_EQ(&dialogosInforme(), &dialogosImpresion());
}

}  // namespace
