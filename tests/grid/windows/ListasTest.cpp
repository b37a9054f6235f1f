// The list window JDLV, the pick list ALTLISTA and the caption editor VTRAD
// on the offscreen platform, over small tables made by code, with the
// registry's metrics from the scripted presenter (no real frames here).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "controls/Globals.h"
#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/DlvConfDefecto.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/JTabla.h"
#include "grid/LogicaTrad.h"
#include "grid/windows/AltLista.h"
#include "grid/windows/JDlv.h"
#include "grid/windows/JGride.h"
#include "grid/windows/Trad.h"
#include "platform/dbf/DbServer.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using gui::testing::SyncModal;

// Ground shared by the list window tests. The globals these windows talk through are renewed for
// each test, the data folder comes from producto, and pantalla answers or records the messages
// that would otherwise need a user.
class Listas : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
    GDLVCONFDEFECTO.reset();
    GAYUDALANZADA = false;
    // Windows leave their choice in the global GRESULTADO. It is emptied here so that GR_CONDATOS
    // speaks of this test only.
    GR_LIMPIA();
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so GVIDEO goes while the producto whose path
    // it was given still exists.
    GVIDEO.reset();
    GDLVCONFDEFECTO.reset();
  }
  static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // No user has clicked on the window, so it is made the active one before the key is sent.
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, k, m);
  }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
};

// ---- ALTLISTA

const Array kTraspaso{"Asientos entre dos fechas", "Asientos entre dos números"};

TEST_F(Listas, PickListOfTheTransfer) {
  struct Caso {
    const char* nombre;
    std::vector<Qt::Key> teclas;
    double esperado;
  };
  // The answer is the row chosen, counted from 1, which leaves 0 free to mean that nothing was
  // chosen. The last case sends no key at all.
  const Caso casos[] = {
      {"Enter on row 2", {Qt::Key_Down, Qt::Key_Return}, 2},
      {"Enter on row 1", {Qt::Key_Return}, 1},
      {"Esc", {Qt::Key_Down, Qt::Key_Escape}, 0},
      {"closed by other means", {}, 0},
  };
  for (const auto& c : casos) {
    // The handler has to be in place before ALTLISTA is called, since that call returns only when
    // its dialog has ended.
    SyncModal modal({[&](QDialog* d) {
      auto* v = static_cast<VALTLISTA*>(d);
      for (Qt::Key k : c.teclas) tecla(v->DLV(), k);
    }});
    EXPECT_EQ(ALTLISTA(nullptr, kTraspaso, 25, "Importar asientos").asNumber(), c.esperado) << c.nombre;
  }
}

TEST_F(Listas, PickListTypeAheadAndLook) {
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VALTLISTA*>(d);
    EXPECT_EQ(v->windowTitle(), "Importar asientos");
    EXPECT_EQ(v->DLV()->modelo().TAMCABECERA, 0);
    EXPECT_FALSE(v->DLV()->modelo().SISCROLL);
    // Three rows of 20 (two items, and a list's least height) and the 8
    // pixels below them; the frame (2 x 3 + 18) is the desktop's. The client
    // used to take the frame's share too, which showed as a blank row more.
    EXPECT_EQ(v->height(), 60 + 8);
    EXPECT_EQ(v->DLV()->modelo().ROWCOUNT, 3);
    // The search starts after the current row and goes round: from row 1 the first "a" finds row
    // 2, "z" finds nothing and stays, and the next "a" comes back to row 1.
    QTest::keyClicks(v->DLV(), "a");
    EXPECT_EQ(v->DLV()->modelo().GETCURREC(), 2);
    QTest::keyClicks(v->DLV(), "z");
    EXPECT_EQ(v->DLV()->modelo().GETCURREC(), 2) << "no item begins with Z";
    QTest::keyClicks(v->DLV(), "a");
    EXPECT_EQ(v->DLV()->modelo().GETCURREC(), 1);
    EXPECT_TRUE(gui::renderToPng(v, gui::snapshotPath("ALTLISTA")));
    tecla(v->DLV(), Qt::Key_Escape);
  }});
  EXPECT_EQ(ALTLISTA(nullptr, kTraspaso, 25, "Importar asientos").asNumber(), 0);
}

