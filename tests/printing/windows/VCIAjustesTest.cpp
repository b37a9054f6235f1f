// The "Ajustes" page and the position editor offscreen: the lists with no
// saved file, position 5's editor, the three-digit edits, the font dialog
// cancelled and accepted, the default buttons and "Guardar".
#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>
#include <fstream>
#include <iterator>

#include "platform/gui/Snapshot.h"
#include "printing/ImpreDat.h"
#include "printing/windows/EntornoImpresion.h"
#include "printing/windows/VCIPosicion.h"

using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

// The file the defaults give, "·" being the byte 0xB7.
const std::string kDefecto =
    "CP  2  0\xB7" "CP  5  0\xB7" "IP  3  0\xB7" "DP  3  0\xB7" "CP  7  0\r\n"
    " 5NNN\xB7" " 7SNN\xB7" " 3NNN\xB7" " 3SNN";

// Exercises the settings page through real button clicks and reads results back from three places:
// the visible list cells, the settings held by the dialog and the bytes on disk. List rows count
// from 1 and the settings arrays from 0, so row 5 of the positions is APOSICIONES[4]. The dialog
// takes the saved file when it is built, so a test that needs one writes it before calling
// dialogo().
class VCIAjustesTest : public EntornoImpresion {
 protected:
  // Collects the five cells of row n, counted from 1, as the lists show them, so one ElementsAre
  // checks a whole row.
  static std::vector<std::string> fila(JLISTVIEW* lista, int n) {
    std::vector<std::string> t;
    for (int c = 1; c <= 5; ++c) t.push_back(lista->celda(n, c));
    return t;
  }
  // Finds the button by its object name and clicks it synchronously: when the click opens a modal
  // editor, this returns only once that editor has closed.
  static void pulsa(VCIAJUSTES* p, const char* nombre) { p->controles().get<QPushButton>(nombre)->click(); }
  // Binary mode keeps the CR LF and the 0xB7 separators byte for byte. A file that cannot be
  // opened reads as an empty string, which then fails the comparison.
  static std::string leeFichero(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
};

TEST_F(VCIAjustesTest, ListsWithNoFile) {
  auto d = dialogo();
  VCIAJUSTES* p = d->OAJUSTES();
  ASSERT_EQ(p->LVPOSICION()->topLevelItemCount(), 5);
  EXPECT_THAT(fila(p->LVPOSICION(), 1), ElementsAre("Título General", "Al principio", "2", "En el centro", "0"));
  EXPECT_THAT(fila(p->LVPOSICION(), 2), ElementsAre("Título Trabajo", "Al principio", "5", "En el centro", "0"));
  EXPECT_THAT(fila(p->LVPOSICION(), 3), ElementsAre("Fecha", "Al principio", "3", "A la izquierda", "0"));
  EXPECT_THAT(fila(p->LVPOSICION(), 4), ElementsAre("Página", "Al principio", "3", "A la derecha", "0"));
  EXPECT_THAT(fila(p->LVPOSICION(), 5), ElementsAre("Registros", "----------", "7", "En el centro", "0"));
  ASSERT_EQ(p->LVTIPOLETRA()->topLevelItemCount(), 4);
  EXPECT_THAT(fila(p->LVTIPOLETRA(), 1), ElementsAre("Título General", "Times Roman 12 pts", "NO", "NO", "NO"));
  EXPECT_THAT(fila(p->LVTIPOLETRA(), 2), ElementsAre("Título Trabajo", "Times Roman 18 pts", "SI", "NO", "NO"));
  EXPECT_THAT(fila(p->LVTIPOLETRA(), 3), ElementsAre("Texto", "Times Roman 8 pts", "NO", "NO", "NO"));
  EXPECT_THAT(fila(p->LVTIPOLETRA(), 4), ElementsAre("Texto resaltado", "Times Roman 8 pts", "SI", "NO", "NO"));
  // 0 means that no row is selected, since rows count from 1.
  EXPECT_EQ(p->LVPOSICION()->UNSELECCIONADO(), 0);
  EXPECT_EQ(p->LVPOSICION()->anchoColumna(1), 11);
  EXPECT_EQ(p->LVTIPOLETRA()->anchoColumna(2), 18);
}

// No caption is cut: "Times Roman 12 pts" and "Times Roman 18 pts" read
// apart, "Al principio" whole, every heading whole.
TEST_F(VCIAjustesTest, EveryTextOfTheListsFitsItsColumn) {
  auto d = dialogo();
  d->show();
  // Lets the pending layout work run before any width is measured.
  QApplication::processEvents();
  for (JLISTVIEW* lista : {d->OAJUSTES()->LVPOSICION(), d->OAJUSTES()->LVTIPOLETRA()}) {
    // Qt's item views leave the style's focus margin plus one pixel on either side of the text.
    // With a metric of 2 this gives 2 * (2 + 1) = 6, so a text 100 pixels wide needs a column of
    // at least 106.
    const int margen = 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1);
    for (int c = 0; c < lista->columnCount(); ++c) {
      // The section's size hint already allows for the heading's text and the style's own margins,
      // so headings need no sum of their own.
      EXPECT_GE(lista->header()->sectionSize(c), lista->header()->sectionSizeHint(c))
          << lista->headerItem()->text(c).toStdString();
      for (int f = 0; f < lista->topLevelItemCount(); ++f) {
        const QString texto = lista->topLevelItem(f)->text(c);
        EXPECT_GE(lista->columnWidth(c), lista->fontMetrics().horizontalAdvance(texto) + margen) << texto.toStdString();
      }
    }
  }
  EXPECT_TRUE(gui::renderToPng(d->OAJUSTES(), gui::snapshotPath("ajustes-impresion")));
}

