// The column chooser offscreen, over a report engine with the real dialogs
// installed: the list moves as a table of cases, the keys, "Seguir >>>"
// with nothing printed, "Guardar" then "Reinicializar" and "Por defecto",
// and "Cancelar" after a heading changed.
#include <gmock/gmock.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "controls/Ayuda.h"
#include "controls/windows/JLee.h"
#include "core/DatosVideo.h"
#include "core/Ficheros.h"
#include "grid/windows/AltLista.h"
#include "grid/windows/JGride.h"
#include "core/Globals.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/DialogosInforme.h"
#include "printing/GlobalsInforme.h"
#include "printing/JImpReport.h"
#include "printing/windows/DialogosImpresion.h"
#include "printing/windows/VJImpQueImprimir.h"
#include "support/DiccionarioInforme.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using gui::testing::SyncModal;
using testsupport::ColumnaDiccionario;

namespace {

// Each test works in its own temporary program folder, with the printing dialogs installed and
// messages caught by a scripted screen instead of shown. The destructor body runs before the
// members are destroyed, so the folder still exists while the engine and the globals are taken
// down.
class VJImpQueImprimirTest : public ::testing::Test {
 protected:
  // The folder Comun has to exist before GVIDEO is built on a path inside it. The dialogs that
  // were installed before are kept in antes_, for the destructor to put back.
  VJImpQueImprimirTest() {
    os::makeDir(dir.file("Comun"));
    os::makeDir(dir.file("tmp"));
    ponDirPrograma(dir.path());
    setDeletedHidden(true);
    // The screen's measures, which place the pick list, as the program has them.
    GVIDEO = std::make_unique<DATOSVIDEO>(dir.file("Comun/Video"));
    antes_ = instalaDialogosImpresion();
  }
  ~VJImpQueImprimirTest() override {
    // The engine goes first, while the dialogs and globals it was built under are still in place;
    // only then are they reset, so that no state reaches the next test.
    motor_.reset();
    GVIDEO.reset();
    instalaDialogosInforme(antes_);
    resetGlobalesInforme();
    resetCoreGlobals();
    resetSettings();
  }

