// The month calendar and its dialog, offscreen.
#include <gmock/gmock.h>

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "controls/windows/KestralSle.h"
#include "controls/windows/PeCalendar.h"
#include "core/FieldSpec.h"
#include "platform/gui/Snapshot.h"
#include "controls/windows/EntornoDialogos.h"

using gui::testing::SyncModal;

namespace {

// Takes day, month and year, the reverse of fromYmd, so that the dates read as they do on screen.
Date f(int d, int m, int a) { return Date::fromYmd(a, m, d); }

// A window holding a date edit at a place of the screen.
struct Ventana : QWidget, gui::QtWindow, PropietarioEdicion {
  KESTRALSLE* edit;
  Ventana() {
    edit = new KESTRALSLE(this, this);
    edit->FIELDSPEC(std::make_shared<D8>());
    // The placement test relies on this offset of 10, 10: it moves the window by the same amount
    // to put the edit at a chosen point of the screen.
    edit->setGeometry(10, 10, 90, 22);
  }
  QWidget* widget() const override { return const_cast<Ventana*>(this); }
  ui::Window* ventana() override { return this; }
};

// Counts the paint events and the region each asked for.
struct Pintadas : QObject {
  // One region per paint event, so the size tells how many paints happened and each entry how much
  // was asked for.
  std::vector<QRegion> regiones;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) regiones.push_back(static_cast<QPaintEvent*>(e)->region());
    // Returning false lets the event go on to the calendar, which still paints itself.
    return false;
  }
};

class CalendarioDialogoTest : public EntornoDialogos {
 protected:
  void TearDown() override {
    // The executor is shared by all calendars, and the one set in a test captures that test's
    // local variables by reference. It must be gone before another test opens a menu.
    PECALENDAR::ponEjecutorMenu(nullptr);
    EntornoDialogos::TearDown();
  }
};

