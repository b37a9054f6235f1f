// The print control dialog's commands without a window: what reaches the
// engine for each command, the enabled commands, the page-list message, the
// print question and the export menu.
#include "printing/LogicaControlImpresion.h"

#include <gmock/gmock.h>

#include <map>

#include "controls/DesdeHasta.h"
#include "core/Comandos.h"
#include "core/Globals.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/ImpreDat.h"
#include "printing/MotorImpresionPrueba.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace comandos_impresion;

namespace {

class ControlPrueba : public ui::Control {
 public:
  int focos = 0;
  void SETFOCUS() override { ++focos; }
  bool isSingleLineEdit() const override { return true; }
};

// The dialog as its logic sees it: the page's values, the toolbar, the
// menu (whose choice, when set, comes back as the window would send it).
class DialogoControl : public LOGICACONTROLIMPRESION {
 public:
  ControlesDatos datos;
  std::map<int, bool> botones;
  int cierres = 0;
  int ayudas = 0;
  int focos = 0;
  std::optional<bool> normal;
  std::vector<Array> menus;
  std::optional<int> eleccion;  // the entry chosen in the next menu, from 1
  ControlPrueba lista, fecha;

  ui::Window* ventana() override { return nullptr; }

 protected:
  void ponDatos(const ControlesDatos& c) override { datos = c; }
  ControlesDatos leeDatos() override { return datos; }
  void preparaAjustes() override { cargaImpreDat(ajustes(), rutaImpreDat()); }
  void orientacion(bool n) override { normal = n; }
  void muestraComando(int comando, bool si) override { botones[comando] = si; }
  ui::Control* controlListaPaginas() override { return &lista; }
  ui::Control* controlFecha() override { return &fecha; }
  void cierra() override { ++cierres; }
  void lanzaMenu(const Array& menu, int primero) override {
    menus.push_back(menu);
    if (eleccion) COMANDO(primero + *eleccion - 1);
  }
  void ayuda() override { ++ayudas; }
  void recuperaFoco() override { ++focos; }
};

const Array kMenuExportar{Value(Array{Value("En formato DBF (xBase)"), Value("Datos"), Value("Totales")})};

class ControlImpresionTest : public ::testing::Test {
 protected:
  void SetUp() override { GDIRCOMUN = os::withSlash(comun.path()); }
  void TearDown() override { resetCoreGlobals(); }

  void prepara(bool totales = true, bool datos = true, const Array& menu = kMenuExportar) {
    dialogo.SETUP(motor, "Empresa de prueba", "Listado de cuentas", totales, datos, menu);
  }

  testsupport::TempDir comun;
  ui::ScriptedUi pantalla;
  MotorGrabador motor;
  DialogoControl dialogo;
};

TEST_F(ControlImpresionTest, SetupFillsTheDatosPageAndLoadsTheSavedSettings) {
  ConfiguracionImpresion guardada;
  guardada.posiciones[2] = {'D', 'F', 4, 12};
  ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), guardada));
  prepara();
  EXPECT_EQ(dialogo.datos.TITULOGENERAL, "Empresa de prueba");
  EXPECT_EQ(dialogo.datos.TITULOTRABAJO, "Listado de cuentas");
  EXPECT_TRUE(dialogo.datos.CBFECHA && dialogo.datos.CBPAGINA && dialogo.datos.CBTOTALPAGINAS);
  EXPECT_EQ(dialogo.datos.PAGINA, "1");
  EXPECT_EQ(dialogo.ajustes().APOSICIONES, guardada.posiciones);
  EXPECT_EQ(dialogo.OMOTOR(), &motor);
  EXPECT_TRUE(motor.ordenes.empty());
}