TEST_F(Listas, PickListRightClickAsks) {
  // The answer is scripted before the dialog opens. A yes ends the list with the current row, here
  // the second after one Down.
  pantalla.answerYes("¿ Terminamos eligiendo ?");
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VALTLISTA*>(d);
    tecla(v->DLV(), Qt::Key_Down);
    v->GRIDBOTONDERECHO("DLV");
  }});
  EXPECT_EQ(ALTLISTA(nullptr, kTraspaso, 25, "Importar").asNumber(), 2);
}

TEST_F(Listas, PickListManyItemsScroll) {
  Array items;
  for (int i = 1; i <= 40; ++i) items.add("Elemento " + std::to_string(i));
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VALTLISTA*>(d);
    EXPECT_TRUE(v->DLV()->modelo().SISCROLL);
    EXPECT_EQ((v->height() - 8) % 20, 0) << "whole rows";
    // 36 rows give 36 * 20 + 8 = 728 pixels and 37 would give 748, so 40 items cannot all show and
    // the list has to scroll.
    EXPECT_LE(v->height(), 740);
  }});
  ALTLISTA(nullptr, items, 20, "Muchos");
}

TEST_F(Listas, PickListMultipleChoice) {
  const Array items{"Uno", "Dos", "Tres", "Cuatro", "Cinco", "Seis"};
  {
    SyncModal modal({[&](QDialog* d) {
      auto* v = static_cast<VALTLISTA*>(d);
      ASSERT_TRUE(v->aceptar());
      EXPECT_EQ(v->aceptar()->text(), "&Aceptar");
      EXPECT_EQ(v->aceptar()->property("id").toInt(), 200);
      // Six rows, the 8 pixels below them and 24 for the button, which a single choice list does
      // not have: 152.
      EXPECT_EQ(v->height(), 6 * 20 + 8 + 24);
      EXPECT_EQ(v->DLV()->modelo().ROWCOUNT, 6);
      tecla(v->DLV(), Qt::Key_Down);
      QTest::keyClick(v->DLV(), Qt::Key_Space);
      for (int i = 0; i < 3; ++i) tecla(v->DLV(), Qt::Key_Down);
      QTest::keyClick(v->DLV(), Qt::Key_Space);
      // Space ticks rows 2 and 5, and Up then leaves the cursor on row 4. The result must hold the
      // ticked rows and not the one the cursor is on.
      tecla(v->DLV(), Qt::Key_Up);
      EXPECT_TRUE(gui::renderToPng(v, gui::snapshotPath("ALTLISTA-multiple")));
      v->aceptar()->click();
    }});
    const Value r = ALTLISTA(nullptr, items, 10, "Varios", true);
    ASSERT_TRUE(r.isArray());
    ASSERT_EQ(r.asArray().size(), 2u);
    EXPECT_EQ(r.asArray().at(1).asNumber(), 2);
    EXPECT_EQ(r.asArray().at(2).asNumber(), 5);
  }
  {
    // Accepting with no tick gives an empty array, not the 0 of a single choice list, so callers
    // can go on treating the result as an array.
    SyncModal modal({[&](QDialog* d) { static_cast<VALTLISTA*>(d)->aceptar()->click(); }});
    EXPECT_TRUE(ALTLISTA(nullptr, items, 10, "Varios", true).asArray().empty()) << "nothing ticked";
  }
  {
    SyncModal modal({[&](QDialog* d) {
      auto* v = static_cast<VALTLISTA*>(d);
      // A tick made before Esc must not come back in the result.
      QTest::keyClick(v->DLV(), Qt::Key_Space);
      tecla(v->DLV(), Qt::Key_Escape);
    }});
    EXPECT_TRUE(ALTLISTA(nullptr, items, 10, "Varios", true).asArray().empty()) << "Esc";
  }
}

// ---- JDLV

