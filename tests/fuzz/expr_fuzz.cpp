// Compiles arbitrary text as an expression against a fixed record of every
// field type and evaluates it in every way a table does; also reads it as a
// calculator formula. Any Error is fine; a crash, a sanitizer report or a
// hang is a fault.
// links: platform_expr platform_runtime

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/expr/Expression.h"
#include "platform/expr/MemoryRecord.h"

namespace {

const MemoryRecord& record() {
  static const MemoryRecord rec = [] {
    MemoryRecord r;
    r.addField({"FECHA", 'D', 8, 0});
    r.addField({"TIPO", 'C', 1, 0});
    r.addField({"NUMERO", 'N', 10, 0});
    r.addField({"IMPORTE", 'N', 14, 2});
    r.addField({"CUENTA", 'C', 12, 0});
    r.addField({"NOMBRE", 'C', 20, 0});
    r.addField({"PAGADO", 'L', 1, 0});
    r.addField({"NOTAS", 'M', 10, 0});
    r.set("FECHA", Date::fromYmd(2024, 2, 29));
    r.set("TIPO", "B");
    r.set("NUMERO", 345.0);
    r.set("IMPORTE", -12.75);
    r.set("CUENTA", "430000000001");
    r.set("NOMBRE", "Peña Ibáñez");
    r.set("PAGADO", true);
    r.set("NOTAS", "línea\r\notra");
    return r;
  }();
  return rec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)evaluateFormula(text);
  try {
    const Expression e = Expression::compile(text, record());
    try {
      (void)e.evaluate(record());
    } catch (const Error&) {
    }
    try {
      std::string key;
      e.evaluateKey(record(), key);
    } catch (const Error&) {
    }
    try {
      (void)e.evaluateLogic(record());
    } catch (const Error&) {
    }
  } catch (const Error&) {
  }
  return 0;
}
