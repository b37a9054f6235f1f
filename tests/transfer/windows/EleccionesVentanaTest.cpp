// The window's answers to the journal import's choices, through the real
// dialogs, and one import by entry numbers clicked from the window.
#include <gmock/gmock.h>

#include <QLabel>
#include <QLineEdit>

#include "controls/windows/JLee.h"
#include "controls/windows/VDesdeHasta.h"
#include "grid/windows/AltLista.h"
#include "grid/windows/JGride.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Text.h"
#include "transfer/windows/EleccionesVentana.h"
#include "transfer/windows/EntornoVentanas.h"
#include "transfer/windows/VConversionCtas.h"

using gui::testing::SyncModal;
using ::testing::ElementsAre;
using namespace testventanas;
using namespace testsupport;

namespace {

// Each function handed to SyncModal plays the user in one dialog, in the order the dialogs open.
// The object under test has no parent window here.
class Elecciones : public EntornoVentanas {
 protected:
  // Types a number into the one-value dialog and accepts it.
  static std::function<void(QDialog*)> numero(const std::string& n, std::vector<std::string>* rotulos = nullptr) {
    // The text is captured by value because the function runs later, when the dialog opens. The
    // list of captions is captured as a pointer and must outlive the modal script. Command 1
    // accepts the dialog and 2 cancels it.
    return [n, rotulos](QDialog* q) {
      auto* d = static_cast<VJLEE*>(q);
      if (rotulos) rotulos->push_back(d->windowTitle().toStdString() + "|" + d->ODCFT()->text().toStdString());
      d->ODCSLE()->TEXTVALUE(n);
      d->MENUCOMMAND(1);
    };
  }
  static void cancela(QDialog* q) { static_cast<VJLEE*>(q)->MENUCOMMAND(2); }
  EleccionesVentana elecciones{nullptr};
};

TEST_F(Elecciones, PickListOfWhatToImport) {
  // The answer is the row's position counted from 1: 1 for dates, 2 for numbers, and none after
  // Esc.
  const struct {
    std::vector<Qt::Key> teclas;
    std::optional<int> esperado;
  } casos[] = {
      {{Qt::Key_Return}, 1},
      {{Qt::Key_Down, Qt::Key_Return}, 2},
      {{Qt::Key_Escape}, std::nullopt},
  };
  for (const auto& c : casos) {
    std::string rotulo;
    std::vector<std::string> filas;
    SyncModal modal({[&](QDialog* q) {
      auto* v = static_cast<VALTLISTA*>(q);
      rotulo = v->windowTitle().toStdString();
      // Reading the rows moves the table's current record, hence the return to row 1 before the
      // keys are sent: Down must go from the first row to the second.
      for (long r = 1; r <= v->tabla()->RECCOUNT(); ++r) {
        v->tabla()->GOTO(r);
        filas.push_back(RTrim(v->tabla()->FIELDGET(1).toText()));
      }
      v->tabla()->GOTO(1);
      for (Qt::Key k : c.teclas) tecla(v->DLV(), k);
    }});
    EXPECT_EQ(elecciones.queImportar(), c.esperado);
    EXPECT_EQ(rotulo, "¿ Qué importamos desde CONTAPLUS ?");
    EXPECT_THAT(filas, ElementsAre("Asientos entre dos fechas", "Asientos entre dos números"));
  }
}

TEST_F(Elecciones, EntryNumbersAskedOneAfterTheOther) {
  std::vector<std::string> rotulos;
  {
    // The block ends this script before the next ones are set up.
    SyncModal modal({numero("3", &rotulos), numero("9", &rotulos)});
    EXPECT_EQ(elecciones.numeros(), std::make_pair(3L, 9L));
  }
  EXPECT_THAT(rotulos, ElementsAre("Apunte a importar desde Fentorix|Desde Asiento :",
                                   "Apunte a importar desde Fentorix|Hasta Asiento :"));
  // A 0 stops the questions just as cancelling does. The dialog count shows that stopping at the
  // first number never opens the second dialog.
  const struct {
    const char* caso;
    std::vector<std::function<void(QDialog*)>> actos;
    int dialogos;
  } paradas[] = {
      {"first cancelled", {cancela}, 1},
      {"first 0", {numero("0")}, 1},
      {"second cancelled", {numero("4"), cancela}, 2},
      {"second 0", {numero("4"), numero("0")}, 2},
  };
  for (const auto& p : paradas) {
    SyncModal modal(p.actos);
    EXPECT_EQ(elecciones.numeros(), std::nullopt) << p.caso;
    EXPECT_EQ(modal.runs(), p.dialogos) << p.caso;
  }
}

TEST_F(Elecciones, DateRangeProposedFromTheFiscalYear) {
  // The start of the fiscal year becomes the proposed first date; the proposed last date is today.
  GPARAMETROS->FINIEJE(Date::fromYmd(2024, 1, 1));
  std::string desde, hasta;
  SyncModal modal({[&](QDialog* q) {
                     auto* v = static_cast<VDESDEHASTA*>(q);
                     desde = v->edicionDesde()->TEXTVALUE();
                     hasta = v->edicionHasta()->TEXTVALUE();
                     // A fixed last date replaces today's, so the expected range does not depend
                     // on the day the test runs. Enter in both edits then accepts the dialog.
                     v->HASTA(Date::fromYmd(2024, 3, 31));
                     tecla(v->edicionDesde(), Qt::Key_Return);
                     tecla(v->edicionHasta(), Qt::Key_Return);
                   },
                   [&](QDialog* q) { tecla(static_cast<VDESDEHASTA*>(q)->edicionDesde(), Qt::Key_Escape); }});
  EXPECT_EQ(elecciones.fechas(), std::make_pair(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 31)));
  EXPECT_EQ(desde, "01/01/2024");
  EXPECT_EQ(hasta, DToC(Date::today()));
  // The second call meets the second function, whose Esc gives no range at all.
  EXPECT_EQ(elecciones.fechas(), std::nullopt);
}

