// The page-grid printer on the PDF device, read back with poppler's tools:
// each text where the grid puts it, the faces the stock fonts resolve to,
// and a picture of the page for the developer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QPrinterInfo>

#include "platform/gui/PrintDevices.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "printing/DemostracionRejilla.h"
#include "support/TempDir.h"

namespace {

struct PalabraPdf {
  std::string texto;
  double xMin, yMin, xMax, yMax;  // points, y from the top of the sheet
};

std::string ejecutaOrden(const std::string& orden) {
  std::string salida;
  if (FILE* p = popen(orden.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) salida.append(buf, n);
    pclose(p);
  }
  return salida;
}

bool hayPopplerRejilla() { return std::system("pdftotext -v > /dev/null 2>&1") == 0; }

// The words of pdftotext's bounding-box page:
//   <word xMin="14.2" yMin="80.1" xMax="52.0" yMax="90.3">Izquierda</word>
std::vector<PalabraPdf> palabrasPdf(const std::string& pdf) {
  const std::string html = ejecutaOrden("pdftotext -bbox '" + pdf + "' -");
  auto atributo = [](const std::string& etiqueta, const std::string& nombre) {
    const std::size_t p = etiqueta.find(nombre + "=\"");
    return p == std::string::npos ? NAN : std::strtod(etiqueta.c_str() + p + nombre.size() + 2, nullptr);
  };
  std::vector<PalabraPdf> v;
  for (std::size_t p = html.find("<word "); p != std::string::npos; p = html.find("<word ", p + 1)) {
    const std::size_t fin = html.find('>', p);
    const std::size_t cierre = html.find("</word>", fin);
    if (fin == std::string::npos || cierre == std::string::npos) break;
    const std::string etiqueta = html.substr(p, fin - p);
    v.push_back({html.substr(fin + 1, cierre - fin - 1), atributo(etiqueta, "xMin"), atributo(etiqueta, "yMin"),
                 atributo(etiqueta, "xMax"), atributo(etiqueta, "yMax")});
  }
  return v;
}

const PalabraPdf* buscaPalabra(const std::vector<PalabraPdf>& v, const std::string& texto) {
  for (const PalabraPdf& p : v)
    if (p.texto == texto) return &p;
  return nullptr;
}

class RejillaPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hayPopplerRejilla()) GTEST_SKIP() << "poppler-utils is not installed (scripts/setup installs it)";
  }
  testsupport::TempDir dir;
};

TEST_F(RejillaPdf, TextsLandWhereTheGridPutsThem) {
  const std::string pdf = dir.file("rejilla.pdf");
  gui::PdfPrintDevice dispositivo(pdf);
  DemostracionRejilla demostracion(dir.path());
  JIMPRIME j(demostracion, "Rejilla", dispositivo, fuenteDemostracion(), 60, 80);
  ASSERT_TRUE(j.ISVALID());
  ASSERT_TRUE(demostracion.prepara(j));
  ASSERT_EQ(j.START(), ResultadoImpresion::Impreso);

  // Page space is device pixels at 600 dpi from the bottom-left corner of
  // the printable area, which starts 5 mm in from the sheet's edges.
  const double margen = 5 / 25.4 * 72;
  const double pt = 72.0 / 600;
  const double alto = dispositivo.printableArea().height;
  auto xPt = [&](double x) { return margen + x * pt; };
  auto yPt = [&](double y) { return margen + (alto - y) * pt; };

  const auto v = palabrasPdf(pdf);
  ASSERT_FALSE(v.empty());
  using L = DemostracionRejilla;
  auto caja = [&](const L::Linea& l) {
    return std::pair<double, double>{j.X(l.columna, 6), j.X(l.columna, 6) + l.ancho * j.NANCHOCELDA()};
  };
  struct Caso {
    const L::Linea& linea;
    std::string palabra;
    char borde;  // 'I' its left edge, 'D' its right edge, 'C' its centre
  };
  for (const Caso& c : {Caso{L::kIzquierda, "Izquierda", 'I'}, Caso{L::kDerecha, "Derecha", 'D'},
                        Caso{L::kCentrado, "Centrado", 'C'}, Caso{L::kJustificado, "Texto", 'I'},
                        Caso{L::kJustificado, "caja", 'D'}, Caso{L::kPuntos, "Total", 'I'},
                        Caso{L::kPuntos, "1.234,56", 'D'}}) {
    SCOPED_TRACE(c.palabra);
    const PalabraPdf* p = buscaPalabra(v, c.palabra);
    ASSERT_NE(p, nullptr);
    const auto [izq, der] = caja(c.linea);
    if (c.borde == 'I') {
      EXPECT_NEAR(p->xMin, xPt(izq), 1.0);
    } else if (c.borde == 'D') {
      EXPECT_NEAR(p->xMax, xPt(der), 1.0);
    } else {
      EXPECT_NEAR((p->xMin + p->xMax) / 2, xPt((izq + der) / 2), 1.0);
    }
    // The text's lower-left corner stands on the row's text point.
    EXPECT_NEAR(p->yMax, yPt(j.Y(c.linea.fila, 6)), 1.0);
  }

  // The stock faces resolve to their metric twins; a named face goes to
  // fontconfig unchanged.
  const std::string fuentes = ejecutaOrden("pdffonts '" + pdf + "'");
  EXPECT_NE(fuentes.find("NimbusSans"), std::string::npos) << fuentes;   // Helvetica
  EXPECT_NE(fuentes.find("NimbusRoman"), std::string::npos) << fuentes;  // Times Roman
  EXPECT_NE(fuentes.find("LiberationSans"), std::string::npos) << fuentes;  // Arial

  // A picture of the page for the developer to look at.
  const std::string carpeta = std::string(VRK_BINARY_DIR) + "/snapshots";
  std::filesystem::create_directories(carpeta);
  EXPECT_EQ(std::system(("pdftoppm -png -r 100 -singlefile '" + pdf + "' '" + carpeta + "/rejilla'").c_str()), 0);
}