  // Importe (N, summed), Cuenta and Nombre printed; Zona and Alta available.
  std::string diccionario() {
    // The ids follow the record order, so the numbers the tests compare are 1 Cuenta, 2 Nombre, 3
    // Importe, 4 Zona and 5 Alta, and columnas()[id - 1] is the matching column. Cuenta and Nombre
    // take the defaults of ColumnaDiccionario: width 10, alignment I, no sum.
    const std::string f = dir.file("Listados.dbf");
    testsupport::escribeDiccionario(
        f, {{.id = 1, .trabajo = "CUENTAS", .descripcion = "Cuenta", .cabecera = "CUENTA", .clave = "CUENTA"},
            {.id = 2, .trabajo = "CUENTAS", .descripcion = "Nombre", .cabecera = "NOMBRE", .clave = "NOMBRE"},
            {.id = 3, .trabajo = "CUENTAS", .descripcion = "Importe", .cabecera = "IMPORTE", .clave = "IMPORTE",
             .tipo = "N", .decimales = "2", .suma = "S", .ancho = 12, .alineacion = "D"},
            {.id = 4, .trabajo = "CUENTAS", .descripcion = "Zona", .cabecera = "ZONA", .clave = "ZONA",
             .porDefecto = "N"},
            {.id = 5, .trabajo = "CUENTAS", .descripcion = "Alta", .cabecera = "ALTA", .clave = "ALTA",
             .tipo = "D", .porDefecto = "N"}});
    return f;
  }
  // A new engine over the dictionary, replacing the test's previous one.
  JIMPREPORT& motor() {
    // The old engine is destroyed before the dictionary file is written again. A reference
    // returned by an earlier call dangles from here on, so a chooser made over that engine must be
    // gone too.
    motor_.reset();
    motor_ = std::make_unique<JIMPREPORT>(nullptr, "Empresa", "Cuentas", [](bool) { return Value(0); },
                                          JIMPREPORT::BloqueValor{}, 2);
    motor_->LEEDICCIONARIO(diccionario(), "CUENTAS");
    return *motor_;
  }
  // A chooser shown as the engine shows it, but not modal, so a test drives it.
  std::unique_ptr<VJIMPQUEIMPRIMIR> muestra(JIMPREPORT& m) {
    // SETUP fills the chooser before it is shown. Width and heading edits reach the engine's
    // columns without waiting for "Seguir >>>", so the engine must outlive the returned dialog;
    // the tests get this by declaring the dialog after the engine.
    auto d = std::make_unique<VJIMPQUEIMPRIMIR>(nullptr);
    d->SETUP(m.columnas(), m.impresas(), m.disponibles(), m.ficheroUsuario(), m.filasDiccionario());
    gui::testing::showActive(d.get());
    return d;
  }
  // Rows and columns count from 1 here, unlike Qt's own header and item indexes. A cell holding
  // only blanks comes back as a single blank and a truly empty one as an empty string, so an
  // unsummed column reads " " in column 4.
  static std::vector<std::string> filas(JLISTVIEW* lv, int columna = 1) {
    std::vector<std::string> f;
    // The dictionary's texts keep their field's blanks, which show as nothing.
    for (int i = 1; i <= lv->topLevelItemCount(); ++i) {
      const std::string t = RTrim(lv->celda(i, columna));
      f.push_back(t.empty() ? lv->celda(i, columna).substr(0, 1) : t);
    }
    return f;
  }
  // The name is the button's internal one, such as "ARRIBA", not its caption. A missing button
  // fails the test but returns only from this helper, so the caller goes on; Qt ignores a click on
  // a disabled button.
  static void pulsa(VJIMPQUEIMPRIMIR& d, const char* boton) {
    QPushButton* b = d.boton(boton);
    ASSERT_TRUE(b) << boton;
    b->click();
  }
  // The row counts from 1, so row 1 is item 0 for Qt. The clicks go to the viewport because
  // visualItemRect answers in its coordinates.
  static void dobleClic(JLISTVIEW* lv, int fila) {
    QTreeWidgetItem* item = lv->topLevelItem(fila - 1);
    ASSERT_TRUE(item);
    const QPoint p = lv->visualItemRect(item).center();
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, p);
  }

  testsupport::TempDir dir;
  ui::ScriptedUi pantalla;

 private:
  std::unique_ptr<JIMPREPORT> motor_;
  DialogosInforme* antes_ = nullptr;
};

TEST_F(VJImpQueImprimirTest, BuiltAsDeclared) {
  JIMPREPORT& m = motor();
  auto d = muestra(m);
  EXPECT_EQ(d->windowTitle(), "Indica que columnas imprimir");
  QTreeWidgetItem* h = d->LVIMPRIMIR()->headerItem();
  EXPECT_EQ(h->text(0), "IMPRIMIR");
  // Header texts count from 0, so text(4) heads the column that filas() reads as 5, the alignment;
  // the sums are column 4 there.
  EXPECT_EQ(h->text(4), "A");
  EXPECT_EQ(d->LVIMPRIMIR()->anchoColumna(2), 20);
  EXPECT_EQ(d->LVDISPONIBLES()->headerItem()->text(0), "DISPONIBLES");
  EXPECT_THAT(filas(d->LVIMPRIMIR()), ElementsAre("Cuenta", "Nombre", "Importe"));
  EXPECT_THAT(filas(d->LVIMPRIMIR(), 4), ElementsAre(" ", " ", "SI"));
  EXPECT_THAT(filas(d->LVDISPONIBLES()), ElementsAre("Alta", "Zona")) << "by description";
  EXPECT_TRUE(d->boton("GRABAR")->isVisible());
  EXPECT_TRUE(d->boton("SEGUIR")->isDefault());
  EXPECT_TRUE(gui::renderToPng(d.get(), gui::snapshotPath("columnas-imprimir")));
}

