#include "CheckEmpresa.h"

#include <memory>
#include <ostream>
#include <string_view>

#include "OrderTools.h"
#include "core/tablas/Catalogo.h"
#include "ledger/ComprobacionDiario.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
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

// A table another program holds (the sharing error) is left for a later
// check; any other error stops the check.
bool enUso(const Error& e) { return e.OSCODE == OS_SHARING; }

std::string lineaEnUso(std::string_view tabla) {
  return std::string(tabla) + ": la tabla la está usando otro programa; ciérrelo y vuelva a comprobarla";
}

// The catalogue's orders the table's index lacks (all of them without an
// index): a table read without them reads as empty in that order.
std::string ordenesQueFaltan(DBSERVER& t, const FilaCatalogo& fila) {
  std::vector<std::string> faltan;
  dbf::CdxFile* cdx = t.indexFile();
  for (const OrdenCatalogo& o : fila.ordenes)
    if (!cdx || cdx->tagIndex(o.etiqueta) < 0) faltan.emplace_back(o.etiqueta);
  if (faltan.empty()) return {};
  std::string texto = std::string(fila.fichero) + (faltan.size() == 1 ? ": falta el orden " : ": faltan los órdenes ");
  for (std::size_t i = 0; i < faltan.size(); ++i) texto += (i ? ", " : "") + faltan[i];
  if (!cdx) texto += " (no hay fichero de órdenes)";
  return texto;
}

}  // namespace

int checkEmpresa(const std::string& folder, std::ostream& out) {
  setDeletedHidden(true);
  std::size_t hallazgos = 0, tablas = 0, enUsoPorOtro = 0;
  bool diarioEnUso = false;
  for (const FilaCatalogo& fila : catalogo()) {
    // The report-format tables sit in the company folder too: their prefix
    // is always empty.
    if (fila.carpeta == CarpetaTabla::Comun) continue;
    const std::string fichero = os::join(folder, std::string(fila.fichero) + ".dbf");
    if (!os::exists(fichero)) continue;
    std::unique_ptr<DBSERVER> abierta;
    try {
      abierta = std::make_unique<DBSERVER>(fichero, DBSERVER::Share::Shared, true);
    } catch (const Error& e) {
      if (!enUso(e)) {
        // A table that cannot be opened is a finding; the others are still checked.
        out << fila.fichero << ": " << e.DESCRIPTION << '\n';
        ++hallazgos;
        continue;
      }
      out << lineaEnUso(fila.fichero) << '\n';
      ++enUsoPorOtro;
      if (fila.fichero == "Diario" || fila.fichero == "Diatxt") diarioEnUso = true;
      continue;
    }
    ++tablas;
    DBSERVER& t = *abierta;
    if (const std::string f = recordCountFault(t.FILESPEC()); !f.empty()) {
      out << f << '\n';
      ++hallazgos;
    }
    for (const std::string& s : estructura(t, fila)) {
      out << s << '\n';
      ++hallazgos;
    }
    if (const std::string f = ordenesQueFaltan(t, fila); !f.empty()) {
      out << f << '\n';
      ++hallazgos;
    }
    if (t.indexFile())
      for (const Fault& f : checkOrders(t)) {
        out << std::string(fila.fichero) << ": " << f.text() << '\n';
        ++hallazgos;
      }
  }
  if (!diarioEnUso && os::exists(os::join(folder, "Diario.dbf")) && os::exists(os::join(folder, "Diatxt.dbf"))) {
    std::vector<std::string> diario;
    try {
      diario = COMPRUEBADIARIO(folder);
    } catch (const Error& e) {
      // Taken between the table walk and this open.
      if (!enUso(e)) throw;
      out << lineaEnUso(os::fileName(e.FILENAME)) << '\n';
      ++enUsoPorOtro;
    }
    for (const std::string& s : diario) {
      out << s << '\n';
      ++hallazgos;
    }
  }
  if (enUsoPorOtro > 0) {
    // Not clean, and not known to be faulty: the check is unfinished.
    out << hallazgos << " findings; " << enUsoPorOtro << " tables in use by another program, not checked\n";
    return 2;
  }
  if (hallazgos == 0) {
    out << "clean: " << tablas << " tables\n";
    return 0;
  }
  out << hallazgos << " findings\n";
  return 1;
}

}  // namespace dbftool