// Each command, on a dialog set up with everything enabled, and what the
// engine receives; "?" marks the print question (answered as given).
TEST_F(ControlImpresionTest, CommandsReachTheirSelectors) {
  struct Caso {
    const char* nombre;
    int comando;
    bool pantallaPideImprimir;
    std::optional<bool> respuesta;  // to "¿ Ha imprimido correctamente ?"
    std::vector<std::string> ordenes;
    int cierres;
  };
  const std::vector<Caso> casos = {
      {"Terminar", kTerminar, false, {}, {}, 1},
      {"Imprimir, yes", kImprimir, false, true, {"ORDENIMPRIMIR"}, 1},
      {"Imprimir, no", kImprimir, false, false, {"ORDENIMPRIMIR"}, 0},
      {"Ver", kVer, false, {}, {"ORDENPANTALLA"}, 0},
      {"Ver, then Imprimir in the preview", kVer, true, {}, {"ORDENPANTALLA", "ORDENIMPRIMIR"}, 0},
      {"Imp. Totales", kImpTotales, false, {}, {"ORDENTOTIMPRIMIR"}, 0},
      {"Ver Totales", kVerTotales, false, {}, {"ORDENTOTPANTALLA"}, 0},
      {"Ver Totales, then Imprimir", kVerTotales, true, {}, {"ORDENTOTPANTALLA", "ORDENTOTIMPRIMIR"}, 0},
      {"first export entry", 1501, false, {}, {"ORDENEXPORTAR 1"}, 0},
      {"second export entry", 1502, false, {}, {"ORDENEXPORTAR 2"}, 0},
      {"last export entry", 1599, false, {}, {"ORDENEXPORTAR 99"}, 0},
      {"below the export entries", 1500, false, {}, {}, 0},
      {"above the export entries", 1600, false, {}, {}, 0},
      {"calculator", 7300, false, {}, {}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    MotorGrabador m;
    m.pantallaPideImprimir = c.pantallaPideImprimir;
    DialogoControl d;
    d.SETUP(m, "G", "T", true, true, kMenuExportar);
    if (c.respuesta) (*c.respuesta ? pantalla.answerYes(kPreguntaImpreso) : pantalla.answerNo(kPreguntaImpreso));
    d.COMANDO(c.comando);
    EXPECT_THAT(m.ordenes, ElementsAreArray(c.ordenes));
    EXPECT_EQ(d.cierres, c.cierres);
    EXPECT_TRUE(pantalla.verifyAllAnswered());
  }
  EXPECT_EQ(pantalla.count(ui::MessageKind::Question), 2u);
}

TEST_F(ControlImpresionTest, HelpOpensThePrintTopic) {
  prepara();
  dialogo.COMANDO(kAyuda);
  EXPECT_EQ(dialogo.ayudas, 1);
  EXPECT_TRUE(motor.ordenes.empty());
}

// A print that did not happen (no printer, no records, the PDF file not
// chosen) asks nothing and leaves the dialog open.
TEST_F(ControlImpresionTest, NoQuestionAfterAFailedPrint) {
  prepara();
  motor.imprime = false;
  dialogo.COMANDO(kImprimir);
  EXPECT_THAT(motor.ordenes, ElementsAre("ORDENIMPRIMIR"));
  EXPECT_EQ(pantalla.count(ui::MessageKind::Question), 0u);
  EXPECT_EQ(dialogo.cierres, 0);
  EXPECT_FALSE(dialogo.cerrado());
  // The next print that runs is asked about.
  motor.imprime = true;
  pantalla.answerYes(kPreguntaImpreso);
  dialogo.COMANDO(kImprimir);
  EXPECT_EQ(dialogo.cierres, 1);
}

TEST_F(ControlImpresionTest, TotalsFollowTheDataAnswers) {
  prepara(/*totales=*/false);
  EXPECT_FALSE(dialogo.botones.at(kImpTotales));
  EXPECT_FALSE(dialogo.botones.at(kVerTotales));
  // An accelerator or a stray command never reaches the engine.
  dialogo.COMANDO(kImpTotales);
  dialogo.COMANDO(kVerTotales);
  EXPECT_TRUE(motor.ordenes.empty());

  motor.respuestasDatos = {1, 2, 0};
  dialogo.COMANDO(kDatos);
  EXPECT_TRUE(dialogo.LTOTALES());
  EXPECT_TRUE(dialogo.botones.at(kImpTotales) && dialogo.botones.at(kVerTotales));
  dialogo.COMANDO(kImpTotales);
  EXPECT_THAT(motor.ordenes, ElementsAre("ORDENDATOS", "ORDENTOTIMPRIMIR"));

  dialogo.COMANDO(kDatos);
  EXPECT_FALSE(dialogo.LTOTALES());
  EXPECT_FALSE(dialogo.botones.at(kImpTotales) || dialogo.botones.at(kVerTotales));
  dialogo.COMANDO(kVerTotales);
  EXPECT_EQ(motor.ordenes.size(), 3u);
  EXPECT_EQ(dialogo.cierres, 0);

  dialogo.COMANDO(kDatos);
  EXPECT_EQ(dialogo.cierres, 1);
  EXPECT_TRUE(dialogo.cerrado());
  // Closed: nothing more is sent.
  dialogo.COMANDO(kImprimir);
  EXPECT_THAT(motor.ordenes, ElementsAre("ORDENDATOS", "ORDENTOTIMPRIMIR", "ORDENDATOS", "ORDENDATOS"));
}

// "Datos" removing every summed column leaves "Totales" disabled in the
// export menu too, not only on the toolbar.
TEST_F(ControlImpresionTest, TheExportMenuFollowsTheColumnsOfANewRun) {
  prepara();
  const Array sinTotales{Value(Array{Value("En formato DBF (xBase)"), Value("Datos"), Value("#Totales")})};
  motor.menuNuevo = sinTotales;
  motor.respuestasDatos = {2};
  dialogo.COMANDO(kDatos);
  dialogo.COMANDO(kGuardar);
  ASSERT_EQ(dialogo.menus.size(), 1u);
  EXPECT_TRUE(dialogo.menus[0].sameAs(sinTotales));
  EXPECT_TRUE(dialogo.AMENUEXPORTAR().sameAs(sinTotales));
}

TEST_F(ControlImpresionTest, DatosDisabledForAnEngineWithoutDataColumns) {
  MotorFormulario formulario;
  dialogo.SETUP(formulario, "G", "T", false, false, kMenuExportar);
  EXPECT_FALSE(dialogo.botones.at(kDatos));
  EXPECT_TRUE(dialogo.botones.at(kImprimir) && dialogo.botones.at(kVer) && dialogo.botones.at(kGuardar));
  for (int c : {kDatos, kImpTotales, kVerTotales}) dialogo.COMANDO(c);
  EXPECT_TRUE(formulario.ordenes.empty());
  EXPECT_EQ(dialogo.cierres, 0);
}

TEST_F(ControlImpresionTest, AnEmptyExportMenuDisablesGuardar) {
  prepara(true, true, Array());
  EXPECT_FALSE(dialogo.botones.at(kGuardar));
  dialogo.COMANDO(kGuardar);
  dialogo.COMANDO(1501);
  EXPECT_TRUE(dialogo.menus.empty());
  EXPECT_TRUE(motor.ordenes.empty());
}

TEST_F(ControlImpresionTest, ExportMenuAndItsChoice) {
  // Without extensions the given menu shows unchanged.
  prepara();
  dialogo.eleccion = 2;
  dialogo.COMANDO(kGuardar);
  ASSERT_EQ(dialogo.menus.size(), 1u);
  EXPECT_TRUE(dialogo.menus[0].sameAs(kMenuExportar));
  EXPECT_THAT(motor.ordenes, ElementsAre("MENUEXTENSIONES", "ORDENEXPORTAR 2"));

  // An engine that adds entries has its menu shown.
  const Array ampliado{kMenuExportar.at(1), Value("%Texto")};
  motor.extensiones = ampliado;
  motor.ordenes.clear();
  dialogo.eleccion = 3;
  dialogo.COMANDO(kGuardar);
  ASSERT_EQ(dialogo.menus.size(), 2u);
  EXPECT_TRUE(dialogo.menus[1].sameAs(ampliado));
  EXPECT_THAT(motor.ordenes, ElementsAre("MENUEXTENSIONES", "ORDENEXPORTAR 3"));
}

TEST_F(ControlImpresionTest, AWrongPageListSendsNothing) {
  prepara();
  dialogo.datos.QUEPAGINAS = "3-2";
  dialogo.datos.ORINORMAL = false;
  for (int c : {kImprimir, kImpTotales}) dialogo.COMANDO(c);
  motor.pantallaPideImprimir = true;
  dialogo.COMANDO(kVer);
  EXPECT_THAT(motor.ordenes, ElementsAre("ORDENPANTALLA"));
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error),
              ElementsAre(kMensajeListaPaginas, kMensajeListaPaginas, kMensajeListaPaginas));
  EXPECT_EQ(std::string(kMensajeListaPaginas),
            "No se ha indicado correctamente la relación de páginas:\r\n"
            "Han de ir separadas por comas\r\n"
            "También se puede indicar una lista de páginas separadas con guión\r\n"
            "Por ejemplo : 2,4,6,8, 10-15, 17-24");
  EXPECT_EQ(dialogo.lista.focos, 3);
  EXPECT_FALSE(dialogo.ajustes().SICOMPROBARPAGINAS);
  // The orientation goes to the printer before the list is checked.
  EXPECT_EQ(dialogo.normal, false);
  EXPECT_EQ(dialogo.cierres, 0);
}

