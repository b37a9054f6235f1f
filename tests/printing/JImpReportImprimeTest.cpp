// The report engine's print commands: the data and the totals table through
// the list printer on the dialog's device, the progress window, and a
// reprint that starts from the run's own headings.

#include <gmock/gmock.h>

#include "ImpresorasPaginasPrueba.h"
#include "InformePrueba.h"
#include "core/Globals.h"
#include "printing/ImpresoraPaginas.h"
#include "printing/SalidaPdf.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using namespace informeprueba;

namespace {

COLUMNAINFORME col(const std::string& clave, const std::string& tipo, int ancho, bool suma = false) {
  return {.origen = "V", .descripcion = clave, .cabecera = "Cab " + clave, .clave = clave, .tipo = tipo,
          .decimales = tipo == "N" ? 2 : 0, .suma = suma, .ancho = ancho, .alineacion = "I"};
}

class ImprimeInformeTest : public InformeTest {
 protected:
  // Ten rows, a heading change, two rows: the change stands on page 2.
  void corre() {
    motor_ = std::make_unique<JIMPREPORT>(
        nullptr, "General", "Listado",
        [this](bool primero) {
          if (primero) i_ = 0;
          if (i_ >= 13) return Value(0);
          ++i_;
          if (i_ == 11) return Value(Array{Value(2), Value("CA001Nuevo\r\n")});
          return Value(1);
        },
        [this](const std::string& clave) -> Value {
          if (clave == "NOMBRE") return Value("Fila" + std::to_string(i_));
          return Value(1.5);
        },
        2);
    motor_->ARRAYIMPRESION({col("NOMBRE", "C", 10), col("IMPORTE", "N", 10, true)}, false);
    motor_->ARRAYPORDEFECTO({1, 2}, {});
    motor_->preparaRun();
    ASSERT_TRUE(motor_->LCREAFICHERO());
  }
  bool cabecera(const ui::RecordingPrintDevice& d, std::size_t pagina, const std::string& t) {
    for (const auto& c : d.texts(pagina))
      if (c.text == t) return true;
    return false;
  }

  ui::ScriptedUi ui;
  std::unique_ptr<JIMPREPORT> motor_;
  long i_ = 0;
  paginasprueba::DialogoPrueba dialogo;
};

TEST_F(ImprimeInformeTest, EachJobStartsFromTheRunsHeadings) {
  corre();
  dialogo.a.CTITULOTRABAJO = "Listado";
  ui::RecordingPrintDevice d1(paginasprueba::metricas());
  dialogo.d = &d1;
  ASSERT_TRUE(motor_->ORDENIMPRIMIR(dialogo));
  ASSERT_EQ(d1.pages().size(), 2u);
  EXPECT_TRUE(cabecera(d1, 0, "Cab NOMBRE"));
  EXPECT_TRUE(cabecera(d1, 1, "Nuevo"));
  EXPECT_EQ(d1.jobName(), "Listado");
  EXPECT_THAT(ui.progressLog(), Contains("principal Listado"));
  EXPECT_THAT(ui.progressLog(), Contains("texto Preparando hoja n. 2"));
  EXPECT_THAT(ui.progressLog(), Contains("cancelar oculto"));
  EXPECT_FALSE(ui.progress().open);

  // "¿ Ha imprimido correctamente ?" answered no: page 1 again.
  dialogo.a.SICOMPROBARPAGINAS = true;
  dialogo.a.AQUEPAGINAS = {1};
  ui::RecordingPrintDevice d2(paginasprueba::metricas());
  dialogo.d = &d2;
  ASSERT_TRUE(motor_->ORDENIMPRIMIR(dialogo));
  ASSERT_EQ(d2.pages().size(), 1u);
  EXPECT_TRUE(cabecera(d2, 0, "Cab NOMBRE"));
  EXPECT_FALSE(cabecera(d2, 0, "Nuevo"));
}

TEST_F(ImprimeInformeTest, TheTotalsTableAndWhatIsToldWhenNothingPrints) {
  corre();
  ui::RecordingPrintDevice d(paginasprueba::metricas());
  dialogo.d = &d;
  ASSERT_TRUE(motor_->ORDENTOTIMPRIMIR(dialogo));
  EXPECT_TRUE(cabecera(d, 0, "Concepto"));
  EXPECT_TRUE(cabecera(d, 0, "Cab IMPORTE"));

  dialogo.a.APOSICIONES[4].fila = 16;
  EXPECT_FALSE(motor_->ORDENIMPRIMIR(dialogo));
  dialogo.a.APOSICIONES[4].fila = 7;
  dialogo.d = nullptr;
  EXPECT_FALSE(motor_->ORDENIMPRIMIR(dialogo));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(kMensajeSinLineas, kMensajeImpresoraNoValida));
}

// "Páginas a imprimir" naming no page of the job asked for a PDF's name,
// then printed nothing and said nothing. It is said, before any name is
// asked when the job goes to a PDF file; on a printer, once the pages are
// counted, sending it nothing.
TEST_F(ImprimeInformeTest, APageListWithNoPageOfTheJobIsSaidBeforeAnyFileIsAsked) {
  corre();
  dialogo.a.CTITULOTRABAJO = "Listado";
  dialogo.a.SICOMPROBARPAGINAS = true;
  dialogo.a.AQUEPAGINAS = {3};
  std::vector<std::string> ficheros;
  std::vector<ui::RecordingPrintDevice*> hechos;
  SALIDAPDF pdf(nullptr, [&](const std::string& fichero) {
    auto d = std::make_unique<ui::RecordingPrintDevice>(paginasprueba::metricas());
    if (!fichero.empty()) {
      ficheros.push_back(fichero);
      hechos.push_back(d.get());
    }
    return std::unique_ptr<ui::PrintDevice>(std::move(d));
  });
  dialogo.d = &pdf;
  EXPECT_FALSE(motor_->ORDENIMPRIMIR(dialogo));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(kMensajeNingunaPagina));
  EXPECT_EQ(ui.count(ui::MessageKind::FileDialog), 0u);
  EXPECT_TRUE(ficheros.empty());

  // A page the job has: the name is asked, and that page printed.
  dialogo.a.AQUEPAGINAS = {3, 2};
  GIMPEXPOR = dir.path();
  ui.answerFile(dir.file("listado.pdf"));
  ASSERT_TRUE(motor_->ORDENIMPRIMIR(dialogo));
  EXPECT_THAT(ficheros, ElementsAre(dir.file("listado.pdf")));
  ASSERT_EQ(hechos.size(), 1u);
  ASSERT_EQ(hechos[0]->pages().size(), 1u);
  EXPECT_TRUE(cabecera(*hechos[0], 0, "Nuevo"));

  // On a printer.
  dialogo.a.AQUEPAGINAS = {3};
  ui::RecordingPrintDevice impresora(paginasprueba::metricas());
  dialogo.d = &impresora;
  EXPECT_FALSE(motor_->ORDENIMPRIMIR(dialogo));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(kMensajeNingunaPagina, kMensajeNingunaPagina));
  EXPECT_TRUE(impresora.pages().empty());
}

}  // namespace
