// The company manager's window offscreen over a company list made by code:
// its columns (the computed ones included), a search from the search box,
// the "Otros" pop-up and its entries, a rename through the one-line input
// and the reorder dialog.
#include "admin/windows/VEmpresas.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>

#include "controls/windows/JLee.h"
#include "controls/windows/VOrdenar.h"
#include "core/AbreEmpresa.h"
#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/DlvConfDefecto.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/ParGen.h"
#include "core/windows/LanzaMenu.h"
#include "grid/windows/JGride.h"
#include "platform/dbf/DbfTable.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

namespace {

namespace fs = std::filesystem;
using gui::testing::SyncModal;

// Writes the parameter table from which the window takes a company's registered name and
// administrator. The folder may already exist, but the table is created anew and closed again, so
// that the window can open it afterwards.
void escribeParametros(unsigned numero, const std::string& nombre, const std::string& administrador) {
  const std::string carpeta = carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(numero));
  fs::create_directories(carpeta);
  DbfTable::create(carpeta + "param.dbf", {{"ETIQUETA", 'C', 20, 0}, {"TEXTO", 'C', 64, 0}, {"MAS", 'L', 1, 0}});
  DbfTable t(carpeta + "param.dbf", TableOptions{ShareMode::Exclusive, false});
  for (const auto& [clave, valor] : {std::pair{"ID_NOMBRE", nombre}, std::pair{"ID_ADMINISTRADOR", administrador}}) {
    t.APPEND();
    t.FIELDPUT("ETIQUETA", Value(clave));
    t.FIELDPUT("TEXTO", Value(valor));
  }
  t.COMMIT();
  t.CLOSE();
}

// Takes the place of the real jobs and only notes each request, so the test can check what the
// window asks for without any company folder being copied.
class Registro : public TRABAJOSEMPRESAS {
 public:
  bool COPIA(int origen, const std::string& nombre, bool vaciar) override {
    // One line per call: company 7 copied as "Alfa - 1" gives "7 Alfa - 1", and " vaciar" is added
    // when the copy must also be emptied.
    llamadas.push_back(std::to_string(origen) + " " + nombre + (vaciar ? " vaciar" : ""));
    return true;
  }
  bool CREAEMPRESAPRUEBAS() override {
    llamadas.push_back("pruebas");
    return true;
  }
  std::vector<std::string> llamadas;
};

class VEmpresasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
    GDLVCONFDEFECTO.reset();
    GR_LIMPIA();
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->MONEDA0("Pesetas");
    GPARGEN->MONEDA2("Euros");
    escribeParametros(7, "Alfa Distribuciones S.A.", "Ana Pérez");
    escribeParametros(3, "Beta Servicios S.L.", "Benito Ruiz");
    // Company 12 has a folder but no parameters, the case in which the computed columns must stay
    // empty.
    fs::create_directories(carpetaEmpresa(GDIRPROGRAMA, 12));  // no "param.dbf"
    const std::string ruta = GDIRCOMUN + "Empresas.dbf";
    {
      // A separate handle writes the rows and closes before the window's list opens the same file.
      // The append order fixes the record numbers the tests go to: 1 for Alfa, 2 for Beta and 3
      // for Gamma.
      JSERVER t(ruta);
      for (const auto& [n, nombre, moneda] : {std::tuple{7, "Alfa", "E"}, std::tuple{3, "Beta", "P"},
                                              std::tuple{12, "Gamma sin parámetros", ""}}) {
        t.APPEND();
        t.FIELDPUT("NUMERO", Value(static_cast<double>(n)));
        t.FIELDPUT("NOMBRE", Value(nombre));
        t.FIELDPUT("MONEDA", Value(moneda));
      }
      t.CLOSE();
    }
    lista = std::make_unique<JSERVER>(ruta);
    lista->GOTOP();
    ventana = std::make_unique<VEMPRESAS>(nullptr, *lista);
    // The recorder is connected before the window is prepared and shown, so the commands find it
    // from the start.
    ventana->ponTrabajos(&registro);
    PREPARAVEMPRESAS(*ventana);
    ventana->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window holds a reference to the list and must be gone before the list closes.
    ventana.reset();
    lista->CLOSE();
    lista.reset();
    GVIDEO.reset();
    GDLVCONFDEFECTO.reset();
    GPARGEN.reset();
  }
  // What screen row `fila` shows, column by column.
  std::vector<std::string> fila(int n) {
    std::vector<std::string> r;
    // Reads the grid's model and not the table, so a comparison with this row also tells whether
    // the grid was refreshed after a change.
    for (int c = 1; c <= 5; ++c) r.push_back(ventana->DLV()->modelo().BUFFERVALOR(n, c).toText());
    return r;
  }
  std::vector<int> numeros() {
    std::vector<int> r;
    // Takes the order from the manager behind the window, which lets the tests check a reorder
    // apart from its repainting.
    for (const FilaEmpresa& f : ventana->gestor().LISTAEMPRESAS()) r.push_back(f.numero);
    return r;
  }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
  // Declared before the window, which keeps a pointer to it. Members are destroyed in reverse
  // order, so the recorder outlives the window even if TearDown did not run.
  Registro registro;
  std::unique_ptr<JSERVER> lista;
  std::unique_ptr<VEMPRESAS> ventana;
};

