// The configuration import dialog, clicked offscreen and answered synchronously.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "admin/EmpresaPrueba.h"
#include "admin/windows/VImporta.h"
#include "core/Comandos.h"
#include "core/JServer.h"
#include "core/DatosVideo.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"

namespace {

using ::testing::ElementsAre;
using gui::testing::SyncModal;

// Table numbers. The tests give the same number to SETUP2 and to GSERVIDORES->N, so the dialog
// fills the very table that is examined afterwards.
constexpr int kIva = 8, kInformes = 19;

// Fixture with two companies: company 2, filled here, is the source of the import, and the company
// left open by the base class is the target. A test prepares the dialog, queues what the user
// would do in a SyncModal and calls SHOW, which runs those steps before it returns.
class VImportaTest : public testadmin::EmpresaPrueba {
 protected:
  void SetUp() override {
    EmpresaPrueba::SetUp();
    GVIDEO = std::make_unique<DATOSVIDEO>(producto->comun() + "Video");
    // The folder has to exist before the model tables are copied into it. Those copies give
    // company 2 a table to append to below.
    ASSERT_TRUE(os::makeDir(carpeta(2)));
    for (const os::DirEntry& e : os::listDir(producto->modelos())) os::copyFile(producto->modelos() + e.name, carpeta(2) + e.name);
    // Lasts until the end of SetUp, so the three rows go to company 2. The target keeps its own
    // table without them: that is why one ticked row later gives a count of 1 and not 4.
    TrabajoEnEmpresa t(2);
    std::shared_ptr<JSERVER> iva = GSERVIDORES->N(kIva);
    for (const char* texto : {"General", "Reducido", "Superreducido"}) {
      iva->APPEND();
      iva->FIELDPUT("TIPO", Value("S"));
      iva->FIELDPUT("TEXTO", Value(texto));
    }
    iva->COMMIT();
  }
  void TearDown() override {
    // Released before the base class tears down, the reverse of SetUp, because it was built on a
    // path inside the product's folder.
    GVIDEO.reset();
    EmpresaPrueba::TearDown();
  }
  // Turns each top-level row into one string, tick mark and text together, so a single ElementsAre
  // checks order, text and state at once.
  static std::vector<std::string> filas(JLISTVIEW* l) {
    std::vector<std::string> r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
      r.push_back((l->topLevelItem(i)->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") +
                  l->topLevelItem(i)->text(0).toStdString());
    return r;
  }
};

TEST_F(VImportaTest, ListsTheChosenCompanysRowsAndCopiesOnlyTheTickedOnes) {
  VIMPORTA d(nullptr);
  d.SETUP(101, std::nullopt, {}, {});
  d.SETUP2("tipos de IVA", kIva, "S");
  // Stands in for the company chooser, which would need a user. The name carries trailing blanks
  // to show that the origin label is trimmed: "Otra    " is expected as "Otra".
  d.ponElector([](ui::Window*) { return EmpresaElegida{2, "", "Otra    "}; });
  std::vector<std::string> alElegir, todas, ninguna, unaMarcada;
  std::string origen;
  // Runs while SHOW is waiting. The lists are copied into strings declared outside because they
  // change with each click, and the comparisons come after the dialog has closed.
  SyncModal modal({[&](QDialog*) {
    EXPECT_FALSE(d.boton("BASE")->isHidden());
    EXPECT_TRUE(d.boton("MODCOMUN")->isHidden());
    d.boton("EMPRESA")->click();
    origen = d.textoOrigen()->text().toStdString();
    alElegir = filas(d.lista());
    d.boton("TODO")->click();
    todas = filas(d.lista());
    d.boton("NADA")->click();
    ninguna = filas(d.lista());
    // Index 1 is the second row. NADA has just cleared the others, so this is the one tick left
    // when the dialog is accepted.
    d.lista()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    unaMarcada = filas(d.lista());
    EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath("vImporta")));
    // Command 2 accepts and copies; the other tests leave with command 3.
    d.MENUCOMMAND(2);
  }});
  d.SHOW();
  EXPECT_EQ(d.windowTitle().toStdString(), "Importación de tipos de IVA");
  EXPECT_EQ(origen, "Otra");
  EXPECT_THAT(alElegir, ElementsAre("[ ] General", "[ ] Reducido", "[ ] Superreducido"));
  EXPECT_THAT(todas, ElementsAre("[x] General", "[x] Reducido", "[x] Superreducido"));
  EXPECT_THAT(ninguna, ElementsAre("[ ] General", "[ ] Reducido", "[ ] Superreducido"));
  EXPECT_THAT(unaMarcada, ElementsAre("[ ] General", "[x] Reducido", "[ ] Superreducido"));
  std::shared_ptr<JSERVER> iva = GSERVIDORES->N(kIva);
  iva->CLEARORDERSCOPE();
  ASSERT_EQ(iva->RECCOUNT(), 1);
  iva->GOTO(1);
  EXPECT_EQ(RTrim(iva->FIELDGET("TEXTO").toText()), "Reducido");
  // The row stood second in the source list, yet it is number 1 in the target.
  EXPECT_EQ(iva->FIELDGET("NUMERO").toNumber(), 1);
}

TEST_F(VImportaTest, ReportsOfferBaseAndCommonAndCancellingCopiesNothing) {
  VIMPORTA d(nullptr);
  d.SETUP(101, std::nullopt, {}, {});
  d.SETUP2("informes", kInformes, "");
  SyncModal modal({[&](QDialog*) {
    // The buttons offered depend on the table: VAT types show BASE and hide MODCOMUN, while
    // reports hide BASE and show both MODBASE and MODCOMUN.
    EXPECT_TRUE(d.boton("BASE")->isHidden());
    EXPECT_FALSE(d.boton("MODBASE")->isHidden());
    EXPECT_FALSE(d.boton("MODCOMUN")->isHidden());
    d.boton("MODBASE")->click();
    EXPECT_EQ(d.textoOrigen()->text().toStdString(), "Empresa base");
    d.MENUCOMMAND(3);
  }});
  d.SHOW();
  // A source had been chosen, so the zero shows that choosing alone writes nothing.
  EXPECT_EQ(GSERVIDORES->N(kInformes)->RECCOUNT(), 0);
}


// A source company without the table names the file that is missing.
TEST_F(VImportaTest, ASourceWithoutTheTableNamesTheMissingFile) {
  ASSERT_TRUE(os::removeFile(os::resolve(carpeta(2) + "Tipoiva.dbf")));
  ponPausaApertura([](int) {});  // the retries of a missing file need no real pause
  VIMPORTA d(nullptr);
  d.SETUP(101, std::nullopt, {}, {});
  d.SETUP2("tipos de IVA", kIva, "S");
  d.ponElector([](ui::Window*) { return EmpresaElegida{2, "", "Otra"}; });
  SyncModal modal({[&](QDialog*) {
    d.boton("EMPRESA")->click();
    d.MENUCOMMAND(3);
  }});
  d.SHOW();
  const auto errores = ui.texts(ui::MessageKind::Error);
  // Exactly one box: the retries of the open do not each report an error.
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_NE(errores[0].find(carpeta(2)), std::string::npos) << errores[0];
  // Compared in lower case because the message may write the file name in another case than the
  // disk does.
  EXPECT_NE(Lower(errores[0]).find("tipoiva"), std::string::npos) << errores[0];
  // The hook is set through a free function and outlives this test's objects, so it is put back
  // for the tests that follow.
  ponPausaApertura(nullptr);
}

}  // namespace
