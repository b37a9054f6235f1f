// The report engine's run (LCREAFICHERO) over a table of 100,000 or 200,000
// rows with 8 columns (3 summed, a date, a logic, 3 texts), and the data
// export of that run, each against bare DBSERVER appends of the same cell
// texts into a table of the same structure. Aim: each within 2x of its
// baseline, and the same peak memory for both row counts (run one size
// alone for its peak, e.g. --benchmark_filter='Run/200000').
// links: printing core platform_dbf platform_os platform_runtime platform_ui

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "harness/Size.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/ScriptedPresenter.h"
#include "printing/InformeCeldas.h"
#include "printing/JImpReport.h"

namespace {

// A throwaway program folder: the constructor builds the tree and makes it the program directory,
// the destructor deletes it all. Each benchmark declares it first, so it is destroyed last, after
// the tables and reports that use files inside it.
struct Carpeta {
  Carpeta() {
    // mkdtemp writes the generated name over the X's in place, so it needs this writable string
    // rather than a literal or a temporary.
    std::string plantilla = (std::filesystem::temp_directory_path() / "informe-bench-XXXXXX").string();
    path = ::mkdtemp(plantilla.data());
    std::filesystem::create_directory(path + "/Comun");
    std::filesystem::create_directory(path + "/tmp");
    ponDirPrograma(path);
  }
  ~Carpeta() { std::filesystem::remove_all(path); }
  std::string path;
};

std::vector<COLUMNAINFORME> columnas() {
  auto c = [](std::string clave, std::string tipo, int ancho, int dec, bool suma, bool miles) {
    COLUMNAINFORME x;
    x.origen = "C";
    x.descripcion = x.cabecera = x.clave = clave;
    x.tipo = tipo;
    x.ancho = ancho;
    x.decimales = dec;
    x.suma = suma;
    x.miles = miles;
    x.alineacion = "I";
    return x;
  };
  // The order must match the fields fuente() creates: Baseline reads field i + 1 for column i. The
  // three summed columns come last, as columns 6 to 8.
  return {c("CODIGO", "C", 8, 0, false, false),  c("NOMBRE", "C", 30, 0, false, false),
          c("POBLACION", "C", 20, 0, false, false), c("FECHA", "D", 8, 0, false, false),
          c("ACTIVO", "L", 2, 0, false, false),     c("DEBE", "N", 14, 2, true, true),
          c("HABER", "N", 14, 2, true, true),       c("UNIDADES", "N", 8, 0, true, false)};
}

// The source table: one field per column.
std::string fuente(const Carpeta& carpeta, long filas) {
  const std::string f = carpeta.path + "/Fuente.dbf";
  DbfTable::create(f, {{"CODIGO", 'C', 8, 0}, {"NOMBRE", 'C', 30, 0}, {"POBLACION", 'C', 20, 0},
                       {"FECHA", 'D', 8, 0}, {"ACTIVO", 'L', 1, 0}, {"DEBE", 'N', 14, 2},
                       {"HABER", 'N', 14, 2}, {"UNIDADES", 'N', 8, 0}});
  DbfTable t(f);
  for (long i = 1; i <= filas; ++i) {
    t.APPEND();
    t.FIELDPUT(1, Value(std::to_string(i)));
    t.FIELDPUT(2, Value("Cliente número " + std::to_string(i)));
    t.FIELDPUT(3, Value("Población " + std::to_string(i % 97)));
    // The remainders keep every date valid: months run 1 to 12 and days 1 to 28, which even
    // February has. Row 13 gives month 2, day 14.
    t.FIELDPUT(4, Value(Date::fromYmd(2020, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28))));
    t.FIELDPUT(5, Value(i % 3 == 0));
    // The fractions .25 here and .5 below are exact in binary, so the running totals gather no
    // rounding error.
    t.FIELDPUT(6, Value(static_cast<double>(i % 10000) + 0.25));
    t.FIELDPUT(7, Value(static_cast<double>(i % 777) + 0.5));
    t.FIELDPUT(8, Value(static_cast<double>(i % 50)));
  }
  t.CLOSE();
  return f;
}

// The data table's structure for the columns, as the run makes it.
std::vector<FieldDef> estructura(const std::vector<COLUMNAINFORME>& cols) {
  std::vector<FieldDef> campos;
  for (std::size_t i = 0; i < cols.size(); ++i)
    campos.push_back({"C" + std::to_string(i + 1), 'C', anchoCampoCelda(cols[i]), 0});
  // A total field is numbered after its column, not counted from 1. With columnas() the fields are
  // C1 to C8, N6, N7, N8, DCON and SIDCON, 13 in all.
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (cols[i].suma) campos.push_back({"N" + std::to_string(i + 1), 'N', kAnchoTotalCorriente, cols[i].decimales});
  campos.push_back({"DCON", 'M', 10, 0});
  campos.push_back({"SIDCON", 'L', 1, 0});
  return campos;
}