TEST_F(VCIAjustesTest, SavedFileIsLoadedForEachJob) {
  ConfiguracionImpresion c;
  c.posiciones[1] = {'I', 'F', 60, 4};
  c.fuentes[2] = FUENTEIMPRESION::deCara("Arial", 10, true);
  // A true result means failure here, hence ASSERT_FALSE. The save comes before dialogo() so that
  // the new dialog finds the file.
  ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), c));
  auto d = dialogo();
  // Index 1 appears as row 2: 'F' reads "Al final" and 'I' reads "A la izquierda", followed by row
  // 60 and margin 4.
  EXPECT_THAT(fila(d->OAJUSTES()->LVPOSICION(), 2),
              ElementsAre("Título Trabajo", "Al final", "60", "A la izquierda", "4"));
  EXPECT_THAT(fila(d->OAJUSTES()->LVTIPOLETRA(), 3), ElementsAre("Texto", "Arial 10 pts", "SI", "NO", "NO"));
  EXPECT_EQ(d->ajustes().AFONTSACT[2], c.fuentes[2]);
}

// Position 5 places the records, always from the top: its editor locks the
// vertical choice. "Fila" and "Margen" take three digits at most.
TEST_F(VCIAjustesTest, RecordsPositionEditor) {
  auto d = dialogo();
  d->TC()->setCurrentIndex(1);
  muestra(d.get());
  VCIAJUSTES* p = d->OAJUSTES();
  p->LVPOSICION()->SELECCIONA(5);
  // The handler is set up before the click because the editor runs inside pulsa(); nothing after
  // that call could reach the editor while it is open.
  gui::testing::SyncModal modal({[&](QDialog* w) {
    auto* e = qobject_cast<VCIPOSICION*>(w);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), "Posición Registros");
    // The list shows dashes for this row, yet the editor still names the fixed choice, matching
    // the 'P' that is kept in the settings.
    EXPECT_EQ(e->VERTICAL()->currentText(), "Al principio");
    EXPECT_FALSE(e->VERTICAL()->isEnabled());
    EXPECT_TRUE(e->HORIZONTAL()->isEnabled());
    EXPECT_EQ(e->HORIZONTAL()->currentText(), "En el centro");
    EXPECT_EQ(e->FILA()->text(), "7");
    EXPECT_EQ(e->MARGEN()->text(), "0");
    EXPECT_TRUE(gui::renderToPng(e, gui::snapshotPath("control-impresion-posicion")));
    // Selecting the old text first makes the typed keys replace it; otherwise the three-digit
    // limit would count the old digits too.
    e->FILA()->selectAll();
    QTest::keyClicks(e->FILA(), "12345");
    e->MARGEN()->selectAll();
    // The letter is dropped without using up a place, so "4x07" leaves 407, while "12345" above
    // stops at 123.
    QTest::keyClicks(e->MARGEN(), "4x07");
    e->HORIZONTAL()->setCurrentIndex(2);
    EXPECT_EQ(e->FILA()->text(), "123");
    EXPECT_EQ(e->MARGEN()->text(), "407");
    e->jtoolbar()->boton(comandos_posicion::kAceptar)->click();
  }});
  pulsa(p, "POSICION");
  EXPECT_EQ(modal.runs(), 1);
  // Row 5 is index 4. Choice 2 of the horizontal list is stored as 'D', and the locked vertical
  // stays 'P'.
  EXPECT_EQ(d->ajustes().APOSICIONES[4], (POSICIONIMPRESION{'D', 'P', 123, 407}));
  EXPECT_THAT(fila(p->LVPOSICION(), 5), ElementsAre("Registros", "----------", "123", "A la derecha", "407"));
  EXPECT_EQ(p->LVPOSICION()->UNSELECCIONADO(), 5);
  EXPECT_TRUE(GRESPUESTA.empty());
  // Every value fits its three characters in the file.
  pulsa(p, "GUARDAR");
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()).posiciones[4], (POSICIONIMPRESION{'D', 'P', 123, 407}));
}

