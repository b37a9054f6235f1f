// Evaluations per second of the journal's keys (FECHA is the costliest key
// the system rebuilds) and of its one for-condition, on a MemoryRecord: the
// cost of the expression code alone, without a table's field decoding.
// links: platform_expr platform_runtime

#include <benchmark/benchmark.h>

#include "platform/expr/Expression.h"
#include "platform/expr/MemoryRecord.h"

namespace {

// Fields must exist before set names them. ASIENTO, CLAVE, SALDO and MARCA get no value here, yet
// CLAVE still takes part in the FECHA and CUENTA keys.
MemoryRecord journalLine() {
  MemoryRecord rec;
  const FieldDef fields[] = {{"ASIENTO", 'N', 7, 0},   {"FECHA", 'D', 8, 0},   {"TPASIENTO", 'C', 1, 0},
                             {"CLAVE", 'C', 3, 0},     {"CLAVE_ORI", 'C', 4, 0}, {"TIPO", 'C', 1, 0},
                             {"NUMERO", 'N', 10, 0},   {"IMPORTE", 'N', 14, 2}, {"CUENTA", 'C', 12, 0},
                             {"SALDO", 'N', 14, 2},    {"MULTI", 'C', 1, 0},   {"MARCA", 'C', 1, 0}};
  for (const auto& f : fields) rec.addField(f);
  rec.set("FECHA", Date::fromYmd(2024, 1, 31));
  rec.set("TPASIENTO", "M");
  rec.set("CLAVE_ORI", "A001");
  // "B" takes the true branch of the IF on TIPO, so those keys carry "Y" in its place.
  rec.set("TIPO", "B");
  rec.set("NUMERO", 123456.0);
  rec.set("IMPORTE", -20.5);
  rec.set("CUENTA", "430000000001");
  rec.set("MULTI", "1");
  return rec;
}

// For journalLine the parts are "20240131", "M", CLAVE's three characters, "Y", "A001", "
// 123456", "B" (CUENTA is filled) and "1": 29 characters. DTOS and the padded STR make text order
// follow date and number order.
const char* const kFecha =
    "DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+IF(CUENTA=\" \",\"A\", \"B\")+MULTI";

const char* const kNumero = "TIPO+STR(NUMERO,10)+MULTI";
const char* const kCuenta =
    "CUENTA+DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+MULTI";
const char* const kTpasiento = "DTOS(FECHA)+TPASIENTO";
const char* const kTextNumero = "TIPO+STR(NUMERO,10)+MULTI+CUENTA";  // the texts' table
// Here -20.5 becomes "-20.50" padded left to 14 characters, and 123456 becomes "0000123456".
const char* const kAmount = "STR(IMPORTE,14,2)+STRZERO(NUMERO,10)";   // decimals and zeros

// Compiles once outside the timed loop and hands evaluateKey the same string on each pass, so the
// rate is that of evaluation and not of parsing.
void Key(benchmark::State& state, const char* text) {
  MemoryRecord rec = journalLine();
  const Expression e = Expression::compile(text, rec);
  std::string key;
  for (auto _ : state) {
    e.evaluateKey(rec, key);
    benchmark::DoNotOptimize(key.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(Key, FECHA, kFecha);
BENCHMARK_CAPTURE(Key, NUMERO, kNumero);
BENCHMARK_CAPTURE(Key, CUENTA, kCuenta);
BENCHMARK_CAPTURE(Key, TPASIENTO, kTpasiento);
BENCHMARK_CAPTURE(Key, TextsNUMERO, kTextNumero);
BENCHMARK_CAPTURE(Key, AmountDecimals, kAmount);

// Runs the same expression as Key/FECHA through evaluate, which returns its result instead of
// filling a caller's string; the gap between the two is the cost of that route.
void FechaKeyAsValue(benchmark::State& state) {
  MemoryRecord rec = journalLine();
  const Expression e = Expression::compile(kFecha, rec);
  for (auto _ : state) benchmark::DoNotOptimize(e.evaluate(rec));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FechaKeyAsValue);

// The result is false for this record, since TPASIENTO is "M" and CUENTA is filled.
void OpeningCondition(benchmark::State& state) {
  MemoryRecord rec = journalLine();
  const Expression e = Expression::compile("TPASIENTO=\"A\".AND.EMPTY(CUENTA)", rec);
  for (auto _ : state) benchmark::DoNotOptimize(e.evaluateLogic(rec));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(OpeningCondition);

// The record is built once, outside the loop; each pass times a compile plus the destruction of
// the resulting Expression.
void CompileFechaKey(benchmark::State& state) {
  MemoryRecord rec = journalLine();
  for (auto _ : state) benchmark::DoNotOptimize(Expression::compile(kFecha, rec));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CompileFechaKey);

}  // namespace