TEST_F(VJImpQueImprimirTest, MovesAsTheUserMakesThem) {
  // One move and the state it must leave. Each case starts from Cuenta, Nombre, Importe printed
  // and Alta, Zona available.
  struct Caso {
    const char* nombre;
    std::function<void(VJIMPQUEIMPRIMIR&)> hace;
    std::vector<std::string> impresas;
    std::vector<std::string> disponibles;
    // Row selected in the printed list afterwards, counted from 1; 0 means none.
    int seleccionada;
    // The sum cell of each printed row. The default is the starting state, so a case gives its own
    // only when it changes a sum, the order around Importe or the number of rows.
    std::vector<std::string> sumas = {" ", " ", "SI"};
  };
  const auto elige = [](JLISTVIEW* lv, int fila) { lv->SELECCIONA(fila); };
  // Moving up or down carries the selection along: Nombre goes from row 2 to row 1, and 1 is
  // expected. Crossing to the other list leaves nothing selected in the printed one. Columns
  // coming in go to the end, so Zona lands after Importe, while columns going out are placed by
  // description, so Cuenta falls between Alta and Zona.
  const std::vector<Caso> casos = {
      {"Nombre up", [&](auto& d) { elige(d.LVIMPRIMIR(), 2); pulsa(d, "ARRIBA"); },
       {"Nombre", "Cuenta", "Importe"}, {"Alta", "Zona"}, 1},
      {"down on the last row", [&](auto& d) { elige(d.LVIMPRIMIR(), 3); pulsa(d, "ABAJO"); },
       {"Cuenta", "Nombre", "Importe"}, {"Alta", "Zona"}, 3},
      {"up with nothing selected", [&](auto& d) { pulsa(d, "ARRIBA"); },
       {"Cuenta", "Nombre", "Importe"}, {"Alta", "Zona"}, 0},
      {"Suma on a number", [&](auto& d) { elige(d.LVIMPRIMIR(), 3); pulsa(d, "SUMA"); },
       {"Cuenta", "Nombre", "Importe"}, {"Alta", "Zona"}, 3, {" ", " ", "NO"}},
      {"Suma on a text", [&](auto& d) { elige(d.LVIMPRIMIR(), 1); pulsa(d, "SUMA"); },
       {"Cuenta", "Nombre", "Importe"}, {"Alta", "Zona"}, 1},
      {"button in", [&](auto& d) { elige(d.LVDISPONIBLES(), 2); pulsa(d, "MAS"); },
       {"Cuenta", "Nombre", "Importe", "Zona"}, {"Alta"}, 0, {" ", " ", "SI", " "}},
      {"button out, sorted in", [&](auto& d) { elige(d.LVIMPRIMIR(), 1); pulsa(d, "MENOS"); },
       {"Nombre", "Importe"}, {"Alta", "Cuenta", "Zona"}, 0, {" ", "SI"}},
      {"all in", [&](auto& d) { pulsa(d, "MASTODOS"); },
       {"Cuenta", "Nombre", "Importe", "Alta", "Zona"}, {}, 0, {" ", " ", "SI", " ", " "}},
      {"all out", [&](auto& d) { pulsa(d, "MENOSTODOS"); },
       {}, {"Alta", "Cuenta", "Importe", "Nombre", "Zona"}, 0, {}},
      {"double click available", [&](auto& d) { dobleClic(d.LVDISPONIBLES(), 1); },
       {"Cuenta", "Nombre", "Importe", "Alta"}, {"Zona"}, 0, {" ", " ", "SI", " "}},
      {"double click printed", [&](auto& d) { dobleClic(d.LVIMPRIMIR(), 2); },
       {"Cuenta", "Importe"}, {"Alta", "Nombre", "Zona"}, 0, {" ", "SI"}},
      {"keypad +", [&](auto& d) {
         elige(d.LVDISPONIBLES(), 1);
         // The key goes to the list that holds the selection: plus on the available one, minus on
         // the printed one. The modifier marks it as a keypad key.
         QTest::keyClick(d.LVDISPONIBLES(), Qt::Key_Plus, Qt::KeypadModifier);
       },
       {"Cuenta", "Nombre", "Importe", "Alta"}, {"Zona"}, 0, {" ", " ", "SI", " "}},
      {"keypad -", [&](auto& d) {
         elige(d.LVIMPRIMIR(), 3);
         QTest::keyClick(d.LVIMPRIMIR(), Qt::Key_Minus, Qt::KeypadModifier);
       },
       {"Cuenta", "Nombre"}, {"Alta", "Importe", "Zona"}, 0, {" ", " "}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A fresh engine and chooser per case keep one move from showing in the next. The chooser dies
    // at the end of each turn, before motor() destroys the engine under it.
    JIMPREPORT& m = motor();
    auto d = muestra(m);
    c.hace(*d);
    EXPECT_THAT(filas(d->LVIMPRIMIR()), ElementsAreArray(c.impresas));
    EXPECT_THAT(filas(d->LVIMPRIMIR(), 4), ElementsAreArray(c.sumas));
    EXPECT_THAT(filas(d->LVDISPONIBLES()), ElementsAreArray(c.disponibles));
    EXPECT_EQ(d->LVIMPRIMIR()->UNSELECCIONADO(), c.seleccionada);
    EXPECT_TRUE(d->isVisible());
    // A move must neither close the chooser nor leave an answer.
    EXPECT_TRUE(GRESPUESTA.empty());
  }
}

TEST_F(VJImpQueImprimirTest, SeguirWithNothingPrintedStaysOpen) {
  JIMPREPORT& m = motor();
  auto d = muestra(m);
  pulsa(*d, "MENOSTODOS");
  // With the printed list empty, continuing is refused: the error is caught by pantalla, and the
  // chooser stays up without an answer.
  pulsa(*d, "SEGUIR");
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ElementsAre("No se ha elegido ninguna columna para imprimir"));
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(GRESPUESTA.empty());
}