TEST_F(VCIAjustesTest, EditorCancelledOrClosedChangesNothing) {
  auto d = dialogo();
  muestra(d.get());
  VCIAJUSTES* p = d->OAJUSTES();
  p->LVPOSICION()->SELECCIONA(2);
  // Taken before either editor opens, to compare all the positions and not just the selected one.
  const auto antes = d->ajustes().APOSICIONES;
  auto edita = [](QDialog* w) {
    auto* e = qobject_cast<VCIPOSICION*>(w);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->VERTICAL()->isEnabled());
    // Leaves a changed value in the edit, so an editor that stored it on the way out would be
    // noticed.
    e->FILA()->setText("44");
  };
  // One handler for each opening, in order: the first leaves by the cancel button, the second by
  // Escape pressed inside the edit.
  gui::testing::SyncModal modal({[&](QDialog* w) {
                                   edita(w);
                                   qobject_cast<VCIPOSICION*>(w)->jtoolbar()->boton(comandos_posicion::kCancelar)->click();
                                 },
                                 [&](QDialog* w) {
                                   edita(w);
                                   tecla(qobject_cast<VCIPOSICION*>(w)->FILA(), Qt::Key_Escape);
                                 }});
  pulsa(p, "POSICION");
  // The row is not selected again: the first cancel has to keep the selection, or this click would
  // open nothing and runs() would stay at 1.
  pulsa(p, "POSICION");
  EXPECT_EQ(modal.runs(), 2);
  EXPECT_EQ(d->ajustes().APOSICIONES, antes);
  EXPECT_TRUE(GRESPUESTA.empty());
}

TEST_F(VCIAjustesTest, DoubleClickOpensTheEditor) {
  auto d = dialogo();
  // The mouse events below need the list visible, so its tab is brought forward before the dialog
  // is shown.
  d->TC()->setCurrentIndex(1);
  muestra(d.get());
  VCIAJUSTES* p = d->OAJUSTES();
  p->LVPOSICION()->SELECCIONA(3);
  gui::testing::SyncModal modal({[&](QDialog* w) {
    auto* e = qobject_cast<VCIPOSICION*>(w);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), "Posición Fecha");
    // Choice 1 is "Al final", stored as 'F'; row 3 starts as 'P', so the final check proves that
    // the edit arrived.
    e->VERTICAL()->setCurrentIndex(1);
    e->MENUCOMMAND(comandos_posicion::kAceptar);
  }});
  QTreeWidgetItem* item = p->LVPOSICION()->topLevelItem(2);
  // The item's rectangle is in viewport coordinates, which is why the clicks go to the viewport
  // and not to the list itself.
  const QPoint punto = p->LVPOSICION()->visualItemRect(item).center();
  QTest::mouseClick(p->LVPOSICION()->viewport(), Qt::LeftButton, {}, punto);
  QTest::mouseDClick(p->LVPOSICION()->viewport(), Qt::LeftButton, {}, punto);
  EXPECT_EQ(modal.runs(), 1);
  EXPECT_EQ(d->ajustes().APOSICIONES[2].vertical, 'F');
}

