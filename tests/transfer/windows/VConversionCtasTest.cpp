// VCONVERSIONCTAS: its defaults from the rules, the edit, and every way out.
#include <gmock/gmock.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "platform/gui/Snapshot.h"
#include "transfer/windows/EntornoVentanas.h"
#include "transfer/windows/VConversionCtas.h"

using gui::testing::SyncModal;
using ::testing::ElementsAre;
using namespace testventanas;

namespace {

class ConversionDialogo : public EntornoVentanas {
 protected:
  // Sets the two lengths from which the dialog derives its default template and captions, so it
  // must be called before SETUP. The company's length is a 16-bit global, hence the cast.
  void longitudes(int origen, int destino) {
    GDIGITOSORIGEN = origen;
    GDIGITOSCUENTA = static_cast<std::int16_t>(destino);
  }
};

TEST_F(ConversionDialogo, DefaultTemplateCaptionsAndLengthFromTheRules) {
  // The default keeps the first three digits and fills or cuts right after them. From 10 to 7 it
  // drops D, E and F; from 8 to 7 just D; from 6 to 7 it inserts one zero, and from 4 to 10 six of
  // them.
  const struct {
    int origen, destino;
    const char* plantilla;
    const char* rotuloOrigen;
  } casos[] = {
      {10, 7, "ABCGHIJ", "Origen Contaplus : ABCDEFGHIJ"},
      {6, 7, "ABC0DEF", "Origen Contaplus : ABCDEF"},
      {4, 10, "ABC000000D", "Origen Contaplus : ABCD"},
      {8, 7, "ABCEFGH", "Origen Contaplus : ABCDEFGH"},
  };
  for (const auto& c : casos) {
    longitudes(c.origen, c.destino);
    GLONGPLANTILLA = 3;  // a template of an earlier import
    VCONVERSIONCTAS d(nullptr);
    d.SETUP(true);
    EXPECT_EQ(d.windowTitle(), "Conversión de cuentas");
    EXPECT_EQ(d.CONVERSION()->text(), c.plantilla) << c.origen << "->" << c.destino;
    EXPECT_EQ(d.CONVERSION()->maxLength(), c.destino);
    EXPECT_EQ(d.ORIGEN()->text(), c.rotuloOrigen);
    EXPECT_EQ(d.DESTINO()->text(), "Destino VRK :");
    EXPECT_TRUE(d.ORIGEN()->font().bold());
    EXPECT_TRUE(d.DESTINO()->font().bold());
    EXPECT_TRUE(d.botonAceptar()->isDefault());
    EXPECT_EQ(GLONGPLANTILLA, 0);
  }
}

// With false the roles are swapped: the company's 7 digits are the source and the template has 10
// places, so three zeros go in after the third digit, giving ABC000DEFG.
TEST_F(ConversionDialogo, ExportDirectionShowsTheCompanysLetters) {
  longitudes(10, 7);
  VCONVERSIONCTAS d(nullptr);
  d.SETUP(false);
  EXPECT_EQ(d.ORIGEN()->text(), "Origen VRK : ABCDEFG");
  EXPECT_EQ(d.DESTINO()->text(), "Destino Contaplus :");
  EXPECT_EQ(d.CONVERSION()->text(), "ABC000DEFG");
  EXPECT_EQ(d.CONVERSION()->maxLength(), 10);
}

TEST_F(ConversionDialogo, LettersTypedBecomeCapitalsUpToTheRequiredLength) {
  longitudes(6, 7);
  VCONVERSIONCTAS d(nullptr);
  d.SETUP(true);
  // Shown and active first, because the keys are typed into the edit as a user would type them.
  muestra(&d);
  d.CONVERSION()->clear();
  QTest::keyClicks(d.CONVERSION(), "abcdefg");
  EXPECT_EQ(d.CONVERSION()->text(), "ABCDEFG");
  QTest::keyClicks(d.CONVERSION(), "h");
  EXPECT_EQ(d.CONVERSION()->text(), "ABCDEFG") << "no more than the template's length";
  d.CONVERSION()->clear();
  QTest::keyClicks(d.CONVERSION(), "1bc0def");
  EXPECT_EQ(d.CONVERSION()->text(), "1BC0DEF");
  d.close();
}

// The focus starts in the template edit, so a single Enter accepts the default. SHOW returns 1 and
// the template is then live for CONVIERTECTA: 430001 becomes 4300001.
TEST_F(ConversionDialogo, EnterAcceptsTheDefaultAndStoresTheTemplate) {
  longitudes(6, 7);
  SyncModal modal({[](QDialog* q) {
    auto* d = static_cast<VCONVERSIONCTAS*>(q);
    EXPECT_EQ(QApplication::focusWidget(), d->CONVERSION());
    tecla(d->CONVERSION(), Qt::Key_Return);
  }});
  VCONVERSIONCTAS d(nullptr);
  d.SETUP(true);
  EXPECT_EQ(d.SHOW(), 1);
  EXPECT_EQ(d.aceptada(), "ABC0DEF");
  EXPECT_EQ(GLONGPLANTILLA, 7);
  EXPECT_EQ(CONVIERTECTA("430001"), "4300001");
  EXPECT_EQ(ui.count(ui::MessageKind::Error), 0u);
}

TEST_F(ConversionDialogo, RefusalsShowTheMessageOverTheDialogAndKeepItOpen) {
  longitudes(6, 7);
  // The first text has 6 places where 7 are required. The second has the right length but uses G,
  // while a 6-digit source has letters just up to F. The third contains a space, which is neither
  // a letter of the source nor a digit.
  const struct {
    const char* texto;
    const char* mensaje;
  } casos[] = {
      {"ABCDEF", "El tamaño de la plantilla de conversión ha de ser de 7 dígitos"},
      {"ABCDEFG", "Sólamente se pueden incluir en la plantilla : ABCDEF0123456789"},
      {"ABC DEF", "Sólamente se pueden incluir en la plantilla : ABCDEF0123456789"},
  };
  VCONVERSIONCTAS d(nullptr);
  // The refusals are tried one after another inside a single opening of the dialog, since each
  // must leave it open with nothing stored.
  SyncModal modal({[&](QDialog*) {
    for (const auto& c : casos) {
      d.CONVERSION()->setText(c.texto);
      d.botonAceptar()->click();
      EXPECT_TRUE(d.isVisible()) << c.texto;
      EXPECT_EQ(d.CONVERSION()->text(), c.texto) << "the typed text stays";
      EXPECT_EQ(GLONGPLANTILLA, 0);
    }
    // Corrected, it goes through.
    d.CONVERSION()->setText("ABC0DEF");
    d.botonAceptar()->click();
  }});
  d.SETUP(true);
  EXPECT_EQ(d.SHOW(), 1);
  std::vector<std::string> esperados;
  for (const auto& c : casos) esperados.push_back(c.mensaje);
  EXPECT_EQ(ui.texts(ui::MessageKind::Error), esperados);
  // The messages belong to the dialog and not to a window behind it.
  for (const auto& m : ui.messages()) EXPECT_EQ(m.owner, static_cast<ui::Window*>(&d));
  EXPECT_EQ(GLONGPLANTILLA, 7);
}

// Cancelar, Esc and the close box must be indistinguishable to the caller: SHOW returns 0, no
// template is handed over and the stored length stays 0.
TEST_F(ConversionDialogo, EveryOtherWayOutIsCancelling) {
  longitudes(10, 7);
  const struct {
    const char* como;
    std::function<void(VCONVERSIONCTAS*)> sal;
  } casos[] = {
      {"Cancelar", [](VCONVERSIONCTAS* d) { d->botonCancelar()->click(); }},
      {"Esc", [](VCONVERSIONCTAS* d) { tecla(d->CONVERSION(), Qt::Key_Escape); }},
      {"close box", [](VCONVERSIONCTAS* d) { d->close(); }},
  };
  for (const auto& c : casos) {
    SyncModal modal({[&](QDialog* q) {
      auto* d = static_cast<VCONVERSIONCTAS*>(q);
      // Seven places with letters up to J would pass the checks for a 10-digit source, so it is
      // the way out, and not a refusal, that keeps it from being stored.
      d->CONVERSION()->setText("ABCHIJ0");  // a good template, never accepted
      c.sal(d);
      EXPECT_FALSE(d->isVisible()) << c.como;
    }});
    VCONVERSIONCTAS d(nullptr);
    d.SETUP(true);
    EXPECT_EQ(d.SHOW(), 0) << c.como;
    EXPECT_EQ(d.aceptada(), std::nullopt) << c.como;
    EXPECT_EQ(GLONGPLANTILLA, 0) << c.como;
  }
  EXPECT_EQ(ui.count(ui::MessageKind::Error), 0u);
}

// Draws the dialog to a picture; the test checks that the picture could be written, not what it
// shows.
TEST_F(ConversionDialogo, Snapshot) {
  longitudes(6, 7);
  VCONVERSIONCTAS d(nullptr);
  d.SETUP(true);
  EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath("VCONVERSIONCTAS")));
  d.close();
}

}  // namespace