TEST_F(CalendarioDialogoTest, EnterWritesTheDateEscLeavesTheEdit) {
  Ventana v;
  v.edit->TEXTVALUE("15/12/2005");
  {
    DLGPECALENDAR d(&v, v.edit);
    d.SETUP(v.edit, CToD(v.edit->TEXTVALUE()));
    EXPECT_EQ(d.windowTitle(), "Calendario");
    muestra(&d);
    d.calendario()->setFocus();
    // Goes one month on and keeps the day, here across the end of the year: 15/12/2005 becomes
    // 15/01/2006. Only the calendar's date moves; the edit keeps its text until Enter.
    tecla(d.calendario(), Qt::Key_PageDown);
    EXPECT_EQ(d.calendario()->CURRENTDATE(), f(15, 1, 2006));
    tecla(d.calendario(), Qt::Key_Tab);  // takes every key; Tab does nothing
    EXPECT_EQ(QApplication::focusWidget(), d.calendario());
    tecla(d.calendario(), Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(v.edit->TEXTVALUE(), "15/12/2005");
  }
  {
    DLGPECALENDAR d(&v, v.edit);
    d.SETUP(v.edit, f(29, 2, 2004));
    muestra(&d);
    d.calendario()->setFocus();
    // "a" goes a year forward and "A" a year back. 29/02/2004 becomes 28/02/2005 because that year
    // has no 29th, and going back gives 28/02/2004: the original day is not remembered.
    QTest::keyClicks(d.calendario(), "a");
    EXPECT_EQ(d.calendario()->CURRENTDATE(), f(28, 2, 2005));
    QTest::keyClicks(d.calendario(), "A");
    EXPECT_EQ(d.calendario()->CURRENTDATE(), f(28, 2, 2004));
    tecla(d.calendario(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(v.edit->TEXTVALUE(), "28/02/2004");
  }
}

TEST_F(CalendarioDialogoTest, TheMaskedEditOpensItThroughItsHook) {
  instalaCalendario();
  Ventana v;
  v.edit->TEXTVALUE("10/05/2005");
  // The call to lanzaCalendario blocks while the dialog is open, so what the user does must be set
  // up beforehand. This function runs while the dialog is open and closes it with Enter.
  SyncModal modal({[](QDialog* d) {
    auto* c = static_cast<DLGPECALENDAR*>(d)->calendario();
    EXPECT_EQ(c->CURRENTDATE(), f(10, 5, 2005));
    c->setFocus();
    tecla(c, Qt::Key_Right);
    tecla(c, Qt::Key_Return);
  }});
  EXPECT_TRUE(lanzaCalendario(&v, v.edit, CToD(v.edit->TEXTVALUE())));
  EXPECT_EQ(v.edit->TEXTVALUE(), "11/05/2005");
  EXPECT_EQ(modal.runs(), 1);
}

TEST_F(CalendarioDialogoTest, MovesInsideTheMonthRepaintTwoCells) {
  DLGPECALENDAR d(nullptr, nullptr);
  d.SETUP(nullptr, f(17, 6, 2005));
  muestra(&d);
  PECALENDAR* c = d.calendario();
  c->setFocus();
  // Lets the paints left over from showing and focusing finish before the filter starts to count.
  QApplication::processEvents();
  Pintadas p;
  c->installEventFilter(&p);
  tecla(c, Qt::Key_Home);
  QApplication::processEvents();
  EXPECT_EQ(c->CURRENTDATE(), f(1, 6, 2005));
  ASSERT_EQ(p.regiones.size(), 1u);
  // Only the cell that was left, the 17th, and the one entered, the 1st, may be asked for.
  // Comparing the exact region also catches a repaint that is too large.
  EXPECT_EQ(p.regiones[0], QRegion(c->celda(f(1, 6, 2005))).united(c->celda(f(17, 6, 2005))));
  p.regiones.clear();
  tecla(c, Qt::Key_End);
  QApplication::processEvents();
  ASSERT_EQ(p.regiones.size(), 1u);
  const QRegion esperada = QRegion(c->celda(f(1, 6, 2005))).united(c->celda(f(30, 6, 2005)));
  EXPECT_EQ(p.regiones[0], esperada);
  p.regiones.clear();
  tecla(c, Qt::Key_Right);  // into July: the whole control
  QApplication::processEvents();
  ASSERT_EQ(p.regiones.size(), 1u);
  EXPECT_EQ(p.regiones[0], QRegion(c->rect()));
  EXPECT_EQ(c->CURRENTDATE(), f(1, 7, 2005));
}

TEST_F(CalendarioDialogoTest, DoubleClickOnADayWritesAndCloses) {
  Ventana v;
  DLGPECALENDAR d(&v, v.edit);
  d.SETUP(v.edit, f(10, 5, 2005));  // May 2005 starts on a Sunday
  muestra(&d);
  PECALENDAR* c = d.calendario();
  const MODELOCALENDARIO& m = c->modelo();
  QTest::mouseDClick(c, Qt::LeftButton, {}, QPoint(m.anchoCelda() / 2, m.altoCabecera() + m.altoFila() / 2));
  EXPECT_TRUE(d.isVisible());  // the weekday names
  // Each click aims at the middle of the first column. Half a row below the header lies the row of
  // weekday names, and one and a half rows below it the first week. Weeks start on Monday, so in a
  // month whose 1st is a Sunday that cell is blank.
  QTest::mouseDClick(c, Qt::LeftButton, {}, QPoint(m.anchoCelda() / 2, m.altoCabecera() + m.altoFila() * 3 / 2));
  EXPECT_TRUE(d.isVisible());  // a blank cell before the 1st
  const QRect dia = c->celda(f(19, 5, 2005));
  QTest::mouseClick(c, Qt::LeftButton, {}, dia.center());
  QTest::mouseDClick(c, Qt::LeftButton, {}, dia.center());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(v.edit->TEXTVALUE(), "19/05/2005");
}

TEST_F(CalendarioDialogoTest, MonthPopupAndYearEditor) {
  DLGPECALENDAR d(nullptr, nullptr);
  d.SETUP(nullptr, f(31, 3, 2005));
  muestra(&d);
  PECALENDAR* c = d.calendario();
  c->repaint();  // the header boxes come from a full paint
  QStringList meses;
  // Takes the place of showing the menu, which would wait for a user. It notes the month names and
  // returns the entry at index 3, as if it had been picked.
  PECALENDAR::ponEjecutorMenu([&](QMenu* menu, QPoint) -> QAction* {
    for (QAction* a : menu->actions()) meses << a->text();
    EXPECT_EQ(menu->actions().front()->data().toInt(), 3001);
    return menu->actions().at(3);  // April
  });
  const RectCalendario mes = c->modelo().cajaMes();
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(mes.left + 2, mes.top + 2));
  EXPECT_EQ(meses.size(), 12);
  EXPECT_EQ(meses.front(), "Enero");
  // April has no 31st, so the day drops to the 30th.
  EXPECT_EQ(c->CURRENTDATE(), f(30, 4, 2005));

  // The month has changed, so the header is painted again before the box of the year is read.
  c->repaint();
  const RectCalendario anio = c->modelo().cajaAnio();
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(anio.left + 2, anio.top + 2));
  ASSERT_NE(c->editorAnio(), nullptr);
  EXPECT_EQ(c->editorAnio()->text().trimmed(), "2005");
  // The arrow changes only the editor's text; the calendar's date takes the new year once the
  // focus leaves the editor.
  c->spinnerAnio()->findChild<QToolButton*>("arriba")->click();
  EXPECT_EQ(c->editorAnio()->text(), "2006");
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, c->height() - 2));  // focus back: applied
  EXPECT_EQ(c->editorAnio(), nullptr);
  EXPECT_EQ(c->CURRENTDATE().year(), 2006);

  c->EDITYEAR();
  c->editorAnio()->setText("3000");  // not a year of the calendar: ignored
  c->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(c->CURRENTDATE().year(), 2006);
}