// A list of names over a JTABLA, with a search box.
class ListaNombres : public JDLV {
 public:
  ListaNombres(DataServer* t, CAPACIDADESDLV c) : JDLV(nullptr, t, c) {}
  std::vector<std::string> llamadas;
  // Decides where the window goes after a deletion: true moves to a neighbour, false stays, and a
  // number is the record to go to.
  Value respuestaBorra = Value(true);
  bool BUSCA(const std::string& texto) override {
    llamadas.push_back("BUSCA " + texto);
    return true;
  }
  void BUSCAAZ(const std::string& letra) override { llamadas.push_back("BUSCAAZ " + letra); }
  Value BORRA() override {
    llamadas.push_back("BORRA");
    return respuestaBorra;
  }
  Value OTROS(int n) override {
    llamadas.push_back("OTROS " + std::to_string(n));
    // "TERMINAR" makes the window close itself; the empty Value of the other commands leaves it
    // open.
    return n == 2 ? Value("TERMINAR") : Value();
  }
  Value EDITA(long recno) override {
    llamadas.push_back("EDITA " + std::to_string(recno));
    return Value();
  }
};

class ListaDlv : public Listas {
 protected:
  void SetUp() override {
    Listas::SetUp();
    // Seven records, so the tests expect record 7 as the last. SALDO is a hundred times the length
    // of the name, 300 for ANA.
    Array filas;
    for (const char* n : {"ANA", "BENITO", "CARMEN", "DIEGO", "ELENA", "FERMIN", "GLORIA"})
      filas.add(Array{n, std::string(n).size() * 100.0});
    tabla = std::make_unique<JTABLA>(Array{Array{"NOMBRE", "C", 20, 0}, Array{"SALDO", "N", 12, 2}}, filas);
    tabla->GOTOP();
    defs.resize(2);
    defs[0].SIMBOLO = "NOMBRE";
    defs[0].TIPO = 2;
    defs[0].LONGITUD = 20;
    defs[0].CABECERA = "Nombre";
    defs[1].SIMBOLO = "SALDO";
    defs[1].TIPO = 3;
    defs[1].LONGITUD = 12;
    defs[1].CABECERA = "Saldo";
    defs[1].ALINEACION = 3;
  }
  // Builds a window that is ready but not shown; tests that need the layout or the keys call
  // show() themselves. SETUPVIDEO also pushes the screen code, which closing the window takes off
  // again. The window reads through the fixture's tabla, so moving one moves the other.
  std::unique_ptr<ListaNombres> abre(bool busca = true, bool appFinal = false) {
    auto v = std::make_unique<ListaNombres>(tabla.get(), CAPACIDADESDLV{busca, false, false});
    v->setWindowTitle("Clientes");
    v->SETUPA(appFinal, appFinal, Array{"Uno", "Dos"});
    v->SETUPVIDEO(12, defs, 2);
    return v;
  }
  // The commands in toolbar order, so a comparison covers both which buttons there are and how
  // they are placed.
  std::vector<int> comandos(const JDLV& v) {
    std::vector<int> r;
    for (const auto& b : v.botones()) r.push_back(b.comando);
    return r;
  }
  std::unique_ptr<JTABLA> tabla;
  COLUMNASDLV defs;
};

TEST_F(ListaDlv, SetUpToolbarAndScreenCode) {
  auto v = abre();
  // The number 12 given to SETUPVIDEO becomes a code of three digits.
  EXPECT_EQ(GVIDEO->PANTALLAACTUAL(), "012");
  EXPECT_EQ(comandos(*v), (std::vector<int>{2, 3, 8, 9, 14, 11}));
  ASSERT_TRUE(v->ODCBUSCAR());
  EXPECT_EQ(v->ODCBUSCAR()->objectName(), "BUSCAR");
  EXPECT_TRUE(v->ODCBUSCAR()->font().bold());
  EXPECT_EQ(v->OCCPBBUSCAR()->toolTip(), "Buscar");
  EXPECT_EQ(v->DLV()->objectName(), "DLV");
  // The frame's 2 * 3 + 18 = 24, the toolbar and 24 for the search row. With a toolbar 30 high
  // that is 78, and 54 for the window without a search box below.
  EXPECT_EQ(v->ALTURARESTO, 2 * 3 + 18 + v->jtoolbar()->sizeHint().height() + 24);
  // The 20 characters of the definition become pixels in the window's own copy only. If the
  // caller's definitions were changed too, a second window opened from them would convert them
  // twice.
  EXPECT_EQ(v->ADEFINICIONES()[0].LONGITUD, static_cast<std::uint32_t>(anchoPixels(20, v->DLV()->TAM10X())));
  EXPECT_EQ(defs[0].LONGITUD, 20u) << "the caller's definitions are left as they were";
  v->AYUDABUSQUEDA("Nombre;Código");
  // Each part between semicolons gets a line of its own, indented by five blanks and parted by CR
  // LF.
  EXPECT_EQ(v->ODCBUSCAR()->toolTip().toStdString(), "Tipos de búsqueda :\r\n     Nombre\r\n     Código");
  auto sin = abre(false, true);
  EXPECT_FALSE(sin->ODCBUSCAR());
  EXPECT_EQ(sin->ALTURARESTO, 2 * 3 + 18 + sin->jtoolbar()->sizeHint().height());
  // Compared with the first window, commands 2 and 3 give way to 1, 4, 5 and 6, while the ones for
  // moving and the last two stay.
  EXPECT_EQ(comandos(*sin), (std::vector<int>{1, 4, 5, 6, 8, 9, 14, 11}));
  EXPECT_EQ(sin->botones()[1].rotulo, "Nueva");
}

