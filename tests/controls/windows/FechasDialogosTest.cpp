// The date-range question and the one-date dialog, answered synchronously.
#include <gmock/gmock.h>

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "controls/windows/VDesdeHasta.h"
#include "core/Comandos.h"
#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Texto.h"
#include "platform/gui/Snapshot.h"
#include "controls/windows/EntornoDialogos.h"

using ::testing::ElementsAre;
using gui::testing::SyncModal;

namespace {

Date diaMesAno(int d, int m, int a) { return Date::fromYmd(a, m, d); }

// Puts a text into a masked edit as the user would leave it.
void escribe(KESTRALSLE* e, const std::string& texto) { e->TEXTVALUE(texto); }

bool esCero(const Array& a) { return a.size() == 1 && a[0].isNumber() && a[0].asNumber() == 0; }

class FechasDialogosTest : public EntornoDialogos {};

TEST_F(FechasDialogosTest, RangeAcceptedByEnterOnBothEdits) {
  GPARAMETROS->FINIEJE(diaMesAno(1, 1, 2005));
  std::string desdeAlAbrir, hastaAlAbrir, titulo, codigo;
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VDESDEHASTA*>(d);
    titulo = v->windowTitle().toStdString();
    codigo = GVIDEO->PANTALLAACTUAL();
    desdeAlAbrir = v->edicionDesde()->TEXTVALUE();
    hastaAlAbrir = v->edicionHasta()->TEXTVALUE();
    EXPECT_EQ(QApplication::focusWidget(), v->edicionDesde());
    escribe(v->edicionDesde(), "10/05/2005");
    escribe(v->edicionHasta(), "10/05/2005");
    tecla(v->edicionDesde(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->edicionHasta());
    tecla(v->edicionHasta(), Qt::Key_Return);
  }});
  const Array r = LEEDESDEHASTA(nullptr, Date(), Date());
  EXPECT_EQ(desdeAlAbrir, "01/01/2005");  // the fiscal year's first day
  EXPECT_EQ(hastaAlAbrir, DToC(Date::today()));
  EXPECT_EQ(titulo, "Indica las fechas del periodo");
  EXPECT_EQ(codigo, "105");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].toDate(), diaMesAno(10, 5, 2005));
  EXPECT_EQ(r[1].toDate(), diaMesAno(10, 5, 2005));
  EXPECT_TRUE(esCero(GRESULTADO));
  EXPECT_EQ(GVIDEO->SECUENCIAACTUAL(), "");
  EXPECT_EQ(modal.runs(), 1);
}

TEST_F(FechasDialogosTest, RangeChecksKeepTheDialogOpen) {
  pantalla.setReporter([](const std::string& w) { ADD_FAILURE() << w; });
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VDESDEHASTA*>(d);
    escribe(v->edicionHasta(), "");
    v->MENUCOMMAND(2);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), v->edicionDesde());
    escribe(v->edicionDesde(), "10/05/2005");
    escribe(v->edicionHasta(), "01/05/2005");
    tecla(v->edicionDesde(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->ACTIVA());
    tecla(v->edicionDesde(), Qt::Key_C, Qt::AltModifier);
  }});
  const Array r = LEEDESDEHASTA(nullptr, diaMesAno(1, 5, 2005), diaMesAno(31, 5, 2005));
  EXPECT_TRUE(r.empty());
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error),
              ElementsAre("No se puede poner una fecha nula", "Las fechas no están en orden"));
  EXPECT_TRUE(esCero(GRESULTADO));
}