// "Con fecha" with 31/02 printed "/ /" where the date goes: no way of
// printing lets such a date through; the message is the date dialogs' and
// the focus goes to the date. Unchecked, the date is not printed and the
// job prints.
TEST_F(ControlImpresionTest, ADateThatIsNonePrintsNothing) {
  prepara();
  dialogo.datos.FECHA = "31/02/24";
  dialogo.datos.QUEPAGINAS = "3-2";  // the date is told first
  for (int c : {kImprimir, kImpTotales}) dialogo.COMANDO(c);
  motor.pantallaPideImprimir = true;
  for (int c : {kVer, kVerTotales}) dialogo.COMANDO(c);
  EXPECT_THAT(motor.ordenes, ElementsAre("ORDENPANTALLA", "ORDENTOTPANTALLA"));
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ElementsAre(kFechaNula, kFechaNula, kFechaNula, kFechaNula));
  EXPECT_EQ(std::string(kFechaNula), "No se puede poner una fecha nula");
  EXPECT_EQ(dialogo.fecha.focos, 4);
  EXPECT_EQ(dialogo.lista.focos, 0);
  EXPECT_EQ(dialogo.cierres, 0);

  dialogo.datos.CBFECHA = false;
  dialogo.datos.QUEPAGINAS = "";
  motor.pantallaPideImprimir = false;
  pantalla.answerNo(kPreguntaImpreso);
  dialogo.COMANDO(kImprimir);
  ASSERT_EQ(motor.impresos.size(), 1u);
  EXPECT_FALSE(motor.impresos[0].SIFECHA);
}