TEST_F(VJImpQueImprimirTest, EnterContinuesAndEscCancels) {
  JIMPREPORT& m = motor();
  {
    // The script has to be in place before LQUEIMPRIMIR, which shows the chooser and returns only
    // once it has closed. The inner block ends this script before the next one is set up.
    SyncModal modal({[](QDialog* d) {
      auto* c = static_cast<VJIMPQUEIMPRIMIR*>(d);
      c->LVIMPRIMIR()->SELECCIONA(1);
      QTest::keyClick(c->LVIMPRIMIR(), Qt::Key_Minus, Qt::KeypadModifier);
      gui::testing::sendKey(c, Qt::Key_Escape);
    }});
    // Cuenta had already left the printed list on screen, yet the engine still has all three: Esc
    // drops the moves.
    EXPECT_FALSE(m.LQUEIMPRIMIR());
    EXPECT_THAT(m.impresas(), ElementsAre(1, 2, 3));
  }
  SyncModal modal({[](QDialog* d) {
    auto* c = static_cast<VJIMPQUEIMPRIMIR*>(d);
    c->LVIMPRIMIR()->SELECCIONA(1);
    QTest::keyClick(c->LVIMPRIMIR(), Qt::Key_Minus, Qt::KeypadModifier);
    gui::testing::sendKey(c, Qt::Key_Return);
  }});
  EXPECT_TRUE(m.LQUEIMPRIMIR());
  // Taking out row 1 removes id 1, leaving Nombre and Importe; Cuenta then sits between Alta (5)
  // and Zona (4) because the available ids are ordered by description.
  EXPECT_THAT(m.impresas(), ElementsAre(2, 3));
  EXPECT_THAT(m.disponibles(), ElementsAre(5, 1, 4)) << "Alta, Cuenta, Zona";
  EXPECT_EQ(modal.runs(), 1);
}

