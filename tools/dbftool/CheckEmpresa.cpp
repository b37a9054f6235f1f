#include "CheckEmpresa.h"

#include <ostream>

#include "OrderTools.h"
#include "core/tablas/Catalogo.h"
#include "ledger/ComprobacionDiario.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"

namespace dbftool {

namespace {

// The table's fields against the catalogue row's, one line per difference.
std::vector<std::string> estructura(const DBSERVER& t, const FilaCatalogo& fila) {
  std::vector<std::string> out;
  const std::vector<FieldDef> esperados = camposTabla(fila);
  const DbfTable& tabla = t.table();
  const std::size_t campos = static_cast<std::size_t>(tabla.FCOUNT());
  const std::string nombre(fila.fichero);
  if (campos != esperados.size())
    out.push_back(nombre + ": " + std::to_string(campos) + " campos, el catálogo declara " +
                  std::to_string(esperados.size()));
  auto texto = [](const FieldDef& f) {
    return f.name + " " + std::string(1, f.type) + " " + std::to_string(f.length) + " " + std::to_string(f.decimals);
  };
  for (std::size_t i = 0; i < esperados.size() && i < campos; ++i) {
    const FieldDef& f = tabla.fieldDef(static_cast<int>(i + 1));
    const FieldDef& e = esperados[i];
    if (f.name != e.name || f.type != e.type || f.length != e.length || f.decimals != e.decimals)
      out.push_back(nombre + ": el campo " + std::to_string(i + 1) + " es " + texto(f) + ", el catálogo declara " +
                    texto(e));
  }
  return out;
}

}  // namespace

int checkEmpresa(const std::string& folder, std::ostream& out) {
  setDeletedHidden(true);
  std::size_t hallazgos = 0, tablas = 0;
  for (const FilaCatalogo& fila : catalogo()) {
    if (fila.carpeta != CarpetaTabla::Empresa) continue;
    const std::string fichero = os::join(folder, std::string(fila.fichero) + ".dbf");
    if (!os::exists(fichero)) continue;
    ++tablas;
    DBSERVER t(fichero, DBSERVER::Share::Shared, true);
    if (const std::string f = recordCountFault(t.FILESPEC()); !f.empty()) {
      out << f << '\n';
      ++hallazgos;
    }
    for (const std::string& s : estructura(t, fila)) {
      out << s << '\n';
      ++hallazgos;
    }
    if (t.indexFile())
      for (const Fault& f : checkOrders(t)) {
        out << std::string(fila.fichero) << ": " << f.text() << '\n';
        ++hallazgos;
      }
  }
  if (os::exists(os::join(folder, "Diario.dbf")) && os::exists(os::join(folder, "Diatxt.dbf"))) {
    for (const std::string& s : COMPRUEBADIARIO(folder)) {
      out << s << '\n';
      ++hallazgos;
    }
  }
  if (hallazgos == 0) {
    out << "clean: " << tablas << " tables\n";
    return 0;
  }
  out << hallazgos << " findings\n";
  return 1;
}

}  // namespace dbftool