TEST_F(ListaDlv, SizesFromTheMetrics) {
  auto v = abre();
  // The three heights are set by hand so that the sums do not depend on the font or the toolbar.
  v->ALTURAREGGRID = 18;
  v->ALTURACABGRID = 18;
  v->ALTURARESTO = 80;
  EXPECT_EQ(v->MAXREGPANTALLA(), 34);
  // 33 rows take 594 pixels, and the rest, the header and 10 more bring it to 702.
  EXPECT_EQ(v->PANTALLAALTO(33), 33 * 18 + 80 + 18 + 10);
}

TEST_F(ListaDlv, OpensAndLaysOut) {
  auto v = abre();
  v->show();
  QApplication::processEvents();
  const int filas = v->DLV()->modelo().ROWCOUNT;
  EXPECT_GE(filas, 6) << "MINLINEAS rows at least";
  EXPECT_LT(v->ODCBUSCAR()->y(), v->height());
  // The last line of pixels of the grid is y + height - 1, so the search box may begin right below
  // it but not overlap it.
  EXPECT_GT(v->ODCBUSCAR()->y(), v->DLV()->y() + v->DLV()->height() - 1) << "search row below the grid";
  EXPECT_TRUE(gui::renderToPng(v.get(), gui::snapshotPath("JDLV")));
  v->close();
  EXPECT_EQ(GVIDEO->PANTALLAACTUAL(), "") << "the code popped on closing";
}

TEST_F(ListaDlv, ChooseAndEscape) {
  auto v = abre();
  v->show();
  QApplication::processEvents();
  tecla(v->DLV(), Qt::Key_Down);
  // Called directly with the control's name, as the grid does on a double click. It fills
  // GRESULTADO, then closes the window.
  v->GRIDDOBLECLICK("DLV");
  ASSERT_TRUE(GR_CONDATOS());
  // The record number comes first and the first field after it. The field's text is padded to its
  // width, hence AllTrim.
  EXPECT_EQ(GRESULTADO.at(1).asNumber(), 2);
  EXPECT_EQ(AllTrim(GRESULTADO.at(2).asText()), "BENITO");
  EXPECT_FALSE(v->isVisible());
  EXPECT_TRUE(v->CERRANDO());

  auto w = abre();
  w->show();
  QApplication::processEvents();
  tecla(w->DLV(), Qt::Key_Escape);
  // GRESULTADO held the first window's choice, so this also shows that it was emptied along the
  // way and that Esc does not hand on an old answer.
  EXPECT_FALSE(GR_CONDATOS());
  EXPECT_FALSE(w->isVisible());
}

TEST_F(ListaDlv, RefusedWhileBusy) {
  auto v = abre();
  v->show();
  QApplication::processEvents();
  // Takes the window for a task. A second request is refused until FINPROCESO, and meanwhile
  // commands and closing are ignored, so each successful call needs its FINPROCESO.
  ASSERT_TRUE(v->CREAPROCESO());
  EXPECT_FALSE(v->CREAPROCESO());
  v->COMANDO(9);
  EXPECT_EQ(tabla->RECNO(), 1) << "ignored while OCUPADO";
  v->close();
  EXPECT_TRUE(v->isVisible()) << "closing ignored while OCUPADO";
  v->FINPROCESO();
  v->COMANDO(9);
  EXPECT_EQ(tabla->RECNO(), 7);
  v->COMANDO(8);
  EXPECT_EQ(tabla->RECNO(), 1);
}