TEST_F(CalendarioDialogoTest, OpensBesideTheEditByTheScreenHalves) {
  pantalla.screen({1024, 768, 1024, 740});
  struct Caso { QPoint edit; bool derecha, arriba; };
  // The screen is 1024 wide, so an edit at x 800 lies in the right half and the dialog lines up
  // with its right edge; at x 100 it lines up with the left. At y 600 the dialog goes above the
  // edit, at y 100 below it.
  for (const auto& c : std::vector<Caso>{{{100, 100}, false, false}, {{800, 600}, true, true}, {{800, 100}, true, false}}) {
    Ventana v;
    v.setGeometry(c.edit.x() - 10, c.edit.y() - 10, 120, 60);
    v.show();
    QApplication::processEvents();
    DLGPECALENDAR d(&v, v.edit);
    const QRect e(v.edit->mapToGlobal(QPoint(0, 0)), v.edit->size());
    // The place is already set by the constructor: neither SETUP nor a show comes before this. In
    // a QRect, right and bottom are the last pixels inside, hence the + 1 where the dialog and the
    // edit touch.
    const QRect yo = d.frameGeometry();
    if (c.derecha)
      EXPECT_EQ(yo.right(), e.right());
    else
      EXPECT_EQ(yo.left(), e.left());
    if (c.arriba)
      EXPECT_EQ(yo.bottom() + 1, e.top());
    else
      EXPECT_EQ(yo.top(), e.bottom() + 1);
  }
}

TEST_F(CalendarioDialogoTest, Snapshot) {
  DLGPECALENDAR d(nullptr, nullptr);
  d.SETUP(nullptr, f(15, 5, 2005));  // May 2005 starts on a Sunday
  EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath("calendario")));
  d.close();
}

}  // namespace