// "Guardar" keeps the new order in the user file; "Reinicializar" shows it
// again, "Por defecto" shows the dictionary's own, though the file keeps it.
TEST_F(VJImpQueImprimirTest, GuardarThenReinicializarAndPorDefecto) {
  JIMPREPORT& m = motor();
  std::vector<std::vector<std::string>> vistas;
  // Notes each printed row as description/sum. Only the description is trimmed, so a column
  // without a sum gives "Cuenta/ " with its blank kept.
  const auto anota = [&vistas](VJIMPQUEIMPRIMIR* c) {
    std::vector<std::string> f;
    for (int i = 1; i <= c->LVIMPRIMIR()->topLevelItemCount(); ++i)
      f.push_back(RTrim(c->LVIMPRIMIR()->celda(i, 1)) + "/" + c->LVIMPRIMIR()->celda(i, 4));
    vistas.push_back(f);
  };
  // One LQUEIMPRIMIR call brings the chooser up four times, and each script drives one showing.
  // The first three end in a button that makes the chooser come up again, the last in "SEGUIR",
  // which ends the call.
  SyncModal modal({
      [&](QDialog* d) {
        auto* c = static_cast<VJIMPQUEIMPRIMIR*>(d);
        c->LVIMPRIMIR()->SELECCIONA(3);
        pulsa(*c, "ARRIBA");
        // The selection followed Importe up to row 2, so this switches its sum from SI to NO. Both
        // changes are saved before "RELEER", which shows what the file holds.
        pulsa(*c, "SUMA");
        pulsa(*c, "GRABAR");
        pulsa(*c, "RELEER");
      },
      [&](QDialog* d) {
        auto* c = static_cast<VJIMPQUEIMPRIMIR*>(d);
        anota(c);
        pulsa(*c, "PORDEFECTO");
      },
      [&](QDialog* d) {
        auto* c = static_cast<VJIMPQUEIMPRIMIR*>(d);
        anota(c);
        pulsa(*c, "RELEER");
      },
      [&](QDialog* d) {
        auto* c = static_cast<VJIMPQUEIMPRIMIR*>(d);
        anota(c);
        pulsa(*c, "SEGUIR");
      },
  });
  EXPECT_TRUE(m.LQUEIMPRIMIR());
  EXPECT_EQ(modal.runs(), 4);
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Information), ElementsAre("Grabado"));
  // Three views for four runs, since the first script notes nothing. The size is asserted because
  // the lines below index into it.
  ASSERT_EQ(vistas.size(), 3u);
  EXPECT_THAT(vistas[0], ElementsAre("Cuenta/ ", "Importe/NO", "Nombre/ "));
  EXPECT_THAT(vistas[1], ElementsAre("Cuenta/ ", "Nombre/ ", "Importe/SI"));
  EXPECT_THAT(vistas[2], ElementsAre("Cuenta/ ", "Importe/NO", "Nombre/ "));
}

TEST_F(VJImpQueImprimirTest, WithoutAUserFileThereIsNothingToSaveOrReread) {
  // The only column is added by hand and no dictionary is read, which leaves the engine without a
  // user file. "GRABAR" is then hidden, while the other two buttons stay in sight but disabled.
  JIMPREPORT m(nullptr, "Empresa", "Directas", [](bool) { return Value(0); }, {}, 2);
  m.COLUMNANUEVA("V", "Uno", "UNO", "UNO", "C", 0, false, false, 10, "I", true);
  auto d = muestra(m);
  EXPECT_FALSE(d->boton("GRABAR")->isVisible());
  EXPECT_FALSE(d->boton("PORDEFECTO")->isEnabled());
  EXPECT_FALSE(d->boton("RELEER")->isEnabled());
}

// The heading's input dialog changes the engine's column at once; the
// lists go back only with "Seguir >>>".
TEST_F(VJImpQueImprimirTest, CancelarAfterAHeadingChange) {
  JIMPREPORT& m = motor();
  // The two scripts nest: pressing "CABECERA" inside the first opens the input dialog, which the
  // second fills in and accepts, and only then does the first go on to its checks.
  SyncModal modal({
      [](QDialog* d) {
        auto* c = static_cast<VJIMPQUEIMPRIMIR*>(d);
        c->LVIMPRIMIR()->SELECCIONA(2);
        // Nombre goes from row 2 to row 3 and stays selected, so the new heading is looked for in
        // row 3.
        pulsa(*c, "ABAJO");
        pulsa(*c, "CABECERA");
        EXPECT_EQ(RTrim(c->LVIMPRIMIR()->celda(3, 2)), "Titular");
        EXPECT_EQ(c->LVIMPRIMIR()->UNSELECCIONADO(), 3);
        pulsa(*c, "CANCELAR");
      },
      [](QDialog* d) {
        auto* lee = static_cast<VJLEE*>(d);
        EXPECT_EQ(lee->windowTitle().trimmed(), "Nombre");
        EXPECT_EQ(lee->ODCSLE()->text().trimmed(), "NOMBRE");
        lee->CADENA("Titular");
        lee->ACEPTAR();
      },
  });
  EXPECT_FALSE(m.LQUEIMPRIMIR());
  // The move is dropped but the heading stays. columnas() keeps dictionary order and counts from
  // 0, so Nombre, id 2, is at index 1 whatever the lists show.
  EXPECT_THAT(m.impresas(), ElementsAre(1, 2, 3));
  EXPECT_EQ(RTrim(m.columnas()[1].cabecera), "Titular");
}