TEST_F(VEmpresasTest, ListWithItsComputedColumns) {
  EXPECT_EQ(ventana->windowTitle(), "Empresas");
  // The third column turns the stored letter into a name from GPARGEN: "E" gives MONEDA2, "Euros",
  // and "P" gives MONEDA0, "Pesetas". The last two columns come from the company's own parameters.
  EXPECT_EQ(fila(1), (std::vector<std::string>{"7", "Alfa", "Euros", "Alfa Distribuciones S.A.", "Ana Pérez"}));
  EXPECT_EQ(fila(2), (std::vector<std::string>{"3", "Beta", "Pesetas", "Beta Servicios S.L.", "Benito Ruiz"}));
  // A blank currency shows as "Pesetas", and missing parameters leave both texts empty without any
  // message.
  EXPECT_EQ(fila(3), (std::vector<std::string>{"12", "Gamma sin parámetros", "Pesetas", "", ""}));
  // Showing the list must not create the table it failed to find.
  EXPECT_FALSE(fs::exists(carpetaEmpresa(GDIRPROGRAMA, 12) + "param.dbf"));
  EXPECT_TRUE(pantalla.texts().empty());
  ASSERT_TRUE(ventana->ODCBUSCAR());
  EXPECT_TRUE(gui::renderToPng(ventana.get(), gui::snapshotPath("VEMPRESAS")));
}

TEST_F(VEmpresasTest, SearchFromTheSearchBox) {
  QApplication::setActiveWindow(ventana.get());
  ventana->ODCBUSCAR()->setText("gam");
  QTest::keyClick(ventana->ODCBUSCAR(), Qt::Key_Down);
  // The search ignores case and matches the start of the name: "gam" moves from record 1 to "Gamma
  // sin parámetros", record 3. "ALF" then has nothing below it and continues from the top.
  EXPECT_EQ(lista->RECNO(), 3);
  ventana->ODCBUSCAR()->setText("ALF");
  QTest::keyClick(ventana->ODCBUSCAR(), Qt::Key_Down);
  EXPECT_EQ(lista->RECNO(), 1) << "wrapped";
  EXPECT_TRUE(ventana->isVisible());
}