TEST_F(ListaDlv, DeleteGoesToTheNeighbour) {
  auto v = abre(true, true);
  v->show();
  QApplication::processEvents();
  struct Caso {
    long desde;
    Value respuesta;
    long esperado;
  };
  // From 7, the last record, the move is back to 6; from 3 it is on to 4. A refusal stays on 7,
  // and an answer of 5 goes to record 5. BORRA deletes nothing here, so the record numbers hold
  // from case to case.
  for (const auto& c : {Caso{7, true, 6}, Caso{7, false, 7}, Caso{3, true, 4}, Caso{3, 5, 5}}) {
    tabla->GOTO(c.desde);
    v->respuestaBorra = c.respuesta;
    v->COMANDO(6);
    EXPECT_EQ(tabla->RECNO(), c.esperado) << c.desde;
  }
}

TEST_F(ListaDlv, SearchKeys) {
  auto v = abre();
  v->show();
  QApplication::processEvents();
  QApplication::setActiveWindow(v.get());
  // A letter typed in the grid goes to the search box in capitals and calls BUSCAAZ once, without
  // a search for the text yet.
  QTest::keyClicks(v->DLV(), "p");
  EXPECT_EQ(v->ODCBUSCAR()->text(), "P");
  EXPECT_EQ(v->llamadas, (std::vector<std::string>{"BUSCAAZ P"}));
  QTest::keyClick(v->ODCBUSCAR(), Qt::Key_Down);
  EXPECT_EQ(v->llamadas.back(), "BUSCA P");
  QTest::keyClick(v->ODCBUSCAR(), Qt::Key_Return);
  EXPECT_EQ(v->llamadas.size(), 3u);
  EXPECT_TRUE(v->isVisible()) << "Enter with text searches, it does not choose";
  // The same keys have another meaning once the box is empty: they move through the list instead
  // of searching.
  v->ODCBUSCAR()->clear();
  tabla->GOTO(1);
  QTest::keyClick(v->ODCBUSCAR(), Qt::Key_Down);
  EXPECT_EQ(tabla->RECNO(), 2) << "Down without text moves";
  QTest::keyClick(v->ODCBUSCAR(), Qt::Key_PageDown);
  EXPECT_EQ(tabla->RECNO(), 7) << "to the last when it passes the end";
  QTest::keyClick(v->ODCBUSCAR(), Qt::Key_PageUp);
  EXPECT_EQ(tabla->RECNO(), 1);
  QTest::keyClick(v->ODCBUSCAR(), Qt::Key_Escape);
  EXPECT_FALSE(v->isVisible());
}

TEST_F(ListaDlv, OthersAndHelp) {
  auto v = abre();
  v->show();
  QApplication::processEvents();
  v->COMANDO(5001);
  // The command less 5000 is the number that OTROS receives.
  EXPECT_EQ(v->llamadas.back(), "OTROS 1");
  EXPECT_TRUE(v->isVisible());
  // Filled in beforehand with two elements, so that any change made by the closing window would
  // show.
  GRESULTADO = Array{4, "x"};
  v->COMANDO(5002);
  EXPECT_FALSE(v->isVisible());
  EXPECT_EQ(GRESULTADO.size(), 2u) << "TERMINAR leaves the result array alone";
}

TEST_F(ListaDlv, TaskRunsLaterAndTheLastStoredOne) {
  auto v = abre();
  std::vector<std::string> hecho;
  // TAREA keeps a single task but asks for a run each time. By the time the events run the second
  // has replaced the first, so it runs twice and the first not at all.
  v->TAREA([&] { hecho.push_back("primera"); });
  v->TAREA([&] { hecho.push_back("segunda"); });
  EXPECT_TRUE(hecho.empty()) << "not inside TAREA";
  QApplication::processEvents();
  EXPECT_EQ(hecho, (std::vector<std::string>{"segunda", "segunda"}));
}