// A job that draws nothing writes no file.
TEST_F(RejillaPdf, ABlankJobWritesNoFile) {
  struct Nada : PropietarioImpresion {
    Array ordenesPagina(const std::string&) override { return Array{Array{4}}; }
  } nada;
  const std::string pdf = dir.file("nada.pdf");
  gui::PdfPrintDevice dispositivo(pdf);
  JIMPRIME j(nada, "Nada", dispositivo, fuenteDemostracion(), 60, 80);
  EXPECT_EQ(j.START(), ResultadoImpresion::NadaImpreso);
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace

namespace {

// Without a default printer the printer cannot be opened, and the engine
// says so through ISVALID instead of failing later.
TEST(ImpresoraPorDefecto, WithoutAPrinterTheEngineIsNotValid) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
  struct Nada : PropietarioImpresion {
    Array ordenesPagina(const std::string&) override { return Array{Array{4}}; }
  } nada;
  gui::PrinterPrintDevice dispositivo;
  JIMPRIME j(nada, "Nada", dispositivo, fuenteDemostracion(), 60, 80);
  EXPECT_FALSE(j.ISVALID());
  EXPECT_EQ(j.START(), ResultadoImpresion::Fallido);
}

}  // namespace

namespace {

// Run only as the child of the test below: prints pages until it kills
// itself in the middle of the job.
TEST(PdfMatado, DISABLED_Hijo) {
  const char* ruta = std::getenv("VRK_PDF_HIJO");
  ASSERT_NE(ruta, nullptr);
  struct Muere : PropietarioImpresion {
    int pagina = 0;
    Array ordenesPagina(const std::string&) override {
      if (++pagina == 4) raise(SIGKILL);
      return Array{Array{1, "Página", 1, 1, 10, 2, Value()}};
    }
  } muere;
  gui::PdfPrintDevice dispositivo(ruta);
  JIMPRIME j(muere, "Matado", dispositivo, fuenteDemostracion(), 60, 80);
  j.START();
}

TEST(PdfMatado, AKilledJobLeavesNoFileUnderTheName) {
  testsupport::TempDir dir;
  const std::string pdf = dir.file("matado.pdf");
  const std::string orden = "VRK_PDF_HIJO='" + pdf +
                            "' QT_QPA_PLATFORM=offscreen /proc/" + std::to_string(getpid()) +
                            "/exe --gtest_also_run_disabled_tests --gtest_filter=PdfMatado.DISABLED_Hijo"
                            " > /dev/null 2>&1";
  const int estado = std::system(orden.c_str());
  EXPECT_NE(estado, 0);
  // The child did write, in its own work folder.
  const auto obras = os::listDir(dir.path(), std::string(os::kWorkFolderPrefix) + ".*");
  ASSERT_EQ(obras.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(os::join(dir.file(obras[0].name), gui::PdfPrintDevice::kPartialName)));
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
