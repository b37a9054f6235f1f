// The list printer over a report data table of 100,000 or 200,000 rows
// (about 2,300 and 4,500 A4 pages) and the text-form printer over 200,000
// lines (about 4,300 pages), to a PDF file and to the recording device,
// against a baseline that draws the same texts and rules at the same places
// with QPdfWriter directly (the calls of one printed run, replayed). Aim:
// the PDF within 1.3x of its baseline, and the same peak memory, under
// 64 MB, for both row counts (run one size alone for its peak, e.g.
// --benchmark_filter='Pdf/200000').
// Qt's PDF engine compresses each page through two buffers of about 16 MB;
// where glibc serves them (heap top or mmap, by its thresholds) moves a run
// by 3x to 8x. The printer runs its jobs under gui::PrintJobMemory, and so
// does Baseline; BaselineGlibc replays under glibc's own dynamic thresholds,
// which the first mallopt of a process stops for good: run it alone, as
// --benchmark_filter=BaselineGlibc, for the figure the printer had before.
// links: printing platform_gui core platform_dbf platform_os platform_runtime platform_ui

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <QPdfWriter>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/JServer.h"
#include "harness/Size.h"
#include "platform/dbf/DbfTable.h"
#include "platform/gui/PrintDevices.h"
#include "platform/ui/RecordingPrintDevice.h"
#include "printing/JImpForm.h"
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
  // In small blocks: no large block freed while recording raises glibc's
  // dynamic thresholds before BaselineGlibc.
  std::deque<Llamada> llamadas;
  bool open(const std::string& j) override { return d_.open(j); }
  ui::PrintSize printableArea() const override { return d_.printableArea(); }
  int logPixelsY() const override { return d_.logPixelsY(); }
  void selectFont(const ui::PrintFont& f) override {
    llamadas.push_back({2, {}, {}, {}, f, {}});
    d_.selectFont(f);
  }
  ui::PrintSize textExtent(const std::string& t) override { return d_.textExtent(t); }
  // Measures on the device without a job there: no file, and the
  // allocator's thresholds left as they are.
  bool startJob() override { return true; }
  void drawText(ui::PrintPoint p, const std::string& t) override { llamadas.push_back({0, p, {}, t, {}, {}}); }
  void drawLine(ui::PrintPoint a, ui::PrintPoint b, const ui::PrintPen& pen) override {
    llamadas.push_back({1, a, b, {}, {}, pen});
  }
  void drawPicture(const ui::PrintPicture&, ui::PrintPoint, int, int) override {}
  void newPage() override { llamadas.push_back({3, {}, {}, {}, {}, {}}); }
  bool endJob() override { return true; }
  void abortJob() override {}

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

// The recorded calls drawn straight on a QPdfWriter, with the pen changes
// the device makes (each line's own; black again before a text).
void replay(const std::deque<Grabadora::Llamada>& llamadas, const std::string& fichero) {
  QPdfWriter w(QString::fromStdString(fichero));
  w.setResolution(600);
  w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                              QPageLayout::Millimeter));
  QPainter p(&w);
  const int alto = w.height();
  bool negro = false;
  for (const auto& l : llamadas) {
    switch (l.tipo) {
      case 0:
        if (!negro) p.setPen(Qt::black);
        negro = true;
        p.drawText(QPoint(l.a.x, alto - l.a.y), QString::fromStdString(l.texto));
        break;
      case 1:
        p.setPen(QPen(Qt::black, std::max(1, l.pen.width)));
        negro = false;
        p.drawLine(l.a.x, alto - l.a.y, l.b.x, alto - l.b.y);
        break;
      case 2: p.setFont(gui::printFont(l.fuente, 600)); break;
      default: w.newPage();
    }
  }
  p.end();
}

std::deque<Grabadora::Llamada> graba(Datos& d) {
  gui::PdfPrintDevice medida(d.carpeta + "/medida.pdf");
  Grabadora g(medida);
  imprime(d, g);
  return g.llamadas;
}

// Under the allocator settings the printer's jobs have.
void Baseline(benchmark::State& state) {
  aplicacion();
  Datos d(state.range(0));
  const auto llamadas = graba(d);
  for (auto _ : state) {
    gui::PrintJobMemory memoria;
    replay(llamadas, d.carpeta + "/base.pdf");
  }
  state.counters["peak_MB"] = picoMb();
}

// Under glibc's own thresholds: only alone in its process.
void BaselineGlibc(benchmark::State& state) {
  aplicacion();
  Datos d(state.range(0));
  const auto llamadas = graba(d);
  for (auto _ : state) replay(llamadas, d.carpeta + "/base.pdf");
  state.counters["peak_MB"] = picoMb();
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

// A text form of `lineas` records of one layout of three columns, some of
// them under a rule.
struct Formulario {
  explicit Formulario(long lineas) {
    std::string plantilla = (std::filesystem::temp_directory_path() / "formulario-bench-XXXXXX").string();
    carpeta = ::mkdtemp(plantilla.data());
    fichero = carpeta + "/form.dbf";
    DbfTable::create(fichero, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 80, 0}},
                     CodePage::Windows1252);
    DbfTable t(fichero);
    for (long i = 1; i <= lineas; ++i) {
      t.APPEND();
      t.FIELDPUT(1, Value(1));
      t.FIELDPUT(2, Value(i % 10 == 0 ? 1 : 0));
      char texto[81];
      std::snprintf(texto, sizeof texto, "%-40s%12ld,25%-25s", ("Asiento " + std::to_string(i)).c_str(),
                    i % 9973, " Factura");
      t.FIELDPUT(3, Value(std::string(texto)));
    }
    t.CLOSE();
  }
  ~Formulario() { std::filesystem::remove_all(carpeta); }
  std::string carpeta, fichero;
};

void FormularioPdf(benchmark::State& state) {
  aplicacion();
  Formulario f(state.range(0));
  const std::vector<DisenoFormulario> disenos{{{40, "C", "I", ""}, {15, "N", "D", ""}, {25, "C", "I", ""}}};
  for (auto _ : state) {
    gui::PdfPrintDevice pdf(f.carpeta + "/form.pdf");
    JIMPFORMPRINTER p(ajustes(), pdf, f.fichero, disenos);
    p.START();
  }
  state.counters["peak_MB"] = picoMb();
}

const long kMenor = bench::size(100000, 100), kMayor = bench::size(200000, 200);

BENCHMARK(Pdf)->Arg(kMenor)->Arg(kMayor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Baseline)->Arg(kMenor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BaselineGlibc)->Arg(kMenor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FormularioPdf)->Arg(kMayor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Medida)->Arg(kMenor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Grabacion)->Arg(kMenor)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