TEST_F(VCIAjustesTest, FontDialogCancelledKeepsTheFont) {
  auto d = dialogo();
  muestra(d.get());
  VCIAJUSTES* p = d->OAJUSTES();
  p->LVTIPOLETRA()->SELECCIONA(2);
  // The answer is queued before the click, as the font dialog is asked for during it; no value
  // stands for a cancelled dialog.
  pantalla.answerFont(std::nullopt);
  pulsa(p, "TIPOLETRA");
  EXPECT_EQ(d->ajustes().AFONTSACT[1], AFONTSDEFECTO()[1]);
  EXPECT_THAT(fila(p->LVTIPOLETRA(), 2), ElementsAre("Título Trabajo", "Times Roman 18 pts", "SI", "NO", "NO"));
  EXPECT_EQ(p->LVTIPOLETRA()->UNSELECCIONADO(), 2);

  // A font without a size is no choice either.
  pantalla.answerFont(ui::FontChoice{"Arial", 0, false, false});
  pulsa(p, "TIPOLETRA");
  EXPECT_EQ(d->ajustes().AFONTSACT[1], AFONTSDEFECTO()[1]);

  // The two flags fill the third and fourth columns in that order: false, true reads "NO", "SI".
  pantalla.answerFont(ui::FontChoice{"DejaVu Serif", 14, false, true});
  pulsa(p, "TIPOLETRA");
  EXPECT_EQ(d->ajustes().AFONTSACT[1], FUENTEIMPRESION::deCara("DejaVu Serif", 14, false, true));
  EXPECT_THAT(fila(p->LVTIPOLETRA(), 2), ElementsAre("Título Trabajo", "DejaVu Serif 14 pts", "NO", "SI", "NO"));
  // The cancelled and the sizeless answers count as well, which shows that the dialog was really
  // asked for all three times.
  EXPECT_EQ(pantalla.count(ui::MessageKind::FontDialog), 3u);

  // The default button puts the built-in font back, not the saved one.
  pulsa(p, "TIPOLETRADEFECTO");
  EXPECT_EQ(d->ajustes().AFONTSACT[1], AFONTSDEFECTO()[1]);
  EXPECT_EQ(p->LVTIPOLETRA()->UNSELECCIONADO(), 2);
}

// The font dialog opens on the selected row's font, by the face the row
// shows, not on its own choice.
TEST_F(VCIAjustesTest, FontDialogOpensOnTheRowsFont) {
  auto d = dialogo();
  muestra(d.get());
  VCIAJUSTES* p = d->OAJUSTES();
  p->LVTIPOLETRA()->SELECCIONA(3);
  pantalla.answerFont(ui::FontChoice{"DejaVu Serif", 14, false, true});
  pulsa(p, "TIPOLETRA");
  // The second opening is cancelled, but the face it opened on is still recorded, and it must be
  // the one accepted just before.
  pantalla.answerFont(std::nullopt);
  pulsa(p, "TIPOLETRA");
  EXPECT_THAT(pantalla.texts(ui::MessageKind::FontDialog), ElementsAre("Times Roman", "DejaVu Serif"));
}

TEST_F(VCIAjustesTest, NothingSelectedNothingDone) {
  auto d = dialogo();
  muestra(d.get());
  VCIAJUSTES* p = d->OAJUSTES();
  // With no handlers given, runs() staying at 0 shows that no editor opened.
  gui::testing::SyncModal modal({});
  for (const char* b : {"POSICION", "TIPOLETRA", "POSICIONDEFECTO", "TIPOLETRADEFECTO"}) pulsa(p, b);
  EXPECT_EQ(modal.runs(), 0);
  EXPECT_EQ(pantalla.count(ui::MessageKind::FontDialog), 0u);
}