TEST_F(ControlImpresionTest, EachPrintTakesTheDatosPageAsItIsThen) {
  prepara();
  dialogo.datos.CBFECHA = false;
  dialogo.datos.QUEPAGINAS = "5,3,3";
  dialogo.datos.TITULOTRABAJO = "  Otro título ";
  pantalla.answerNo(kPreguntaImpreso);
  dialogo.COMANDO(kImprimir);
  ASSERT_EQ(motor.impresos.size(), 1u);
  EXPECT_FALSE(motor.impresos[0].SIFECHA);
  EXPECT_EQ(motor.impresos[0].CTITULOTRABAJO, "Otro título");
  EXPECT_THAT(motor.impresos[0].AQUEPAGINAS, ElementsAre(5, 3, 3));
  EXPECT_TRUE(motor.impresos[0].SICOMPROBARPAGINAS);
  EXPECT_EQ(dialogo.normal, true);

  // A preview copies nothing.
  dialogo.datos.CBFECHA = true;
  dialogo.COMANDO(kVer);
  EXPECT_FALSE(dialogo.ajustes().SIFECHA);
}

// A command that comes while another runs (a click while a job keeps the
// window painted) is dropped; the focus comes back after each command.
TEST_F(ControlImpresionTest, OneCommandAtATime) {
  prepara();
  motor.durante = [this](DialogoImpresion&) { dialogo.COMANDO(kTerminar); };
  dialogo.COMANDO(kVer);
  EXPECT_THAT(motor.ordenes, ElementsAre("ORDENPANTALLA"));
  EXPECT_EQ(dialogo.cierres, 0);
  EXPECT_EQ(dialogo.focos, 1);
}

TEST_F(ControlImpresionTest, AStaleResultIsNoPrintOrder) {
  prepara();
  GRESULTADO = Array{Value("de otra ventana")};
  // An engine whose preview leaves GRESULTADO alone.
  MotorFormulario formulario;
  DialogoControl d;
  d.SETUP(formulario, "G", "T", false, false, kMenuExportar);
  d.COMANDO(kVer);
  EXPECT_THAT(formulario.ordenes, ElementsAre("ORDENPANTALLA"));
}

TEST(NombreImpresora, LabelTexts) {
  EXPECT_EQ(textoNombreImpresora(true, "HP_LaserJet"), "Fichero PDF");
  EXPECT_EQ(textoNombreImpresora(false, "HP_LaserJet"), "HP_LaserJet");
  EXPECT_EQ(textoNombreImpresora(false, ""), "Impresora por defecto");
}

}  // namespace
