#include "CheckEmpresa.h"

#include <ostream>

#include "OrderTools.h"
#include "core/tablas/Catalogo.h"
#include "ledger/ComprobacionDiario.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"

namespace dbftool {

namespace {

// The table's fields against the catalogue row's, one line per difference.
std::vector<std::string> estructura(const DBSERVER& t, const FilaCatalogo& fila) {
  std::vector<std::string> out;
  const std::vector<FieldDef> esperados = camposTabla(fila);
  const Array real = t.DBSTRUCT();
  const std::string nombre(fila.fichero);
  if (real.size() != esperados.size())
    out.push_back(nombre + ": " + std::to_string(real.size()) + " campos, el catálogo declara " +
                  std::to_string(esperados.size()));
  for (std::size_t i = 0; i < esperados.size() && i < real.size(); ++i) {
    const Array& f = real.at(i + 1).asArray();
    const FieldDef& e = esperados[i];
    const std::string tipo = f.at(2).toText();
    if (f.at(1).toText() != e.name || tipo.empty() || tipo[0] != e.type || f.at(3).toNumber() != e.length ||
        f.at(4).toNumber() != e.decimals)
      out.push_back(nombre + ": el campo " + std::to_string(i + 1) + " es " + f.at(1).toText() + " " + tipo + " " +
                    std::to_string(static_cast<int>(f.at(3).toNumber())) + " " +
                    std::to_string(static_cast<int>(f.at(4).toNumber())) + ", el catálogo declara " + e.name +
                    " " + std::string(1, e.type) + " " + std::to_string(e.length) + " " +
                    std::to_string(e.decimals));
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
