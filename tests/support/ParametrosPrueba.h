#pragma once
// Records of a key/value parameter table written and read straight through
// the DBF layer, beside the store under test.

#include <string>
#include <vector>

#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"

namespace testsupport {

struct RegistroParametro {
  std::string etiqueta;
  std::string texto;
  bool mas = false;
  bool operator==(const RegistroParametro&) const = default;
};

inline void PrintTo(const RegistroParametro& r, std::ostream* os) {
  *os << "{" << r.etiqueta << ", \"" << r.texto << "\", " << (r.mas ? "T" : "F") << "}";
}

// Replaces every record of the table at `ruta`.
inline void escribeRegistros(const std::string& ruta, const std::vector<RegistroParametro>& registros) {
  DbfTable t(os::resolve(ruta), TableOptions{ShareMode::Exclusive, false});
  t.ZAP();
  for (const RegistroParametro& r : registros) {
    t.APPEND();
    t.FIELDPUT("ETIQUETA", Value(r.etiqueta));
    t.FIELDPUT("TEXTO", Value(r.texto));
    t.FIELDPUT("MAS", Value(r.mas));
  }
  t.COMMIT();
  t.CLOSE();
}

// Every record, fields without trailing blanks.
inline std::vector<RegistroParametro> leeRegistros(const std::string& ruta) {
  DbfTable t(os::resolve(ruta), TableOptions{ShareMode::Shared, true});
  std::vector<RegistroParametro> r;
  for (long n = 1; n <= t.RECCOUNT(); ++n) {
    t.GOTO(n);
    r.push_back({RTrim(t.FIELDGET("ETIQUETA").asText()), RTrim(t.FIELDGET("TEXTO").asText()),
                 t.FIELDGET("MAS").asLogic()});
  }
  t.CLOSE();
  return r;
}

}  // namespace testsupport
