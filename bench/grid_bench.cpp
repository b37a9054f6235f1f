// The grid's paging over a DBSERVER table of up to 1,000,000 records made by
// code (six fields, a character key CLAVE whose order is not the record
// order), ROWCOUNT 40 and six visible columns: thumb drops (key goto and a
// page read), line and page steps, the first page after opening and after a
// write to the key, a JTABLA of 65,535 rows, the cache's size, and a full
// repaint of a 40-row page into a QImage offscreen.
// links: grid_windows grid core platform_dbf platform_runtime

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "core/JTabla.h"
#include "grid/ModeloGrid.h"
#include "grid/windows/JGride.h"
#include "harness/Size.h"
#include "platform/dbf/DbServer.h"

namespace {

// The largest table, the one most cases page through.
const long kMayor = bench::size(1000000, 1000);

struct SinPropietario : PROPIETARIOGRID {
  Value COLUMNA(const std::string&) override { return Value(); }
  void GRIDPONVALOR(const std::string&, long, const std::string&, const Value&) override {}
  void GRIDBUSCAR(const std::string&, long, const std::string&) override {}
  Value OPERACIONEDICION(const std::string&, const std::string&, int) override { return Value(); }
};

const std::string& carpeta() {
  static const std::string c = [] {
    char plantilla[] = "/tmp/grid_benchXXXXXX";
    return std::string(mkdtemp(plantilla));
  }();
  return c;
}

// The key of record i: a scrambled number, so key order is not record order.
std::string clave(long i, long n) {
  const long k = (i * 7919L) % n;
  char b[32];
  std::snprintf(b, sizeof b, "%010ld", k);
  return b;
}

// Creates (once per size) the table of n records with its order CLAVE.
std::string tabla(long n) {
  static std::map<long, std::string> hechas;
  if (auto it = hechas.find(n); it != hechas.end()) return it->second;
  const std::string path = carpeta() + "/t" + std::to_string(n) + ".dbf";
  DBSERVER::DBCREATE(path, std::vector<FieldDef>{{"CLAVE", 'C', 10, 0},
                                                 {"NOMBRE", 'C', 20, 0},
                                                 {"IMPORTE", 'N', 12, 2},
                                                 {"FECHA", 'D', 8, 0},
                                                 {"CANTIDAD", 'N', 8, 0},
                                                 {"NOTA", 'C', 20, 0}});
  {
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    for (long i = 1; i <= n; ++i) {
      s.APPEND();
      s.FIELDPUT(1, Value(clave(i, n)));
      s.FIELDPUT(2, Value("Nombre " + std::to_string(i)));
      s.FIELDPUT(3, Value(static_cast<double>(i % 100000) / 100.0 - 300.0));
      s.FIELDPUT(4, Value(Date::fromYmd(2024, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28))));
      s.FIELDPUT(5, Value(i % 1000));
      s.FIELDPUT(6, Value("Nota"));
    }
    s.CREATEORDER("CLAVE", {}, "CLAVE");
    s.COMMIT();
  }
  hechas[n] = path;
  return path;
}

COLUMNASDLV columnas() {
  COLUMNASDLV d(6);
  const char* campos[] = {"CLAVE", "NOMBRE", "IMPORTE", "FECHA", "CANTIDAD", "NOTA"};
  const int tipos[] = {2, 2, 4, 7, 3, 2};
  for (int i = 0; i < 6; ++i) {
    d[i].SIMBOLO = campos[i];
    d[i].TIPO = tipos[i];
    d[i].LONGITUD = 12;
    d[i].CABECERA = campos[i];
    d[i].ALINEACION = tipos[i] == 4 ? 6 : 0;
  }
  return d;
}

struct Montaje {
  SinPropietario propietario;
  VISTANULA vista;
  COLUMNASDLV defs = columnas();
  std::unique_ptr<DataServer> servidor;
  ModeloGrid grid{propietario, vista};
  explicit Montaje(std::unique_ptr<DataServer> s) : servidor(std::move(s)) {
    grid.SETUP(servidor.get(), defs, {}, 60, 2);
    servidor->GOTOP();
    grid.SETUPSIZE(18 + 18 * 40);
  }
};

std::unique_ptr<DataServer> abre(long n) {
  auto s = std::make_unique<DBSERVER>(tabla(n), DBSERVER::Share::Exclusive);
  s->SETORDER("CLAVE");
  s->GOTOP();
  return s;
}

// (a), (c): a thumb dropped at a random key position: key goto and page read.
void BM_SaltoPulgar(benchmark::State& state) {
  const long n = state.range(0);
  Montaje m(abre(n));
  std::mt19937 rng(11);
  std::uniform_int_distribution<long> pos(1, n);
  m.servidor->ORDERKEYCOUNT();
  for (auto _ : state) {
    m.servidor->ORDERKEYGOTO(pos(rng));
    m.grid.REFRESH(3);
    m.grid.BUFFERRESET();  // every drop reads its page from the table
    benchmark::DoNotOptimize(m.grid.FILASBUFFER);
  }
}
BENCHMARK(BM_SaltoPulgar)
    ->Arg(bench::size(10000, 10))
    ->Arg(bench::size(100000, 100))
    ->Arg(kMayor)
    ->Unit(benchmark::kMicrosecond);

