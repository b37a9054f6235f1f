// The data dialogs' router and hooks, the screen code and the layout
// registry's calls, driven through a fake dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "controls/Globals.h"
#include "controls/LogicaJddw.h"
#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Keeps the frame in memory, so a test can move the window as a user would and read where the
// dialog code put it.
struct VentanaFalsa : ui::Window {
  ui::Rect rect{100, 80, 300, 200};
  ui::Rect frameRect() const override { return rect; }
  void setFrameRect(const ui::Rect& r) override { rect = r; }
};

// Notes every hook and action; the hooks it answers are chosen per test.
class DialogoFalso : public LOGICAJDDW {
 public:
  std::vector<std::string> pasos;
  // Left unset, both let an accept run through to closing. False in errores stops it before
  // saving; true in sigue keeps the dialog open after saving.
  std::optional<bool> errores, sigue;
  bool conTools = false;
  VentanaFalsa ventana;

  std::optional<bool> CONTROLERRORES() override {
    pasos.push_back("CONTROLERRORES");
    return errores;
  }
  void GRABADATOS_() override {
    pasos.push_back("GRABADATOS_");
    // Leaves a result behind, so that tests can tell a saved dialog from a cancelled one through
    // GR_CONDATOS().
    GRESULTADO = Array{Value(1.0)};
  }
  std::optional<bool> SIGUE_() override {
    pasos.push_back("SIGUE_");
    return sigue;
  }
  bool TOOLS(int c) override {
    pasos.push_back("TOOLS " + std::to_string(c));
    return conTools;
  }
  bool OTROS(int o) override {
    pasos.push_back("OTROS " + std::to_string(o));
    return true;
  }
  bool LAPRIMERAVEZ() override {
    pasos.push_back("LAPRIMERAVEZ");
    return true;
  }
  bool AYUDAFECHA() override {
    pasos.push_back("AYUDAFECHA");
    return true;
  }
  // With the next two, lets a test walk the dialog's life by hand: set up, first expose, close.
  void setup(int n, const std::string& tema = {}) { preparaSetup(n, tema); }
  bool expone() { return primerExpose(); }
  void cierra() { alCerrar(); }

 protected:
  void TERMINAR_() override {
    // The flags are noted at the moment of the call because OCUPADO() is already false again once
    // COMANDO returns.
    pasos.push_back(std::string("TERMINAR_") + (OCUPADO() ? " ocupado" : "") + (CERRANDO() ? " cerrando" : ""));
    // Closing has to reach alCerrar, which takes the screen off the layout registry's path; a
    // cancel in the tests relies on this.
    alCerrar();
  }
  void lanzaSubmenu() override { pasos.push_back("submenu"); }
  void lanzaCalculadora() override { pasos.push_back("calculadora"); }
  ui::Window* ventanaLogica() override { return &ventana; }
};

class LogicaJddwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetControlsGlobals();
    // The registry is built after the globals are reset, on a path under the test product's common
    // directory.
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
  }
  void TearDown() override {
    // Released before the fixture's members are destroyed, so the registry never outlives
    // producto.
    GVIDEO.reset();
    resetControlsGlobals();
  }
  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
};

TEST(CodigoPantalla, TwoDigitsAfterEBelow100ThreeFrom100) {
  for (auto [n, codigo] : std::vector<std::pair<int, std::string>>{
           {0, "E00"}, {5, "E05"}, {7, "E07"}, {42, "E42"}, {99, "E99"}, {100, "100"}, {105, "105"}, {999, "999"}})
    EXPECT_EQ(codigoPantalla(n), codigo) << n;
}

TEST_F(LogicaJddwTest, RouterByCommand) {
  struct Caso {
    int comando;
    std::vector<std::string> pasos;
  };
  // Commands above 5000 reach OTROS with 5000 taken off, so 5012 gives 12, while 5000 itself still
  // goes to TOOLS. Accept (2) runs check, save, SIGUE_ and close in that order; cancel (3) goes
  // straight to closing.
  for (const auto& c : std::vector<Caso>{
           {1, {"TOOLS 1"}},
           {4, {"TOOLS 4"}},
           {5000, {"TOOLS 5000"}},
           {5001, {"OTROS 1"}},
           {5012, {"OTROS 12"}},
           {11, {"submenu"}},
           {7300, {"calculadora"}},
           {7201, {"AYUDAFECHA"}},
           {3, {"TERMINAR_ ocupado cerrando"}},
           {2, {"CONTROLERRORES", "GRABADATOS_", "SIGUE_", "TERMINAR_ ocupado cerrando"}},
       }) {
    // A fresh dialog for each case, since commands 2 and 3 close it and the noted steps would pile
    // up.
    DialogoFalso d;
    d.setup(7);
    d.COMANDO(c.comando);
    EXPECT_EQ(d.pasos, c.pasos) << c.comando;
    EXPECT_FALSE(d.OCUPADO()) << c.comando;  // cleared when COMANDO returns, even after closing
  }
}