// "Ancho" takes a positive width only; "Alineación" takes the first letter
// of the pick list's row.
TEST_F(VJImpQueImprimirTest, WidthAndAlignmentOfTheSelectedColumn) {
  JIMPREPORT& m = motor();
  auto d = muestra(m);
  d->LVIMPRIMIR()->SELECCIONA(1);
  {
    // The scripts are used up in the order of the clicks below: width 25, width 0, then the pick
    // list. The chooser itself is not modal here, so only the dialogs it opens count as runs.
    SyncModal modal({[](QDialog* q) {
                       auto* lee = static_cast<VJLEE*>(q);
                       EXPECT_EQ(lee->ODCSLE()->text().trimmed(), "10");
                       lee->CADENA("25");
                       lee->ACEPTAR();
                     },
                     [](QDialog* q) {
                       auto* lee = static_cast<VJLEE*>(q);
                       lee->CADENA("0");
                       lee->ACEPTAR();
                     },
                     [](QDialog* q) {
                       auto* lista = static_cast<VALTLISTA*>(q);
                       // Pending events are handled first, so the list is ready before it gets the
                       // focus and the keys. The two Downs end on the row whose first letter is D.
                       QApplication::processEvents();
                       lista->DLV()->setFocus();
                       QTest::keyClick(lista->DLV(), Qt::Key_Down);
                       QTest::keyClick(lista->DLV(), Qt::Key_Down);
                       lista->TERMINA(true);
                     }});
    pulsa(*d, "ANCHO");
    pulsa(*d, "ANCHO");
    pulsa(*d, "ALINEACION");
    EXPECT_EQ(modal.runs(), 3);
  }
  // The engine's column already holds the new values although "SEGUIR" was never pressed.
  EXPECT_EQ(m.columnas()[0].ancho, 25) << "a width of 0 leaves it";
  EXPECT_EQ(m.columnas()[0].alineacion, "D");
  EXPECT_THAT(filas(d->LVIMPRIMIR(), 3), ElementsAre("25", "10", "12"));
  EXPECT_THAT(filas(d->LVIMPRIMIR(), 5), ElementsAre("D", "I", "D"));
  EXPECT_EQ(d->LVIMPRIMIR()->UNSELECCIONADO(), 1);
}

TEST_F(VJImpQueImprimirTest, AltHOpensTheColumnsHelp) {
  // A stub page is enough: the scripted screen records the document instead of opening it, and
  // only the end of its path is compared.
  std::filesystem::create_directories(carpetaAyuda());
  std::ofstream(os::join(carpetaAyuda(), "ImpresionCol.htm")) << "<html></html>";
  JIMPREPORT& m = motor();
  auto d = muestra(m);
  gui::testing::sendKey(d.get(), Qt::Key_H, Qt::AltModifier);
  ASSERT_EQ(pantalla.count(ui::MessageKind::Document), 1u);
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Document)[0], ::testing::EndsWith("ImpresionCol.htm"));
}

TEST_F(VJImpQueImprimirTest, TabReachesEveryControl) {
  JIMPREPORT& m = motor();
  auto d = muestra(m);
  // Thirty is well over the sixteen names expected besides the starting list. Only presence is
  // checked, so a change in the tab order does not fail this test.
  const QStringList vistos = gui::testing::tabWalk(d->LVDISPONIBLES(), 30);
  for (const char* nombre : {"LVIMPRIMIR", "MASTODOS", "MAS", "MENOS", "MENOSTODOS", "ARRIBA", "ABAJO", "ANCHO", "SUMA",
                             "CABECERA", "ALINEACION", "RELEER", "PORDEFECTO", "GRABAR", "CANCELAR", "SEGUIR"})
    EXPECT_TRUE(vistos.contains(nombre)) << nombre << ": " << vistos.join(",").toStdString();
}

}  // namespace