// Template 1BCDEF0 mixes fixed digits with source ones. For 430001, B is 3, C, D and E are 0 and F
// is 1, so the result is 1, 3, 0, 0, 0, 1, 0, that is 1300010. Cancelling the next dialog clears
// the template accepted before.
TEST_F(Elecciones, TemplateThroughTheDialog) {
  GDIGITOSORIGEN = 6;
  GDIGITOSCUENTA = 7;
  ConversionCtas reglas(true);
  SyncModal modal({[](QDialog* q) {
                     auto* d = static_cast<VCONVERSIONCTAS*>(q);
                     d->CONVERSION()->setText("1BCDEF0");
                     d->botonAceptar()->click();
                   },
                   [](QDialog* q) { static_cast<VCONVERSIONCTAS*>(q)->botonCancelar()->click(); }});
  EXPECT_EQ(elecciones.plantilla(reglas), "1BCDEF0");
  EXPECT_EQ(CONVIERTECTA("430001"), "1300010");
  EXPECT_EQ(elecciones.plantilla(reglas), std::nullopt);
  EXPECT_EQ(GLONGPLANTILLA, 0);
}

// As a user would: the four buttons in turn over a sample package whose
// accounts are one digit short, the conversion dialog accepted each time.
TEST_F(Elecciones, TheFourImportsFromTheWindow) {
  guardaCarpeta(opciones.carpeta);
  escribePaqueteEjemplo(opciones.carpeta, "01", 6, 7);
  VFENTORIX v;
  // One digit is enough: the window looks for the files of company 01.
  v.EMPRESAFENTORIX()->setText("1");
  const auto acepta = [](QDialog* q) { static_cast<VCONVERSIONCTAS*>(q)->botonAceptar()->click(); };
  // Seven dialogs in the order they open: a conversion for each of the four buttons, then, for the
  // entries alone, the pick list and the first and last entry numbers. Down and Enter choose the
  // second row, by numbers.
  SyncModal modal({acepta, acepta, acepta, acepta,
                   [](QDialog* q) {
                     auto* l = static_cast<VALTLISTA*>(q);
                     tecla(l->DLV(), Qt::Key_Down);
                     tecla(l->DLV(), Qt::Key_Return);
                   },
                   numero("1"), numero("9999")});
  for (const char* b : {"CUENTAS", "CLIENTES", "PROVEEDORES", "ASIENTOSIMPORTAR"}) v.boton(b)->click();
  EXPECT_EQ(modal.runs(), 7);
  EXPECT_EQ(ui.count(ui::MessageKind::Error), 0u) << (ui.texts().empty() ? "" : ui.texts().back());
  // Two customers and one supplier are what the sample package holds. Account 430001 arrives as
  // 4300001 through the default template.
  EXPECT_EQ(GSERVIDORES->N<FCLIENTES>(2)->RECCOUNT(), 2);
  EXPECT_EQ(GSERVIDORES->N<FPROVEEDORES>(13)->RECCOUNT(), 1);
  auto clientes = GSERVIDORES->N<FCLIENTES>(2);
  clientes->GOTOP();
  EXPECT_EQ(clientes->CUENTA(), "4300001");
  EXPECT_GT(GSERVIDORES->N<FEXTRAS>(7)->RECCOUNT(), 0);
  EXPECT_TRUE(v.isEnabled());
  v.close();
}

}  // namespace