TEST_F(LogicaJddwTest, AcceptWithFailedCheckStaysOpenAndIdle) {
  DialogoFalso d;
  d.setup(7);
  // A false check ends the accept at once: nothing is saved and the dialog is not marked as
  // closing.
  d.errores = false;
  d.COMANDO(2);
  EXPECT_THAT(d.pasos, ElementsAre("CONTROLERRORES"));
  EXPECT_TRUE(d.ACTIVA());
  EXPECT_FALSE(d.CERRANDO());
}

TEST_F(LogicaJddwTest, AcceptKeptOpenBySigueThenCancelClearsTheResult) {
  DialogoFalso d;
  d.setup(7);
  d.sigue = true;
  d.COMANDO(2);
  EXPECT_THAT(d.pasos, ElementsAre("CONTROLERRORES", "GRABADATOS_", "SIGUE_"));
  EXPECT_TRUE(GR_CONDATOS());
  EXPECT_TRUE(d.ACTIVA());
  // The accept above saved 1.0 and stayed open. Cancelling must not let that value through, so the
  // result becomes a single 0, which counts as no data.
  d.COMANDO(3);
  EXPECT_FALSE(GR_CONDATOS());
  ASSERT_EQ(GRESULTADO.size(), 1u);
  EXPECT_EQ(GRESULTADO[0].asNumber(), 0);
  EXPECT_TRUE(d.CERRANDO());
  EXPECT_TRUE(d.TRABAJANDO());
}

TEST_F(LogicaJddwTest, HelpWithoutTopicSaysSo) {
  DialogoFalso d;
  d.setup(7);
  d.COMANDO(7200);
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Information), ElementsAre("No hay ayuda disponible para esta pantalla"));
}

TEST_F(LogicaJddwTest, HelpOpensOnlyALocalPage) {
  DialogoFalso d;
  d.setup(105, "LeeDesdeHasta");
  d.COMANDO(7200);  // no page yet: the same notice
  EXPECT_EQ(pantalla.count(ui::MessageKind::Information), 1u);
  EXPECT_EQ(pantalla.count(ui::MessageKind::Document), 0u);
}

TEST_F(LogicaJddwTest, F1OncePerRun) {
  DialogoFalso uno, otro;
  uno.setup(7);
  otro.setup(8);
  uno.pulsadoF1();
  EXPECT_TRUE(GAYUDALANZADA);
  // The mark that F1 was used is global, so a second dialog stays silent too. The help command
  // 7200 does not depend on it and shows its notice again.
  otro.pulsadoF1();
  uno.pulsadoF1();
  EXPECT_EQ(pantalla.count(ui::MessageKind::Information), 1u);
  otro.COMANDO(7200);  // Alt+H keeps working
  EXPECT_EQ(pantalla.count(ui::MessageKind::Information), 2u);
}

TEST_F(LogicaJddwTest, SetupExposeAndCloseDriveTheLayoutRegistry) {
  // A leftover result from an earlier dialog, which setup has to clear before the new one starts.
  GRESULTADO = Array{Value("x")};
  DialogoFalso fuera, dentro;
  fuera.setup(5);
  EXPECT_EQ(GVIDEO->SECUENCIAACTUAL(), "E05");
  EXPECT_FALSE(GR_CONDATOS());
  dentro.setup(123);
  // The sequence joins the codes of the open screens from the outside in, E05 and then 123, while
  // PANTALLAACTUAL() gives just the innermost.
  EXPECT_EQ(GVIDEO->SECUENCIAACTUAL(), "E05123");
  EXPECT_EQ(GVIDEO->PANTALLAACTUAL(), "123");
  EXPECT_TRUE(dentro.PRIMERAVEZ());
  // The first expose answers true and runs LAPRIMERAVEZ; a repeated one answers false and runs no
  // hook.
  EXPECT_TRUE(dentro.expone());
  EXPECT_FALSE(dentro.expone());
  EXPECT_THAT(dentro.pasos, ElementsAre("LAPRIMERAVEZ"));
  // Moved from its starting 100, 80 before closing, so that the position stored is distinguishable
  // from the default.
  dentro.ventana.rect = {40, 30, 300, 200};
  dentro.cierra();
  dentro.cierra();  // a second way out stores and pops nothing more
  EXPECT_EQ(GVIDEO->SECUENCIAACTUAL(), "E05");
  // Cancelling closes through TERMINAR_, which empties the path.
  fuera.COMANDO(3);
  EXPECT_EQ(GVIDEO->SECUENCIAACTUAL(), "");
  // Opened again under the same path, the inner dialog goes where it closed.
  fuera.setup(5);
  // A new object whose window starts at 100, 80, so finding it at 40, 30 after the expose shows
  // that the position came from the registry and not from the earlier dialog.
  DialogoFalso otraVez;
  otraVez.setup(123);
  otraVez.expone();
  EXPECT_EQ(otraVez.ventana.rect.left, 40);
  EXPECT_EQ(otraVez.ventana.rect.top, 30);
}

}  // namespace
