// The company manager's window with its work connected, offscreen: the
// printout's rows, a recovery through the pick list and the name input,
// and a renumbering through the number input that refuses before it moves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <tuple>

#include "admin/windows/TrabajosVEmpresas.h"
#include "admin/windows/VEmpresas.h"
#include "controls/windows/JLee.h"
#include "core/AbreEmpresa.h"
#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/DlvConfDefecto.h"
#include "core/Globals.h"
#include "core/ParGen.h"
#include "core/tablas/TablasCore.h"
#include "grid/windows/AltLista.h"
#include "grid/windows/JGride.h"
#include "platform/dbf/DbfTable.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/DialogosInforme.h"
#include "printing/GlobalsInforme.h"
#include "printing/JImpReport.h"
#include "support/DiccionarioInforme.h"
#include "support/producto/ProductoPrueba.h"

namespace {

namespace fs = std::filesystem;
using gui::testing::SyncModal;

// Takes any set of keys, so a test can leave one out: company 20 is written below without
// ID_NOMBRE to get an empty registered name. An existing folder is accepted, and the table is
// closed before the window reads it.
void escribeParametrosClaves(unsigned numero, const std::vector<std::pair<std::string, std::string>>& claves) {
  const std::string carpeta = carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(numero));
  fs::create_directories(carpeta);
  DbfTable::create(carpeta + "param.dbf", {{"ETIQUETA", 'C', 20, 0}, {"TEXTO", 'C', 64, 0}, {"MAS", 'L', 1, 0}});
  DbfTable t(carpeta + "param.dbf", TableOptions{ShareMode::Exclusive, false});
  for (const auto& [clave, valor] : claves) {
    t.APPEND();
    t.FIELDPUT("ETIQUETA", Value(clave));
    t.FIELDPUT("TEXTO", Value(valor));
  }
  t.COMMIT();
  t.CLOSE();
}

// Accepts the dictionary's own columns and reads the run's data table.
class DialogosLectura : public DialogosInforme {
 public:
  // The object installs itself for as long as it lives and the destructor puts the previous
  // dialogs back. It must therefore be a local of the test that prints, alive until the command
  // has returned.
  DialogosLectura() { previos_ = instalaDialogosInforme(this); }
  ~DialogosLectura() override { instalaDialogosInforme(previos_); }
  Array eligeColumnas(ui::Window*, std::vector<COLUMNAINFORME>& columnas, const std::vector<int>& impresas,
                      const std::vector<int>& disponibles, const std::string&, std::vector<Array>&) override {
    // Notes the heading of each column offered, which shows what the dictionary gave for this
    // printout.
    for (const COLUMNAINFORME& c : columnas) cabeceras.push_back(RTrim(c.cabecera));
    Array a, b;
    for (int i : impresas) a.add(Value(i));
    for (int i : disponibles) b.add(Value(i));
    // Answers as an accepted chooser would: a 1, then the printed and the available columns
    // exactly as they came in, so the dictionary's own choice is what gets printed.
    return Array{Value(1), Value(a), Value(b)};
  }
  void controlImpresion(ui::Window*, JIMPREPORT& motor, const ControlImpresion& datos) override {
    titulo = datos.tituloTrabajo;
    // The data file is read here, during the run, and its cells are copied as trimmed text. The
    // test can then compare them after the command has ended without needing the file.
    DbfTable t(motor.ficheroDatos(), TableOptions{ShareMode::Shared, true});
    for (t.GOTOP(); !t.EOF_(); t.SKIP(1)) {
      std::vector<std::string> fila;
      // The printed columns come first.
      for (int c = 1; c <= 3; ++c) fila.push_back(AllTrim(t.FIELDGET(c).toText()));
      filas.push_back(fila);
    }
  }
  std::vector<std::string> cabeceras;
  std::vector<std::vector<std::string>> filas;
  std::string titulo;

 private:
  DialogosInforme* previos_ = nullptr;
};

class VEmpresasTrabajosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
    GDLVCONFDEFECTO.reset();
    GR_LIMPIA();
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->MONEDA0("Pesetas");
    GPARGEN->MONEDA2("Euros");
    escribeParametrosClaves(7, {{"ID_NOMBRE", "Alfa Distribuciones S.A."}});
    escribeParametrosClaves(3, {{"ID_NOMBRE", "Beta Servicios S.L."}});
    {
      FEMPRESAS t;
      // Clears the table so that Alfa is record 1 and Beta record 2, the positions that the tests
      // use in GOTO.
      t.ZAP();
      for (const auto& [n, nombre, moneda] : {std::tuple{7u, "Alfa", "E"}, std::tuple{3u, "Beta", "P"}}) {
        t.APPEND();
        t.NUMERO(n);
        t.NOMBRE(nombre);
        t.MONEDA(moneda);
      }
      t.CLOSE();
    }
    lista = std::make_unique<FEMPRESAS>();
    lista->GOTOP();
    ventana = std::make_unique<VEMPRESAS>(nullptr, *lista);
    // The jobs work on both the window and its list, so they are made after the two and connected
    // before the window is prepared.
    trabajos = std::make_unique<TRABAJOSVEMPRESAS>(*ventana, *lista);
    ventana->ponTrabajos(trabajos.get());
    PREPARAVEMPRESAS(*ventana);
    ventana->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // Teardown goes backwards: the window first lets go of the jobs, then the jobs are destroyed
    // while the window and list they refer to still exist, then the window, and the list last.
    ventana->ponTrabajos(nullptr);
    trabajos.reset();
    ventana.reset();
    lista->CLOSE();
    lista.reset();
    GVIDEO.reset();
    GDLVCONFDEFECTO.reset();
    GPARGEN.reset();
    resetGlobalesInforme();
  }
  std::vector<std::string> fila(int n) {
    std::vector<std::string> r;
    // Four columns are enough here, up to the registered name; these companies are written without
    // an administrator.
    for (int c = 1; c <= 4; ++c) r.push_back(ventana->DLV()->modelo().BUFFERVALOR(n, c).toText());
    return r;
  }
  // Serves both the name and the number inputs, which are the same one-line dialog: it fills in
  // the text and then accepts with command 1.
  static void acepta(QDialog* d, const std::string& texto) {
    auto* v = static_cast<VJLEE*>(d);
    v->ODCSLE()->TEXTVALUE(texto);
    v->MENUCOMMAND(1);
  }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
  std::unique_ptr<FEMPRESAS> lista;
  std::unique_ptr<VEMPRESAS> ventana;
  std::unique_ptr<TRABAJOSVEMPRESAS> trabajos;
};

TEST_F(VEmpresasTrabajosTest, PrintsOneRowPerCompanyInListOrder) {
  GDICCIONARIO = producto.producto() + "bin/Listados.dbf";
  // The fourth row belongs to "OTRO" and must not reach the printout, so three headings are
  // expected from four dictionary rows.
  testsupport::escribeDiccionario(
      GDICCIONARIO,
      {{1, "EMPRESAS", "C", "Número de empresa", "Número", "NUMERO", "N", "0", "N", "N", 6, "S", "D"},
       {2, "EMPRESAS", "C", "Nombre de la empresa", "Empresa", "NOMBRE", "C", "0", "N", "N", 40, "S", "I"},
       {3, "EMPRESAS", "C", "Moneda", "Moneda", "MONEDA", "C", "0", "N", "N", 6, "S", "I"},
       {4, "OTRO", "C", "Otro", "Otro", "NOMBRE", "C", "0", "N", "N", 6, "S", "I"}});
  DialogosLectura dialogos;
  // Printing starts from the second row to show that the whole list is printed from its beginning
  // and that the user's position comes back afterwards.
  lista->GOTO(2);
  ventana->COMANDO(7);
  EXPECT_EQ(dialogos.titulo, "Listado de empresas");
  EXPECT_EQ(dialogos.cabeceras, (std::vector<std::string>{"Número", "Empresa", "Moneda"}));
  EXPECT_EQ(dialogos.filas, (std::vector<std::vector<std::string>>{{"7", "Alfa", "E"}, {"3", "Beta", "P"}}));
  EXPECT_EQ(lista->RECNO(), 2);
  EXPECT_TRUE(pantalla.texts().empty());

  // A dictionary that cannot be read is said, and nothing else happens.
  GDICCIONARIO = producto.producto() + "bin/NoEsta.dbf";
  // The count of one error covers both runs, since the first one left no messages.
  ventana->COMANDO(7);
  EXPECT_EQ(pantalla.count(ui::MessageKind::Error), 1u);
}

