/*
 * Checks the progress window a long job keeps open over its disabled owner. The job drives it
 * through free functions that act on the single window held in GMENSESPERA: open it, set a total,
 * report positions, ask whether the user cancelled, end it. Asking about the cancellation is also
 * what lets waiting events run, so a click posted by a test takes effect at that call. Opening a
 * second window ends the first, and any pointer taken from the old one is then stale. The last
 * test covers the error box that returns the focus to a faulty control.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/windows/CorePresenter.h"
#include "core/windows/VMENSESPERA.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"

namespace {

using gui::testing::answerNextBox;

// The owner is shown in the constructor so that it has a native window handle, which the progress
// window takes as its transient parent.
class VMensEsperaTest : public ::testing::Test {
 protected:
  VMensEsperaTest() {
    ui::install(&presenter);
    owner.resize(300, 200);
    owner.show();
  }
  ~VMensEsperaTest() override {
    // Ends a window a test left open while its owner and the presenter still exist; with nothing
    // open it does nothing.
    FINMENSESPERA();
    resetCoreGlobals();
    ui::uninstall(&presenter);
  }
  // Null when no window is open, since the cast of a null pointer is null. Ask again after each
  // MENSESPERA, because that call replaces the window.
  VMENSESPERA* window() const { return dynamic_cast<VMENSESPERA*>(GMENSESPERA.get()); }
  // A click the user made while the job was busy: it waits in the queue
  // until the job lets events run.
  static void postClick(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // The event queue takes ownership of posted events, so they are created with new. A button
    // reports a click only after both press and release.
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, w->mapToGlobal(at),
                                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // On a release, the set of buttons still held no longer includes the released one, hence
    // NoButton as the second button argument.
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, w->mapToGlobal(at),
                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  }
  std::pair<int, QString> bar() const { return {window()->ODCPB->value(), window()->ODCPORCENTAJE->text()}; }

  CorePresenter presenter;
  QDialog owner;
  // Declared after owner, so it is destroyed before the dialog it points to.
  gui::WidgetWindow ownerWindow{&owner};
};

TEST_F(VMensEsperaTest, TheOwnerIsDisabledWhileTheWindowIsOpen) {
  MENSESPERA(&ownerWindow, "Reindexando", true, 0);
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(window()->isVisible());
  EXPECT_FALSE(owner.isEnabled());
  EXPECT_TRUE(window()->isEnabled());
  EXPECT_TRUE(window()->OCCCANCELAR->isVisible());
  EXPECT_TRUE(window()->OCCCANCELAR->isEnabled());
  EXPECT_EQ(window()->ODCTEXTO->text(), "Reindexando");
  EXPECT_EQ(window()->windowHandle()->transientParent(), owner.windowHandle());

  // A second window ends the first (its owner comes back) and takes the new owner.
  QDialog other;
  other.show();
  gui::WidgetWindow otherWindow(&other);
  MENSESPERA(&otherWindow, "Comprobando", false, 0);
  // Ending the first window gives its owner back before the new one is disabled; otherwise the
  // first owner would stay blocked for good.
  EXPECT_TRUE(owner.isEnabled());
  EXPECT_FALSE(other.isEnabled());
  EXPECT_FALSE(window()->OCCCANCELAR->isVisible());

  FINMENSESPERA();
  EXPECT_TRUE(other.isEnabled());
  EXPECT_EQ(GMENSESPERA, nullptr);
  FINMENSESPERA();  // nothing open: nothing happens
}

TEST_F(VMensEsperaTest, ThePercentageOnlyGrowsWhileTheTotalStays) {
  MENSESPERA(&ownerWindow, "Asientos", false, 0);
  EXPECT_FALSE(window()->ODCPB->isVisible());
  EXPECT_FALSE(window()->ODCPORCENTAJE->isVisible());
  MENSESPERATOTAL(250);
  EXPECT_TRUE(window()->ODCPB->isVisible());
  EXPECT_TRUE(window()->ODCPORCENTAJE->isVisible());
  EXPECT_EQ(bar(), std::make_pair(0, QString("0%")));

  struct Step { int pos; int value; const char* text; };
  // The share is rounded to the nearest whole and held at 100: 1 of 250 is 0.4 and shows 0, 2 is
  // 0.8 and shows 1, 4 is 1.6 and shows 2, while 400 would be 160 and shows 100.
  const Step steps[] = {{1, 0, "0%"}, {2, 1, "1%"}, {4, 2, "2%"}, {250, 100, "100%"}, {400, 100, "100%"}};
  for (const auto& s : steps) {
    MENSESPERAPOSICION(s.pos);
    EXPECT_EQ(bar(), std::make_pair(s.value, QString(s.text))) << "position " << s.pos;
  }

  // A changed total starts again from 0. Without that the 100 reached above would hide the 75
  // expected below.
  MENSESPERATOTAL(200);
  MENSESPERAPOSICION(150);
  // 150 of 200 gives 75%. Going back to 100 would be 50%, but the bar never moves backwards under
  // the same total.
  MENSESPERAPOSICION(100);
  EXPECT_EQ(bar(), std::make_pair(75, QString("75%")));

  MENSESPERAPOSICION(160);
  MENSESPERATOTAL(1000);  // a new phase starts from 0
  EXPECT_EQ(bar(), std::make_pair(0, QString("0%")));
  // 5 of 1000 is 0.5%, and the half rounds up to 1.
  MENSESPERAPOSICION(5);
  EXPECT_EQ(bar(), std::make_pair(1, QString("1%")));

  // A negative total shows the bar but keeps it at 0 for every position; a plain division of -10
  // by -10 would have given 100%. NTOTAL still reports the total as it was set.
  MENSESPERATOTAL(-10);
  MENSESPERAPOSICION(-10);
  MENSESPERAPOSICION(500);
  EXPECT_TRUE(window()->ODCPB->isVisible());
  EXPECT_EQ(bar(), std::make_pair(0, QString("0%")));
  EXPECT_EQ(window()->NTOTAL(), -10);

  // A total of 0 means no known length, so the bar is hidden again.
  MENSESPERATOTAL(0);
  EXPECT_FALSE(window()->ODCPB->isVisible());
}

TEST_F(VMensEsperaTest, CancelAsksAndIsSeenAtTheNextEventPass) {
  MENSESPERA(&ownerWindow, "Importando", true, 100);
  QPushButton* cancel = window()->OCCCANCELAR;

  QString asked, caption;
  // The answer is prepared before the events run, because the question is modal and would block
  // inside MENSESPERACANCELADO.
  answerNextBox(QMessageBox::No, [&](QMessageBox* box) {
    asked = box->text();
    caption = box->windowTitle();
  });
  postClick(cancel);
  // LCANCELADO only reads the flag, while MENSESPERACANCELADO first lets the posted click through
  // and thereby opens the question.
  EXPECT_FALSE(window()->LCANCELADO());  // nothing runs until the job lets it
  EXPECT_FALSE(MENSESPERACANCELADO());
  EXPECT_EQ(asked, "¿ Interrumpimos el proceso ?");
  EXPECT_EQ(caption, "Pregunta");
  // After a "no" the job goes on, so the animation keeps running; the "yes" below stops it but
  // leaves the window open until the job ends it.
  EXPECT_TRUE(window()->ODCANI->running());

  answerNextBox(QMessageBox::Yes);
  postClick(cancel);
  EXPECT_TRUE(MENSESPERACANCELADO());
  EXPECT_TRUE(MENSESPERACANCELADO());  // stays until the window closes
  EXPECT_TRUE(window()->isVisible());
  EXPECT_FALSE(window()->ODCANI->running());

  MENSESPERA(&ownerWindow, "Otra", true, 100);
  EXPECT_FALSE(MENSESPERACANCELADO());  // a new window starts clear
  FINMENSESPERA();
  EXPECT_FALSE(MENSESPERACANCELADO());
}

TEST_F(VMensEsperaTest, AWindowClosedWhileItsQuestionWaitsGoesQuietly) {
  MENSESPERA(&ownerWindow, "Importando", true, 100);
  // The window is ended from inside its own question, which itself runs inside
  // MENSESPERACANCELADO. When the question returns, the window is already gone, so nothing on the
  // way back may touch it; the call then answers as with no window open.
  gui::testing::onNextModal([](QWidget*) { FINMENSESPERA(); });
  postClick(window()->OCCCANCELAR);
  EXPECT_FALSE(MENSESPERACANCELADO());
  EXPECT_EQ(GMENSESPERA, nullptr);
  EXPECT_TRUE(owner.isEnabled());
}

// Escape, or the window manager's close (Alt+F4: the window has the
// keyboard while its job runs), hid the window while the job went on unseen
// behind its disabled owner. Either does what "Cancelar" does where it
// shows, and nothing where it does not.
TEST_F(VMensEsperaTest, EscapeOrTheWindowManagersCloseOnlyDoWhatCancelarDoes) {
  // The question's answer is yes; it is counted.
  struct Pregunta : CorePresenter {
    std::vector<std::string> preguntas;
    // Answers at once without opening a box, so the cases need no modal hook and the number of
    // questions can be compared.
    bool question(ui::Window*, const std::string&, const std::string& texto) override {
      preguntas.push_back(texto);
      return true;
    }
  } pregunta;
  // install returns the presenter that was active. It is put back at the end because pregunta is
  // local to this test and must not stay installed after it.
  ui::Presenter* antes = ui::install(&pregunta);
  const struct {
    const char* como;
    bool cancelar;
    std::function<void(VMENSESPERA*)> cierra;
  } casos[] = {
      {"Escape, without Cancelar", false, [](VMENSESPERA* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"closed, without Cancelar", false, [](VMENSESPERA* w) { w->close(); }},
      {"Escape, with Cancelar", true, [](VMENSESPERA* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"closed, with Cancelar", true, [](VMENSESPERA* w) { w->close(); }},
  };
  for (const auto& c : casos) {
    pregunta.preguntas.clear();
    MENSESPERA(&ownerWindow, "Importando", c.cancelar, 100);
    gui::testing::showActive(window());
    c.cierra(window());
    // Lets any queued closing or question happen before the checks, so that a window hidden late
    // would still be noticed.
    QApplication::processEvents();
    EXPECT_TRUE(window()->isVisible()) << c.como;
    EXPECT_FALSE(owner.isEnabled()) << c.como;
    EXPECT_EQ(pregunta.preguntas,
              c.cancelar ? std::vector<std::string>{"¿ Interrumpimos el proceso ?"} : std::vector<std::string>{})
        << c.como;
    // With "Cancelar" showing, the "yes" marks the job as cancelled, yet the window stays up and
    // the owner disabled until FINMENSESPERA.
    EXPECT_EQ(MENSESPERACANCELADO(), c.cancelar) << c.como;
    FINMENSESPERA();
  }
  ui::install(antes);
}

TEST_F(VMensEsperaTest, TheWindowStaysAliveWhileTheJobLetsEventsRun) {
  MENSESPERA(&ownerWindow, "Trabajando", false, 10);
  const int first = window()->ODCANI->frame();
  // Waits at most 30 times 20 ms and stops at the first change of frame, so a slow machine gets
  // time and a fast one loses none.
  for (int i = 0; i < 30 && window()->ODCANI->frame() == first; ++i) {
    QTest::qWait(20);
    MENSESPERACANCELADO();
  }
  EXPECT_NE(window()->ODCANI->frame(), first);
}

TEST_F(VMensEsperaTest, Snapshot) {
  MENSESPERA(&ownerWindow, "Regenerando asientos de facturas emitidas", true, 250);
  MENSESPERAPRINCIPAL("Empresa 0005 - Ejercicio 2026");
  // 93 of 250 is 37.2, so the picture shows 37%. The second picture has neither bar nor cancel
  // button.
  MENSESPERAPOSICION(93);
  EXPECT_TRUE(gui::renderToPng(window(), gui::snapshotPath("VMENSESPERA")));
  MENSESPERA(&ownerWindow, "Contando registros", false, 0);
  EXPECT_TRUE(gui::renderToPng(window(), gui::snapshotPath("VMENSESPERA-sin-barra")));
}

TEST(MuestraErrorF, PutsTheFocusBackOnTheFaultyControl) {
  CorePresenter presenter;
  ui::install(&presenter);
  QDialog dialog;
  auto* edit = new QLineEdit("430000", &dialog);
  auto* other = new QLineEdit("x", &dialog);
  auto* button = new QPushButton("Aceptar", &dialog);
  edit->move(0, 0);
  other->move(0, 30);
  button->move(0, 60);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  gui::WidgetWindow window(&dialog);

  struct Case { const char* name; QWidget* control; QWidget* focus; QString selected; };
  // A single-line edit gets its whole text selected along with the focus, so the next key typed
  // replaces the wrong value. Without a control, the focus stays where it was.
  const Case cases[] = {
      {"no control", nullptr, other, ""},
      {"push button", button, button, ""},
      {"single-line edit", edit, edit, "430000"},
  };
  for (const auto& c : cases) {
    // The focus starts on a neutral field in each case, so finding it on the faulty control proves
    // that MUESTRAERRORF moved it.
    other->setFocus();
    QString boxText;
    answerNextBox(QMessageBox::Ok, [&](QMessageBox* box) { boxText = box->text(); });
    gui::WidgetControl control(c.control);
    MUESTRAERRORF(&window, "Cuenta inexistente", c.control ? &control : nullptr);
    QApplication::processEvents();
    EXPECT_EQ(boxText, "Cuenta inexistente") << c.name;
    EXPECT_EQ(dialog.focusWidget(), c.focus) << c.name;
    EXPECT_EQ(edit->selectedText(), c.selected) << c.name;
    // Clears the selection so that it cannot leak into a case added after this one.
    edit->deselect();
  }
  ui::uninstall(&presenter);
}

}  // namespace