TEST_F(ListaDlv, ConfigurationColumnOptions) {
  auto v = abre();
  v->show();
  QApplication::processEvents();
  // This setting decides whether the menu has a "Guardar" item, and that item shifts the numbers
  // of the column items by one. The same 4955 is therefore column 1 here and column 2 further
  // down.
  dlvConfDefecto().SIGRABARAUTOMATICO = false;
  EXPECT_EQ(v->DLV()->modelo().ACOLUMNASN(), (std::vector<int>{1, 2}));
  v->COMANDO(4955);  // first column item with "Guardar" present
  EXPECT_EQ(v->DLV()->modelo().ACOLUMNASN(), (std::vector<int>{2}));
  v->COMANDO(4955);
  // A column that is shown again goes to the end, not back to its old place.
  EXPECT_EQ(v->DLV()->modelo().ACOLUMNASN(), (std::vector<int>{2, 1}));
  dlvConfDefecto().SIGRABARAUTOMATICO = true;
  v->COMANDO(4955);  // without "Guardar" the second column's item
  EXPECT_EQ(v->DLV()->modelo().ACOLUMNASN(), (std::vector<int>{1}));
}

TEST_F(ListaDlv, OpeningRowsFromTheRecordCount) {
  auto v = abre();
  v->MINLINEASRECCOUNT();
  EXPECT_EQ(v->MINLINEAS(), 7);
  JTABLA dos(Array{Array{"NOMBRE", "C", 5, 0}}, Array{Array{"A"}, Array{"B"}});
  ListaNombres w(&dos, {});
  w.MINLINEASRECCOUNT();
  // Two records still give 3 rows, the least there can be, while seven gave 7.
  EXPECT_EQ(w.MINLINEAS(), 3);
}

// A company table made by code, read-only or not.
class ListaJServer : public ListaDlv {
 protected:
  // Writes three records with only the name filled in and closes the table, so that each test can
  // open the path again with the options it wants.
  std::string creaTabla() {
    const std::string path = producto.enEmpresa("Nombres.dbf");
    DBSERVER::DBCREATE(path, {{"NOMBRE", 'C', 20, 0}, {"SALDO", 'N', 12, 2}});
    JSERVER t(path);
    for (const char* n : {"ANA", "BENITO", "CARMEN"}) {
      // The new record becomes the current one, which is where FIELDPUT writes.
      t.APPEND();
      t.FIELDPUT("NOMBRE", Value(n));
    }
    t.CLOSE();
    return path;
  }
};

TEST_F(ListaJServer, ReadOnlyToolbarAndEditKeepsThePosition) {
  const std::string path = creaTabla();
  {
    TableOptions o;
    o.readOnly = true;
    // Declared before the window that uses it, so it outlives that window. The block closes both
    // before the file is opened again for writing.
    JSERVER t(path, o);
    ListaNombres v(&t, {});
    v.SETUP(true, true);
    EXPECT_TRUE(v.SIJSERVER());
    EXPECT_EQ(comandos(v), (std::vector<int>{1, 5, 8, 9, 14})) << "no new or delete button";
  }
  JSERVER t(path);
  ListaNombres v(&t, {});
  v.SETUP(true, true);
  // SETUP gives the button this form, where SETUPA gave "Nueva".
  EXPECT_EQ(v.botones()[1].rotulo, "Nuevo");
  v.SETUPVIDEO("NOM", defs, 2);
  v.show();
  QApplication::processEvents();
  t.GOTO(2);
  // The table was moved from outside the window, so the grid is refreshed before the command takes
  // the current record.
  v.REFRESH(3);
  v.COMANDO(5);
  EXPECT_EQ(v.llamadas.back(), "EDITA 2");
  EXPECT_EQ(t.RECNO(), 2);
  v.COMANDO(2);
  ASSERT_TRUE(GR_CONDATOS()) << "an end-point window chooses too";
  EXPECT_EQ(AllTrim(GRESULTADO.at(2).asText()), "BENITO");
}

// ---- VTRAD

