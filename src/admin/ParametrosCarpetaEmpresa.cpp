// The parameter cache's reader: one company's "param.dbf" read straight
// from its folder, never through the registry, so that neither the search
// path nor the open company's parameters move, and a missing table is not
// recreated from the models.
#include <exception>

#include "admin/GestorEmpresas.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

std::optional<std::map<std::string, std::string>> leeParametrosCarpeta(const std::string& carpeta) {
  try {
    // Read-only under a shared lock: beside the company's own program, and
    // a table it holds exclusively is simply not read.
    DbfTable t(os::join(carpeta, "param.dbf"), TableOptions{ShareMode::Shared, true});
    const int etiqueta = t.FIELDPOS("ETIQUETA"), texto = t.FIELDPOS("TEXTO"), mas = t.FIELDPOS("MAS");
    if (etiqueta <= 0 || texto <= 0 || mas <= 0) return std::nullopt;
    std::map<std::string, std::string> claves;
    t.GOTOP();
    while (!t.EOF_()) {
      const std::string clave = Upper(RTrim(t.FIELDGET(etiqueta).asText()));
      std::string valor = t.FIELDGET(texto).asText();
      // As the parameters read it: continuation records add their piece.
      while (t.FIELDGET(mas).asLogic()) {
        t.SKIP(1);
        if (t.EOF_()) break;
        valor += t.FIELDGET(texto).asText();
      }
      claves[clave] = RTrim(valor);
      if (!t.EOF_()) t.SKIP(1);
    }
    return claves;
  } catch (const Error&) {
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
