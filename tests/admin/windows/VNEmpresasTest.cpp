// The new-company dialog, typed offscreen and answered synchronously.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "admin/EmpresaPrueba.h"
#include "admin/windows/VNEmpresas.h"
#include "core/DatosVideo.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"

namespace {

using gui::testing::SyncModal;

class VNEmpresasTest : public testadmin::EmpresaPrueba {
 protected:
  void SetUp() override {
    EmpresaPrueba::SetUp();
    GVIDEO = std::make_unique<DATOSVIDEO>(producto->comun() + "Video");
    FEMPRESAS l;
    l.APPEND();
    l.NUMERO(2);
    l.NOMBRE("Ferretería López");
    ASSERT_TRUE(os::makeDir(GDIRPROGRAMA + "VRK003"));
  }
  void TearDown() override {
    GVIDEO.reset();
    EmpresaPrueba::TearDown();
  }
  static void tecla(QWidget* w, Qt::Key k) { gui::testing::sendKey(w, k, Qt::NoModifier); }
  static std::string estado(VNEMPRESAS* v) { return v->textoNumero()->text().toStdString(); }
};

TEST_F(VNEmpresasTest, EnterWalksFromTheNameToTheNumberTheStatusFollowsAndAcceptanceIsChecked) {
  std::string titulo, propuesta, alEntrarEnNumero, libre;
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VNEMPRESAS*>(d);
    titulo = v->windowTitle().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), v->edicionNombre());
    propuesta = AllTrim(v->edicionNumero()->TEXTVALUE());
    v->edicionNombre()->TEXTVALUE("Nueva");
    tecla(v->edicionNombre(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->edicionNumero());
    alEntrarEnNumero = estado(v);
    v->edicionNumero()->TEXTVALUE("2");
    tecla(v->edicionNumero(), Qt::Key_Return);  // taken: the dialog stays
    EXPECT_TRUE(v->isVisible());
    v->edicionNumero()->TEXTVALUE("5");
    tecla(v->edicionNumero(), Qt::Key_Up);
    libre = estado(v);
    EXPECT_TRUE(gui::renderToPng(v, gui::snapshotPath("vNEmpresas")));
    tecla(v->edicionNombre(), Qt::Key_Down);
    tecla(v->edicionNumero(), Qt::Key_Return);
  }});
  FEMPRESAS lista;
  const Array r = PIDENUEVAEMPRESA(nullptr, lista, "");
  EXPECT_EQ(titulo, "Nueva empresa");
  EXPECT_EQ(propuesta, "3");
  EXPECT_EQ(alEntrarEnNumero, "Número de empresa borrada anteriormente");
  EXPECT_EQ(libre, "Número de empresa libre");
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ::testing::ElementsAre("Esta número de empresa ya está ocupado"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].asNumber(), 5);
  EXPECT_EQ(RTrim(r[1].asText()), "Nueva");
}

TEST_F(VNEmpresasTest, EscapeLeavesNoResultAndTheProposedNameIsShown) {
  std::string nombre;
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VNEMPRESAS*>(d);
    nombre = RTrim(v->edicionNombre()->TEXTVALUE());
    tecla(v->edicionNombre(), Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
  }});
  FEMPRESAS lista;
  EXPECT_TRUE(PIDENUEVAEMPRESA(nullptr, lista, "Copia de Ferretería").empty());
  EXPECT_EQ(nombre, "Copia de Ferretería");
}

}  // namespace