TEST_F(ListaDlv, CaptionEditorSavesAndGivesNamesBack) {
  GVIDEO->PUSHSECUENCIA("012");
  // The editor changes the headers in what it is given, so it works on a copy and defs keeps its
  // own.
  COLUMNASDLV d = defs;
  fijaRotulos(d);
  {
    SyncModal modal({[&](QDialog* w) {
      auto* t = static_cast<JDLV*>(w);
      EXPECT_EQ(t->windowTitle(), "Edición de rótulos de las cabeceras");
      // The editor puts its own code on top of "012" while it is open; after it "012" must be the
      // current one again.
      EXPECT_EQ(GVIDEO->PANTALLAACTUAL(), "TRA");
      EXPECT_EQ(t->botones()[0].rotulo, "Grabar");
      EXPECT_EQ(t->DLV()->modelo().COLUMNAACTIVA, 2);
      EXPECT_FALSE(t->DLV()->modelo().SILINEACOMPLETA);
      t->SERVIDORDATOS()->GOTO(2);
      // The line break is dropped and the middle dot becomes a full stop, because that dot parts
      // the field's name from its caption in the stored text. The outer blanks are trimmed in the
      // header, while the stored caption keeps the leading ones.
      t->SERVIDORDATOS()->FIELDPUT(2, Value("  Saldo\r\nfinal·x  "));
      t->DLV()->modelo().REFRESH(2);
      EXPECT_TRUE(gui::renderToPng(t, gui::snapshotPath("VTRAD")));
      t->COMANDO(2);
    }});
    EXPECT_TRUE(TRADEDITA(nullptr, d));
  }
  EXPECT_EQ(GVIDEO->PANTALLAACTUAL(), "012");
  EXPECT_EQ(d[1].CABECERA, "Saldofinal.x");
  // A second object reads the captions afresh, which proves that they were written and are not
  // just held by GVIDEO.
  DATOSVIDEO otro(producto.comun() + "Video");
  ASSERT_EQ(otro.ATRAD().size(), 1u);
  EXPECT_EQ(otro.ATRAD()[0].campos, "SALDO·  Saldofinal.x");

  // Cleared: the header gets its own name back at once.
  {
    SyncModal modal({[&](QDialog* w) {
      auto* t = static_cast<JDLV*>(w);
      t->SERVIDORDATOS()->GOTO(2);
      // An empty caption means none of its own, so the header goes back to "Saldo" in the same
      // call.
      t->SERVIDORDATOS()->FIELDPUT(2, Value(""));
      t->COMANDO(2);
    }});
    EXPECT_TRUE(TRADEDITA(nullptr, d));
  }
  EXPECT_EQ(d[1].CABECERA, "Saldo");
  // Cancelled: nothing changes.
  {
    SyncModal modal({[&](QDialog* w) {
      auto* t = static_cast<JDLV*>(w);
      t->SERVIDORDATOS()->GOTO(1);
      t->SERVIDORDATOS()->FIELDPUT(2, Value("Otro"));
      t->COMANDO(3);
    }});
    EXPECT_FALSE(TRADEDITA(nullptr, d));
  }
  EXPECT_EQ(d[0].CABECERA, "Nombre");
  GVIDEO->POPSECUENCIA();
}

TEST_F(ListaDlv, CaptionEditorReportsAFileNotWritten) {
  GVIDEO->PUSHSECUENCIA("012");
  const std::string fichero = GVIDEO->FICHEROTRAD();
  // The file has to go first, as a directory cannot be created where a file of that name exists.
  std::filesystem::remove(fichero);
  std::filesystem::create_directory(fichero);  // cannot be opened or created
  // The open error goes on (no diagnostic box): nothing written.
  COLUMNASDLV d = defs;
  fijaRotulos(d);
  SyncModal modal({[&](QDialog* w) {
    auto* t = static_cast<JDLV*>(w);
    t->SERVIDORDATOS()->GOTO(1);
    t->SERVIDORDATOS()->FIELDPUT(2, Value("Cliente"));
    t->COMANDO(2);
  }});
  // A failed save counts as no edit: the user is told, and neither the header nor the list held in
  // memory takes the new caption, so both still agree with what is stored.
  EXPECT_FALSE(TRADEDITA(nullptr, d));
  EXPECT_EQ(pantalla.texts(ui::MessageKind::Error),
            (std::vector<std::string>{"No se han podido grabar los rótulos en VideoTrad.dbf"}));
  EXPECT_EQ(d[0].CABECERA, "Nombre");
  EXPECT_TRUE(GVIDEO->TRADLISTA().empty());
  GVIDEO->POPSECUENCIA();
}

}  // namespace
