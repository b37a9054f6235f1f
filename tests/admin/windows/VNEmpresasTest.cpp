// The new-company dialog, typed offscreen and answered synchronously.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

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

// Tab out of the number (the last edit) accepted the dialog: "No se ha
// indicado el nombre de la empresa" came before the user reached the name,
// and the keys typed next went to the box. Tab only moves to the name and
// updates the status; the checks wait for acceptance.
TEST_F(VNEmpresasTest, TabOutOfTheNumberGoesToTheNameWithoutChecking) {
  std::string alSalir;
  QWidget *foco = nullptr, *nombre = nullptr;
  bool abierto = false;
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VNEMPRESAS*>(d);
    nombre = v->edicionNombre();
    v->edicionNumero()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    v->edicionNumero()->selectAll();
    QTest::keyClicks(v->edicionNumero(), "5");
    tecla(v->edicionNumero(), Qt::Key_Tab);
    abierto = v->isVisible();
    foco = QApplication::focusWidget();
    alSalir = estado(v);
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), "Siete");
    tecla(QApplication::focusWidget(), Qt::Key_Return);
    tecla(QApplication::focusWidget(), Qt::Key_Return);
  }});
  FEMPRESAS lista;
  const Array r = PIDENUEVAEMPRESA(nullptr, lista, "");
  EXPECT_TRUE(abierto);
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());
  EXPECT_EQ(alSalir, "Número de empresa libre");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].asNumber(), 5);
  EXPECT_EQ(RTrim(r[1].asText()), "Siete");
  EXPECT_EQ(foco, nombre);
}

// A click in the middle of the empty name, which has the focus from the
// start, left the caret among the blanks that fill the edit: "Siete" was
// stored after 49 of them. It starts the name now.
TEST_F(VNEmpresasTest, ANameTypedAfterAClickInTheEmptyEditStartsAtItsBeginning) {
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VNEMPRESAS*>(d);
    UMSLE* nombre = v->edicionNombre();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), nombre);
    QTest::mouseClick(nombre, Qt::LeftButton, Qt::NoModifier, nombre->rect().center());
    QTest::keyClicks(nombre, "Siete");
    tecla(nombre, Qt::Key_Return);
    tecla(v->edicionNumero(), Qt::Key_Return);
  }});
  FEMPRESAS lista;
  const Array r = PIDENUEVAEMPRESA(nullptr, lista, "");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(RTrim(r[1].asText()), "Siete");
}

}  // namespace