// ru_maxrss is in kB on Linux, and is a high-water mark that never falls: it includes building the
// source table and whatever ran earlier in the process.
void picoMemoria(benchmark::State& state) {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The source table is built before the loop and stays untimed; opening it, preparing the report
// and closing it are timed with the run itself.
void Run(benchmark::State& state) {
  Carpeta carpeta;
  ui::ScriptedPresenter ui;
  ui::install(&ui);
  const long filas = state.range(0);
  const std::string f = fuente(carpeta, filas);
  for (auto _ : state) {
    JSERVER tabla(f);
    // The row source: true moves to the first row, false to the next, and the result is 0 once
    // past the end, otherwise 1. It captures tabla by reference, so tabla is declared before m and
    // outlives it.
    JIMPREPORT m(nullptr, "G", "T", [&](bool primero) {
      if (primero) tabla.GOTOP(); else tabla.SKIP(1);
      return Value(tabla.EOF_() ? 0 : 1);
    }, {}, 2, &tabla);
    m.ARRAYIMPRESION(columnas(), true);
    m.preparaRun();
    benchmark::DoNotOptimize(m.LCREAFICHERO());
    tabla.CLOSE();
  }
  // kIsRate divides the total by the elapsed time: 2 iterations of 100,000 rows in 4 s show as
  // 50,000 rows/s.
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(filas * state.iterations()), benchmark::Counter::kIsRate);
  picoMemoria(state);
  // The presenter is a local, so it is uninstalled before it goes out of scope.
  ui::uninstall(&ui);
}

// The same records appended bare: the cell texts formatted and the running
// totals summed beforehand, outside the timing.
void Baseline(benchmark::State& state) {
  Carpeta carpeta;
  const long filas = state.range(0);
  const auto cols = columnas();
  const std::string f = fuente(carpeta, filas);
  std::vector<std::string> textos;
  std::vector<double> totales;
  {
    DbfTable t(f);
    std::vector<double> suma(cols.size(), 0.0);
    for (t.GOTOP(); !t.EOF_(); t.SKIP(1))
      for (std::size_t i = 0; i < cols.size(); ++i) {
        const Value v = t.FIELDGET(static_cast<int>(i + 1));
        textos.push_back(textoCelda(cols[i], v));
        // Stores the total up to and including this row: DEBE is 1.25 in row 1 and 2.25 in row 2,
        // so 1.25 and then 3.5 are kept. Each row adds 8 texts and 3 totals.
        if (cols[i].suma) totales.push_back(suma[i] += v.toNumber());
      }
  }
  // SIDCON is the last field, so its 1-based position equals the field count, 13.
  const int posSidcon = static_cast<int>(estructura(cols).size());
  for (auto _ : state) {
    const std::string destino = carpeta.path + "/tmp/base.dbf";
    DbfTable::create(destino, estructura(cols));
    DBSERVER d(destino);
    // Both indexes restart with each iteration and walk the vectors in the order they were filled,
    // row by row.
    std::size_t k = 0, j = 0;
    const int primerTotal = static_cast<int>(cols.size()) + 1;
    for (long r = 0; r < filas; ++r) {
      d.APPEND();
      d.FIELDPUT(posSidcon, Value(false));
      for (std::size_t i = 0; i < cols.size(); ++i) d.FIELDPUT(static_cast<int>(i + 1), Value(textos[k++]));
      // The 3 is the number of summed columns in columnas(), written to fields 9 to 11; it has to
      // change with them, or the totals shift between rows.
      for (int i = 0; i < 3; ++i) d.FIELDPUT(primerTotal + i, Value(totales[j++]));
    }
    d.CLOSE();
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(filas * state.iterations()), benchmark::Counter::kIsRate);
  picoMemoria(state);
}

// The report runs once, untimed, and its source is closed before the loop; the iterations time
// repeated exports from the same report object.
void Export(benchmark::State& state) {
  Carpeta carpeta;
  ui::ScriptedPresenter ui;
  ui::install(&ui);
  const long filas = state.range(0);
  const std::string f = fuente(carpeta, filas);
  JSERVER tabla(f);
  JIMPREPORT m(nullptr, "G", "T", [&](bool primero) {
    if (primero) tabla.GOTOP(); else tabla.SKIP(1);
    return Value(tabla.EOF_() ? 0 : 1);
  }, {}, 2, &tabla);
  m.ARRAYIMPRESION(columnas(), true);
  m.preparaRun();
  m.LCREAFICHERO();
  tabla.CLOSE();
  for (auto _ : state) {
    const std::string destino = carpeta.path + "/exporta.dbf";
    std::filesystem::remove(destino);
    // The scripted answer has to be in place before the export is called, once per iteration.
    ui.answerFile(destino);
    benchmark::DoNotOptimize(m.ORDENEXPORTARDBF());
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(filas * state.iterations()), benchmark::Counter::kIsRate);
  picoMemoria(state);
  ui::uninstall(&ui);
}

}  // namespace

// Both sizes, and the runs of each.
const long kMenor = bench::size(100000, 100), kMayor = bench::size(200000, 200);
// An explicit iteration count overrides the minimum time, so a smoke run gets its single iteration
// from here.
const int kVeces = static_cast<int>(bench::size(2, 1));

// Real time also counts waiting on the disk, which CPU time would leave out of the rows/s figure.
BENCHMARK(Run)->Arg(kMenor)->Arg(kMayor)->Unit(benchmark::kMillisecond)->Iterations(kVeces)->UseRealTime();
BENCHMARK(Baseline)->Arg(kMenor)->Arg(kMayor)->Unit(benchmark::kMillisecond)->Iterations(kVeces)->UseRealTime();
BENCHMARK(Export)->Arg(kMenor)->Arg(kMayor)->Unit(benchmark::kMillisecond)->Iterations(kVeces)->UseRealTime();