TEST_F(VEmpresasTrabajosTest, RecoversThroughThePickListAndTheNameInput) {
  // Company 20 has parameters but is not in the list, which makes it recoverable. Its "P" under
  // EN_EUROS appears later as "Pesetas", and with no ID_NOMBRE the registered name stays empty.
  escribeParametrosClaves(20, {{"EN_EUROS", "P"}});
  // The end of this folder's name is not a number, so it must not be offered: the pick list holds
  // companies 5 and 20 only.
  fs::create_directories(GDIRPROGRAMA + "VRK1AB");
  SyncModal modal({[](QDialog* d) {
                     auto* v = static_cast<VALTLISTA*>(d);
                     EXPECT_EQ(v->windowTitle(), "Elige la empresa a recuperar");
                     // The fixture's unlisted company 5 too (a list shows three rows at least).
                     EXPECT_EQ(v->tabla()->RECCOUNT(), 2);
                     QApplication::setActiveWindow(v);
                     // The list opens on company 5; one Down reaches 20 and Return picks it, which
                     // leads to the name input in the next handler.
                     QTest::keyClick(v->DLV(), Qt::Key_Down);
                     QTest::keyClick(v->DLV(), Qt::Key_Return);
                   },
                   [](QDialog* d) {
                     EXPECT_EQ(d->windowTitle(), "Indica el nombre del apartado de la empresa");
                     acepta(d, "Recuperada");
                   }});
  ventana->COMANDO(5008);
  // The recovered company goes after Alfa and Beta, so it is the third row.
  EXPECT_EQ(fila(3), (std::vector<std::string>{"20", "Recuperada", "Pesetas", ""}));
  EXPECT_TRUE(fs::exists(carpetaEmpresa(GDIRPROGRAMA, 20) + "retodo.dat"));
}

TEST_F(VEmpresasTrabajosTest, RenumbersThroughTheNumberInputAfterARefusal) {
  lista->GOTO(1);  // company 7
  // One command opens the input twice. The first answer, 950, is just over the limit of 949 and
  // brings the error; the second, 25, is accepted. Without the second handler the repeated
  // question would have no answer.
  SyncModal modal({[](QDialog* d) {
                     EXPECT_EQ(d->windowTitle(), "Nuevo número de empresa");
                     acepta(d, "950");
                   },
                   [](QDialog* d) { acepta(d, "25"); }});
  ventana->COMANDO(5010);
  EXPECT_EQ(pantalla.texts(ui::MessageKind::Error),
            (std::vector<std::string>{"El número de empresa no puede exceder de 949"}));
  // The folder is moved and not copied: the parameters are found under 25 and nothing remains
  // under 7.
  EXPECT_TRUE(fs::exists(carpetaEmpresa(GDIRPROGRAMA, 25) + "param.dbf"));
  EXPECT_FALSE(fs::exists(carpetaEmpresa(GDIRPROGRAMA, 7)));
  // The row keeps its place and its registered name, which is now read from the folder of company
  // 25.
  EXPECT_EQ(fila(1), (std::vector<std::string>{"25", "Alfa", "Euros", "Alfa Distribuciones S.A."}));
}

}  // namespace