// Types characters into a masked edit as the keyboard does.
void teclea(QWidget* e, const std::string& texto) {
  for (char c : texto) {
    QKeyEvent pulsa(QEvent::KeyPress, Qt::Key(c), Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(e, &pulsa);
  }
}

// 31/02/2024 typed over a date used to go back to the date it replaced (or
// to the fiscal year's first day the dialog opened with) when the edit was
// left, and the range was accepted with a date the user never chose. It is
// no date: it reads as the empty date and accepting is refused, in either
// edit, with the focus back on the from-date edit and the text as typed.
TEST_F(FechasDialogosTest, AnImpossibleDateIsRefusedAsAnEmptyOneNeverReplacedByAnother) {
  for (const bool enDesde : {true, false}) {
    SCOPED_TRACE(enDesde ? "desde" : "hasta");
    pantalla.clear();
    std::string tecleado, alSalir, alRechazar;
    bool abiertoTrasRechazar = false, seleccionado = false;
    QWidget* foco = nullptr;
    UMSLE* desdeEdit = nullptr;
    SyncModal modal({[&](QDialog* d) {
      auto* v = static_cast<VDESDEHASTA*>(d);
      desdeEdit = v->edicionDesde();
      UMSLE* e = enDesde ? v->edicionDesde() : v->edicionHasta();
      if (!enDesde) tecla(v->edicionDesde(), Qt::Key_Return);
      e->setCursorPosition(0);
      teclea(e, "31");
      tecleado = e->text().toStdString();
      tecla(e, Qt::Key_Return);
      alSalir = e->text().toStdString();
      if (enDesde) tecla(v->edicionHasta(), Qt::Key_Return);
      abiertoTrasRechazar = v->isVisible();
      foco = QApplication::focusWidget();
      alRechazar = e->text().toStdString();
      QApplication::processEvents();
      seleccionado = v->edicionDesde()->selectedText() == v->edicionDesde()->text();
      tecla(v->edicionDesde(), Qt::Key_Escape);
    }});
    const Array r = LEEDESDEHASTA(nullptr, diaMesAno(10, 2, 2024), diaMesAno(29, 2, 2024));
    EXPECT_EQ(tecleado, "31/02/2024");
    EXPECT_EQ(alSalir, "31/02/2024");
    EXPECT_EQ(alRechazar, "31/02/2024");
    EXPECT_TRUE(abiertoTrasRechazar);
    EXPECT_EQ(foco, desdeEdit);
    EXPECT_TRUE(seleccionado);
    EXPECT_TRUE(r.empty());
    EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ElementsAre("No se puede poner una fecha nula"));
  }
}

// The one-date dialog gave no date for 31/02/2024, as if it had been
// cancelled: it refuses it as the range dialog does, and takes the
// corrected date.
TEST_F(FechasDialogosTest, OneDateRefusesAnImpossibleDate) {
  VLEEFECHA v(nullptr);
  v.SETUP(diaMesAno(10, 2, 2024));
  muestra(&v);
  v.edicion()->setCursorPosition(0);
  teclea(v.edicion(), "31");
  auto* aceptar = qobject_cast<QPushButton*>(v.control("ACEPTAR"));
  aceptar->click();
  EXPECT_TRUE(v.isVisible());
  EXPECT_TRUE(v.FECHA().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), v.edicion());
  EXPECT_EQ(v.edicion()->text().toStdString(), "31/02/2024");
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ElementsAre("No se puede poner una fecha nula"));
  v.edicion()->setCursorPosition(0);
  teclea(v.edicion(), "29");
  aceptar->click();
  EXPECT_FALSE(v.isVisible());
  EXPECT_EQ(v.FECHA(), diaMesAno(29, 2, 2024));
}

// Tab walks the edits as Down does: on the to-date edit it goes on to the
// next control instead of accepting the range behind the user's back.
TEST_F(FechasDialogosTest, TabOnTheLastEditMovesOnAndDoesNotAccept) {
  bool abierto = false;
  QWidget* foco = nullptr;
  UMSLE* desdeEdit = nullptr;
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VDESDEHASTA*>(d);
    desdeEdit = v->edicionDesde();
    tecla(v->edicionDesde(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), v->edicionHasta());
    tecla(v->edicionHasta(), Qt::Key_Tab);
    abierto = v->isVisible();
    foco = QApplication::focusWidget();
    tecla(v->edicionDesde(), Qt::Key_Escape);
  }});
  EXPECT_TRUE(LEEDESDEHASTA(nullptr, diaMesAno(1, 5, 2005), diaMesAno(31, 5, 2005)).empty());
  EXPECT_TRUE(abierto);
  EXPECT_EQ(foco, desdeEdit);
  EXPECT_TRUE(pantalla.texts(ui::MessageKind::Error).empty());
}

TEST_F(FechasDialogosTest, RangeCancelledByEscOrTheCloseBox) {
  SyncModal modal({[&](QDialog* d) { tecla(static_cast<VDESDEHASTA*>(d)->edicionDesde(), Qt::Key_Escape); },
                   [&](QDialog* d) { d->close(); }});
  EXPECT_TRUE(LEEDESDEHASTA(nullptr, diaMesAno(1, 5, 2005), diaMesAno(31, 5, 2005)).empty());
  EXPECT_TRUE(LEEDESDEHASTA(nullptr, diaMesAno(1, 5, 2005), diaMesAno(31, 5, 2005)).empty());
  EXPECT_TRUE(esCero(GRESULTADO));
  EXPECT_EQ(modal.runs(), 2);
}

