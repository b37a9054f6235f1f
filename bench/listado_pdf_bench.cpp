// The list printer over a report data table of 100,000 or 200,000 rows
// (about 1,500 and 3,000 A4 pages), to a PDF file and to the recording
// device, against a baseline that draws the same texts and rules at the
// same places with QPdfWriter directly (the calls of one printed run,
// replayed). Aim: the PDF within 1.5x of its baseline, and the same peak
// memory for both row counts (run one size alone for its peak, e.g.
// --benchmark_filter='Pdf/200000').
// Qt's PDF engine compresses each page with a fresh zlib state; where glibc
// serves it (heap top or mmap, by its dynamic thresholds) moves both runs by
// up to 2x. Compare them under one setting too, e.g.
//   GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072
// links: printing platform_gui core platform_dbf platform_os platform_runtime platform_ui

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <QPdfWriter>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/JServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/gui/PrintDevices.h"
#include "platform/ui/RecordingPrintDevice.h"
#include "printing/JImpReportPrinter.h"

namespace {

QGuiApplication& aplicacion() {
  static int argc = 1;
  static char nombre[] = "listado_pdf_bench";
  static char* argv[] = {nombre, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(argc, argv);
  return app;
}

double picoMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct Datos {
  explicit Datos(long filas) {
    std::string plantilla = (std::filesystem::temp_directory_path() / "listado-bench-XXXXXX").string();
    carpeta = ::mkdtemp(plantilla.data());
    fichero = carpeta + "/datos.dbf";
    DbfTable::create(fichero, {{"C1", 'C', 20, 0}, {"C2", 'C', 32, 0}, {"C3", 'C', 10, 0}, {"C4", 'C', 30, 0},
                               {"N2", 'N', 20, 2}, {"DCON", 'M', 10, 0}, {"SIDCON", 'L', 1, 0}},
                      CodePage::Windows1252);
    DbfTable t(fichero);
    double total = 0;
    for (long i = 1; i <= filas; ++i) {
      t.APPEND();
      t.FIELDPUT(1, Value("4300" + std::to_string(100000 + i % 90000)));
      const double importe = static_cast<double>(i % 977) * 12.25;
      total += importe;
      t.FIELDPUT(2, Value(std::to_string(static_cast<long>(importe)) + ",25"));
      t.FIELDPUT(3, Value("15/03/2021"));
      t.FIELDPUT(4, Value(i % 7 == 0 ? std::string("Concepto largo que no cabe en su columna") : "Factura " + std::to_string(i)));
      t.FIELDPUT(5, Value(total));
    }
    t.CLOSE();
    auto c = [](const std::string& cab, const std::string& tipo, int ancho, const std::string& al, int total) {
      COLUMNAINFORME x;
      x.cabecera = cab;
      x.tipo = tipo;
      x.ancho = ancho;
      x.alineacion = al;
      x.campoTotal = total;
      x.decimales = 2;
      return x;
    };
    columnas = {c("Cuenta", "C", 10, "I", 0), c("Importe", "N", 14, "D", 5), c("Fecha", "C", 10, "C", 0),
                c("Concepto", "C", 30, "I", 0)};
    tramos = {{"RG", filas}};
  }
  ~Datos() { std::filesystem::remove_all(carpeta); }
  std::string carpeta, fichero;
  std::vector<COLUMNAINFORME> columnas;
  std::vector<TRAMOIMPRESION> tramos;
};

AjustesImpresion ajustes() {
  AjustesImpresion a;
  a.CTITULOGENERAL = "Empresa de prueba";
  a.CTITULOTRABAJO = "Mayor de cuentas";
  return a;
}

void imprime(Datos& d, ui::PrintDevice& dispositivo) {
  JSERVER tabla(d.fichero);
  JIMPREPORTPRINTER p(ajustes(), dispositivo, d.columnas, d.tramos, tabla, true, false);
  p.START();
  tabla.CLOSE();
}

// Records every call of a run on the PDF device, for the baseline to replay.
class Grabadora : public ui::PrintDevice {
 public:
  explicit Grabadora(ui::PrintDevice& d) : d_(d) {}
  struct Llamada {
    int tipo;  // 0 text, 1 line, 2 font, 3 page
    ui::PrintPoint a, b;
    std::string texto;
    ui::PrintFont fuente;
    ui::PrintPen pen;
  };
  std::vector<Llamada> llamadas;
  bool open(const std::string& j) override { return d_.open(j); }
  ui::PrintSize printableArea() const override { return d_.printableArea(); }
  int logPixelsY() const override { return d_.logPixelsY(); }
  void selectFont(const ui::PrintFont& f) override {
    llamadas.push_back({2, {}, {}, {}, f, {}});
    d_.selectFont(f);
  }
  ui::PrintSize textExtent(const std::string& t) override { return d_.textExtent(t); }
  bool startJob() override { return d_.startJob(); }
  void drawText(ui::PrintPoint p, const std::string& t) override { llamadas.push_back({0, p, {}, t, {}, {}}); }
  void drawLine(ui::PrintPoint a, ui::PrintPoint b, const ui::PrintPen& pen) override {
    llamadas.push_back({1, a, b, {}, {}, pen});
  }
  void drawPicture(const ui::PrintPicture&, ui::PrintPoint, int, int) override {}
  void newPage() override { llamadas.push_back({3, {}, {}, {}, {}, {}}); }
  bool endJob() override {
    d_.abortJob();
    return true;
  }
  void abortJob() override { d_.abortJob(); }

 private:
  ui::PrintDevice& d_;
};

void Pdf(benchmark::State& state) {
  aplicacion();
  Datos d(state.range(0));
  for (auto _ : state) {
    gui::PdfPrintDevice pdf(d.carpeta + "/listado.pdf");
    imprime(d, pdf);
  }
  state.counters["peak_MB"] = picoMb();
}

void Baseline(benchmark::State& state) {
  aplicacion();
  Datos d(state.range(0));
  gui::PdfPrintDevice medida(d.carpeta + "/medida.pdf");
  Grabadora g(medida);
  imprime(d, g);
  for (auto _ : state) {
    QPdfWriter w(QString::fromStdString(d.carpeta + "/base.pdf"));
    w.setResolution(600);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                QPageLayout::Millimeter));
    QPainter p(&w);
    const int alto = w.height();
    for (const auto& l : g.llamadas) {
      switch (l.tipo) {
        case 0: p.drawText(QPoint(l.a.x, alto - l.a.y), QString::fromStdString(l.texto)); break;
        case 1: p.setPen(QPen(Qt::black, l.pen.width)); p.drawLine(l.a.x, alto - l.a.y, l.b.x, alto - l.b.y); break;
        case 2: p.setFont(gui::printFont(l.fuente, 600)); break;
        default: w.newPage();
      }
    }
    p.end();
  }
}

// The printer measuring on the PDF device without drawing: what measuring
// costs.
class SoloMide : public Grabadora {
 public:
  using Grabadora::Grabadora;
  void drawText(ui::PrintPoint, const std::string&) override {}
  void drawLine(ui::PrintPoint, ui::PrintPoint, const ui::PrintPen&) override {}
  void selectFont(const ui::PrintFont& f) override { Grabadora::selectFont(f); }
};

void Medida(benchmark::State& state) {
  aplicacion();
  Datos d(state.range(0));
  for (auto _ : state) {
    gui::PdfPrintDevice pdf(d.carpeta + "/medida.pdf");
    SoloMide m(pdf);
    imprime(d, m);
  }
}

void Grabacion(benchmark::State& state) {
  Datos d(state.range(0));
  for (auto _ : state) {
    ui::RecordingPrintDevice r;
    imprime(d, r);
    benchmark::DoNotOptimize(r.pages().size());
  }
}

BENCHMARK(Pdf)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Baseline)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Medida)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Grabacion)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