// (b) one line down from the last row, repeatedly.
void BM_LineaAbajo(benchmark::State& state) {
  Montaje m(abre(kMayor));
  m.grid.FILAACTUAL = m.grid.FILASLEIDAS;
  for (auto _ : state) {
    m.grid.VSCROLL(1, 0);
    if (m.grid.SIFINAL) m.grid.MOVEPTR(3);
  }
}
BENCHMARK(BM_LineaAbajo)->Iterations(bench::size(10000, 10))->Unit(benchmark::kMicrosecond);

// (b) page down through 100,000 keys.
void BM_PaginaAbajo(benchmark::State& state) {
  Montaje m(abre(kMayor));
  for (auto _ : state) {
    m.grid.VSCROLL(3, 0);
    if (m.grid.SIFINAL) m.grid.MOVEPTR(3);
  }
}
BENCHMARK(BM_PaginaAbajo)->Iterations(bench::size(100000 / 40, 5))->Unit(benchmark::kMicrosecond);

// (d) the first page after opening, and the first after a write to the key.
void BM_PrimeraPagina(benchmark::State& state) {
  tabla(kMayor);
  const long medio = kMayor / 2, escrito = bench::size(12345, 12);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Montaje m(abre(kMayor));
    m.servidor->ORDERKEYGOTO(medio);
    m.grid.REFRESH(3);
    const auto t1 = std::chrono::steady_clock::now();
    m.servidor->GOTO(escrito);
    m.servidor->FIELDPUT(1, Value(clave(escrito, kMayor)));
    m.servidor->FIELDPUT(1, Value("X" + clave(escrito, kMayor).substr(1)));
    const auto t2 = std::chrono::steady_clock::now();
    m.servidor->ORDERKEYGOTO(medio);
    m.grid.REFRESH(3);
    const auto t3 = std::chrono::steady_clock::now();
    m.servidor->GOTO(escrito);
    m.servidor->FIELDPUT(1, Value(clave(escrito, kMayor)));
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    state.counters["abrir_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
    state.counters["tras_escritura_ms"] = std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
}
BENCHMARK(BM_PrimeraPagina)->Iterations(bench::size(3, 1))->UseManualTime()->Unit(benchmark::kMillisecond);

// (e) thumb drops on a JTABLA of 65,535 rows.
void BM_JTablaSalto(benchmark::State& state) {
  Array estructura;
  for (const char* c : {"CLAVE", "NOMBRE", "IMPORTE", "FECHA", "CANTIDAD", "NOTA"})
    estructura.add(Value(Array{Value(c), Value(std::string(c) == "IMPORTE" || std::string(c) == "CANTIDAD" ? "N" : std::string(c) == "FECHA" ? "D" : "C"), Value(12), Value(2)}));
  Array filas;
  const long n = bench::size(JTABLA::kMaxRows, 100);
  for (long i = 1; i <= n; ++i)
    filas.add(Value(Array{Value(clave(i, n)), Value("Nombre"), Value(static_cast<double>(i)), Value(Date{}), Value(i), Value("Nota")}));
  Montaje m(std::make_unique<JTABLA>(estructura, filas));
  std::mt19937 rng(5);
  std::uniform_int_distribution<long> pos(1, n);
  for (auto _ : state) {
    m.servidor->ORDERKEYGOTO(pos(rng));
    m.grid.REFRESH(3);
    m.grid.BUFFERRESET();
  }
}
BENCHMARK(BM_JTablaSalto)->Unit(benchmark::kMicrosecond);

// (f) what the grid keeps after paging through the whole order: the same
// for 100,000 and 1,000,000 records (at most 256 cached rows).
void BM_MemoriaCache(benchmark::State& state) {
  Montaje m(abre(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < 3000; ++i) {
      m.grid.VSCROLL(3, 0);
      if (m.grid.SIFINAL) break;
    }
  }
  std::size_t filas = 0, valores = 0, bytes = 0;
  for (const auto& h : m.grid.ABUFFER) {
    if (h.empty()) continue;
    ++filas;
    valores += h.size();
    for (const Value& v : h) bytes += sizeof(Value) + v.toText().capacity();
  }
  state.counters["filas_en_cache"] = static_cast<double>(filas);
  state.counters["bytes_cache"] = static_cast<double>(bytes + sizeof(ModeloGrid));
}
BENCHMARK(BM_MemoriaCache)->Arg(bench::size(100000, 100))->Arg(kMayor)->Iterations(1)->Unit(benchmark::kMillisecond);

// (g) a full repaint of a 40-row page into a QImage offscreen.
void BM_Repintado(benchmark::State& state) {
  static int argc = 1;
  static char nombre[] = "grid_bench";
  static char* argv[] = {nombre, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  SinPropietario propietario;
  COLUMNASDLV defs = columnas();
  auto s = abre(kMayor);
  JGRIDE grid(nullptr, propietario);
  grid.resize(900, 18 + 18 * 40 + 8);
  grid.SETUP(s.get(), defs);
  grid.SETUPSIZE();
  QImage imagen(grid.size(), QImage::Format_ARGB32_Premultiplied);
  grid.render(&imagen);  // the first page read is not the paint's
  for (auto _ : state) {
    QPainter p(&imagen);
    grid.render(&p);
  }
}
BENCHMARK(BM_Repintado)->Unit(benchmark::kMillisecond);

}  // namespace