TEST_F(VCIAjustesTest, PositionDefaultPutsTheBuiltInOneBack) {
  ConfiguracionImpresion c;
  // Every field differs from the built-in position, so a reset that missed one would show.
  c.posiciones[3] = {'I', 'F', 1, 1};
  ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), c));
  auto d = dialogo();
  muestra(d.get());
  VCIAJUSTES* p = d->OAJUSTES();
  p->LVPOSICION()->SELECCIONA(4);
  pulsa(p, "POSICIONDEFECTO");
  EXPECT_EQ(d->ajustes().APOSICIONES[3], APOSICIONESDEFECTO()[3]);
  EXPECT_THAT(fila(p->LVPOSICION(), 4), ElementsAre("Página", "Al principio", "3", "A la derecha", "0"));
  EXPECT_EQ(p->LVPOSICION()->UNSELECCIONADO(), 4);
}

TEST_F(VCIAjustesTest, GuardarWritesTheDefaults) {
  auto d = dialogo();
  muestra(d.get());
  pulsa(d->OAJUSTES(), "GUARDAR");
  const std::string bytes = leeFichero(rutaImpreDat());
  // The first line takes four entries of 9 bytes and a last one of 8 plus CR LF, 46 in all; the
  // second takes three of 6 and one of 5, 23 more, which makes 69.
  EXPECT_EQ(bytes.size(), 69u);
  EXPECT_EQ(bytes, kDefecto);
  EXPECT_TRUE(pantalla.messages().empty());
}

// A save that fails says so, with the reason, and the dialog's settings stay.
TEST_F(VCIAjustesTest, FailedSaveIsTold) {
  // A directory under the file's name makes the write fail whatever the user's permissions. It is
  // there before the dialog is built, so loading meets it too and the defaults are used.
  std::filesystem::create_directory(GDIRCOMUN + "impre.dat");
  auto d = dialogo();
  muestra(d.get());
  VCIAJUSTES* p = d->OAJUSTES();
  p->LVPOSICION()->SELECCIONA(1);
  gui::testing::SyncModal modal({[](QDialog* w) {
    auto* e = qobject_cast<VCIPOSICION*>(w);
    e->FILA()->setText("9");
    e->MENUCOMMAND(comandos_posicion::kAceptar);
  }});
  // The edit comes before the failed save, so that there is an unsaved value, row 9, to lose.
  pulsa(p, "POSICION");
  pulsa(p, "GUARDAR");
  const auto errores = pantalla.texts(ui::MessageKind::Error);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_THAT(errores[0], StartsWith("No se ha podido guardar la configuración de impresión\r\n"));
  EXPECT_EQ(d->ajustes().APOSICIONES[0].fila, 9);
  EXPECT_THAT(fila(p->LVPOSICION(), 1), ElementsAre("Título General", "Al principio", "9", "En el centro", "0"));
  // The failed save must not have replaced what stood under the name.
  EXPECT_TRUE(std::filesystem::is_directory(GDIRCOMUN + "impre.dat"));
}

TEST_F(VCIAjustesTest, TabReachesEveryAjustesControl) {
  auto d = dialogo();
  d->TC()->setCurrentIndex(1);
  muestra(d.get());
  // Seven names are checked below, so a walk of nine leaves room for stops on other controls; only
  // the presence of each name is checked, not the order.
  const QStringList vistos = gui::testing::tabWalk(d->OAJUSTES()->LVPOSICION(), 9);
  for (const char* nombre :
       {"LVTIPOLETRA", "GUARDAR", "POSICION", "TIPOLETRA", "POSICIONDEFECTO", "TIPOLETRADEFECTO", "LVPOSICION"})
    EXPECT_TRUE(vistos.contains(nombre)) << nombre << ": " << vistos.join(",").toStdString();
}

}  // namespace