TEST_F(FechasDialogosTest, NoticeOnCtrlShiftF10OnlyFor738Days) {
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VDESDEHASTA*>(d);
    tecla(v->edicionDesde(), Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pantalla.count(ui::MessageKind::Information), 0u);
    v->HASTA(v->DESDE() + 738);
    tecla(v->edicionDesde(), Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    tecla(v->edicionDesde(), Qt::Key_Escape);
  }});
  LEEDESDEHASTA(nullptr, diaMesAno(1, 1, 2004), diaMesAno(1, 6, 2004));
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Information), ElementsAre(ROTULOCR(Date::today().year())));
}

// What a date edit has to spare around a four-digit-year date: its
// contents less Qt's own margins and the widest date's text. The date used
// to fill the edit from border to border; two digits' room reads easily.
int holgura(QLineEdit* e) {
  QStyleOptionFrame o;
  o.initFrom(e);
  o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
  const QRect c = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
  const QMargins m = e->textMargins();
  constexpr int kMargenQt = 2;  // each side, inside the contents
  return c.width() - m.left() - m.right() - 2 * kMargenQt - e->fontMetrics().horizontalAdvance("00/00/0000");
}

TEST_F(FechasDialogosTest, DateEditsHaveRoomForFourDigitYears) {
  VDESDEHASTA rango(nullptr);
  VLEEFECHA una(nullptr);
  for (QLineEdit* e : {static_cast<QLineEdit*>(rango.edicionDesde()), static_cast<QLineEdit*>(rango.control("HASTA")),
                       static_cast<QLineEdit*>(una.edicion())}) {
    EXPECT_GE(holgura(e), e->fontMetrics().horizontalAdvance("00")) << e->objectName().toStdString() << " " << e->width();
    // Grown to the right, not over its label.
    const QWidget* w = e->window();
    EXPECT_LE(e->geometry().right(), w->width());
  }
  // Nothing overlaps: the from-date edit keeps clear of the to-date label.
  EXPECT_LT(rango.edicionDesde()->geometry().right(), rango.control("FIXEDTEXT2")->geometry().left());
}

TEST_F(FechasDialogosTest, RangeSnapshot) {
  VDESDEHASTA v(nullptr);
  v.DESDE(diaMesAno(1, 1, 2005));
  v.HASTA(diaMesAno(31, 12, 2005));
  v.SETUP(105, std::nullopt, {}, "LeeDesdeHasta");
  EXPECT_EQ(qobject_cast<QLabel*>(v.control("FIXEDTEXT1"))->text(), "Desde  :");
  EXPECT_TRUE(v.control("FIXEDTEXT1")->font().bold());
  EXPECT_TRUE(gui::renderToPng(&v, gui::snapshotPath("VDESDEHASTA")));
  v.close();
}

TEST_F(FechasDialogosTest, OneDateAcceptedOrEscaped) {
  {
    VLEEFECHA v(nullptr);
    v.SETUP(diaMesAno(3, 3, 2005));
    muestra(&v);
    EXPECT_EQ(v.edicion()->TEXTVALUE(), "03/03/2005");
    escribe(v.edicion(), "04/03/2005");
    qobject_cast<QPushButton*>(v.control("ACEPTAR"))->click();
    EXPECT_EQ(v.FECHA(), diaMesAno(4, 3, 2005));
    EXPECT_FALSE(v.isVisible());
  }
  {
    VLEEFECHA v(nullptr);
    v.SETUP(diaMesAno(3, 3, 2005));
    muestra(&v);
    tecla(v.edicion(), Qt::Key_Escape);
    EXPECT_TRUE(v.FECHA().isEmpty());
    EXPECT_FALSE(v.isVisible());
  }
  VLEEFECHA v(nullptr);
  v.SETUP(diaMesAno(3, 3, 2005));
  EXPECT_TRUE(qobject_cast<QPushButton*>(v.control("ACEPTAR"))->isDefault());
  EXPECT_TRUE(gui::renderToPng(&v, gui::snapshotPath("VLEEFECHA")));
  v.close();
}

}  // namespace