TEST_F(VEmpresasTest, OthersPopUpAndItsEntries) {
  QMenu* menu = construyeMenu(ventana.get(), ventana->AOTROS, 5001);
  ASSERT_TRUE(menu);
  std::vector<std::pair<int, std::string>> hojas;
  // Goes down into the submenus and collects only the entries that run a command, in menu order.
  // It is a std::function because the lambda has to call itself.
  std::function<void(QMenu*)> recorre = [&](QMenu* m) {
    for (QAction* a : m->actions()) {
      if (a->menu()) recorre(a->menu());
      else if (!a->isSeparator()) hojas.emplace_back(a->data().toInt(), a->text().toStdString());
    }
  };
  recorre(menu);
  const std::vector<std::pair<int, std::string>> esperadas = {
      {5001, "Copiar la empresa"},
      {5002, "Copiar y vaciar la empresa"},
      {5003, "Empresa de pruebas"},
      {5004, "Ordenar por número"},
      {5005, "Ordenar por número descendente"},
      {5006, "Ordenar por nombre"},
      {5007, "Ordenar a mano"},
      {5008, "Recuperar"},
      {5009, "Borrar definitivamente"},
      {5010, "Cambiar el número de la empresa"},
  };
  EXPECT_EQ(hojas, esperadas);
  // popup returns at once, where exec would wait for a choice. The events are then processed so
  // that the menu is painted before the snapshot.
  menu->popup(ventana->mapToGlobal(QPoint(40, 40)));
  QApplication::processEvents();
  EXPECT_TRUE(gui::renderToPng(menu, gui::snapshotPath("VEMPRESAS-otros")));
  menu->hide();

  lista->GOTO(1);
  ventana->COMANDO(5001);
  ventana->COMANDO(5003);
  // The first command works on the current row, company 7, and passes the name "Alfa - 1" with no
  // request to empty the copy.
  EXPECT_EQ(registro.llamadas, (std::vector<std::string>{"7 Alfa - 1", "pruebas"}));

  ventana->COMANDO(5005);
  EXPECT_EQ(numeros(), (std::vector<int>{12, 7, 3}));
  EXPECT_EQ(fila(1)[0], "12") << "repainted";
  // The computed columns must travel with their company: 7 is now the second row and still shows
  // its registered name.
  EXPECT_EQ(fila(2)[3], "Alfa Distribuciones S.A.");
  {
    SyncModal modal({[](QDialog* d) {
      auto* o = static_cast<VORDENAR*>(d);
      EXPECT_EQ(o->windowTitle(), "Reordenación de empresas");
      EXPECT_EQ(o->LV()->topLevelItemCount(), 3);
      // The dialog starts from the current order 12, 7, 3, so Gamma is first here although it is
      // record 3 in the original list.
      EXPECT_EQ(o->LV()->celda(1, 2), "Gamma sin parámetros");
      // The third line is company 3. PRIMERO takes it to the top and leaves the other two in their
      // order, which gives 3, 12, 7.
      o->LV()->SELECCIONA(3);
      o->PRIMERO();
      o->COMANDO(comandos_jddw::kAceptar);
    }});
    ventana->COMANDO(5007);
  }
  EXPECT_EQ(numeros(), (std::vector<int>{3, 12, 7}));
  {
    // Cancelling must leave the order accepted just before, so the same three numbers are expected
    // again.
    SyncModal modal({[](QDialog* d) { static_cast<VORDENAR*>(d)->COMANDO(comandos_jddw::kCancelar); }});
    ventana->COMANDO(5007);
  }
  EXPECT_EQ(numeros(), (std::vector<int>{3, 12, 7})) << "cancelled";
  ventana->COMANDO(5006);
  // By name the order is Alfa, Beta, Gamma, that is 7, 3, 12, which differs from every order tried
  // before it.
  EXPECT_EQ(numeros(), (std::vector<int>{7, 3, 12}));
  for (int c : {5008, 5009, 5010}) ventana->COMANDO(c);  // nobody owns them here: nothing happens
  EXPECT_EQ(numeros(), (std::vector<int>{7, 3, 12}));
}

TEST_F(VEmpresasTest, RenameThroughTheOneLineInput) {
  lista->GOTO(2);
  ventana->REFRESH(3);
  // The input is modal, so its answer has to be in place before COMANDO(5) opens it.
  SyncModal modal({[](QDialog* d) {
    auto* v = static_cast<VJLEE*>(d);
    EXPECT_EQ(v->windowTitle(), "Indica el nombre del apartado de la empresa");
    EXPECT_EQ(v->ODCFT()->text(), "Empresa :");
    v->ODCSLE()->TEXTVALUE("Beta Renombrada");
    v->MENUCOMMAND(1);
  }});
  ventana->COMANDO(5);
  lista->GOTO(2);
  // The field comes back padded with blanks to its width, hence the RTrim before comparing.
  EXPECT_EQ(RTrim(lista->FIELDGET("NOMBRE").asText()), "Beta Renombrada");
  // The rename writes NOMBRE in the company list, while this column comes from ID_NOMBRE in the
  // company's parameters.
  EXPECT_EQ(fila(2)[3], "Beta Servicios S.L.") << "the registered name stays";
}

}  // namespace
