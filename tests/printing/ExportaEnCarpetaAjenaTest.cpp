// Root exports a report (a text, a DBF onto a table or onto a new name,
// several outputs of one run) into a folder that another account owns,
// and that account swaps each work folder made there the moment it is
// made: for a link to a folder of root's, which the removal of the work
// folder emptied, or for a folder of its own whose entries link to root's
// files, which the export wrote, gave the old file's owner and mode
// (another's, 0666) and put under the output's name. Whatever the export
// then does, written or refused, root's files stay as they were, no link
// takes an output's name, and each output reads back: the new one when
// the export went through, the old one otherwise.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "InformePrueba.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/File.h"
#include "platform/os/OutputBatch.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "printing/EscrituraEnSuSitio.h"
#include "support/OtherAccount.h"

// Named: the unity build joins this file with the others of the folder.
namespace exportaencarpetaajena {

using testsupport::OtherAccount;
using testsupport::Swap;

constexpr const char* kTextoViejo = "listado viejo\r\n";
constexpr const char* kTextoNuevo = "Muñoz 1\r\nMuñoz 2\r\n";

std::string contenido(const std::string& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The text export's writer, as a form's: through the file layer.
void escribeTexto(const std::string& provisional) {
  os::OpenOptions o;
  o.write = o.create = o.truncate = true;
  os::File f(provisional, o, "ORDENEXPORTARTXT");
  const std::string bytes = utf8ToAnsi(kTextoNuevo);
  f.writeAt(bytes.data(), bytes.size(), 0);
  f.sync();
  f.close();
}

// The DBF export's writer, as a report's: the table made at the scratch
// name, then filled.
void escribeTabla(const std::string& provisional) {
  DbfTable::create(provisional, std::vector<FieldDef>{{"CONCEPTO", 'C', 30, 0}, {"TOTAL", 'N', 14, 2}},
                   CodePage::Windows1252);
  DBSERVER t(provisional, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 3; ++i) {
    t.APPEND();
    t.FIELDPUT(1, Value("Concepto " + std::to_string(i)));
    t.FIELDPUT(2, Value(i * 10.5));
  }
  t.CLOSE();
}

// The old table the account keeps, with memo and index.
void tablaVieja(const std::string& fichero) {
  DBSERVER::DBCREATE(fichero, std::vector<FieldDef>{{"CODIGO", 'C', 8, 0}, {"NOTA", 'M', 10, 0}},
                     {{"CODIGO", "CODIGO", "", false}});
  DBSERVER t(fichero, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 2; ++i) {
    t.APPEND();
    t.FIELDPUT(1, Value("V" + std::to_string(i)));
    t.FIELDPUT(2, Value("nota " + std::to_string(i)));
  }
  t.CLOSE();
}

std::string comoTexto(const Value& v) {
  return v.isNumber() ? Str(v.toNumber(), 14, 2) : v.toText();
}

// Each record's first two fields, trimmed, after the first field's name.
std::string leeTabla(const std::string& fichero) {
  try {
    DBSERVER t(fichero, DBSERVER::Share::Shared, true);
    std::string out = t.table().fieldDef(1).name + ":";
    t.SETORDER(0);
    for (t.GOTOP(); !t.EOF_(); t.SKIP(1))
      out += " " + AllTrim(comoTexto(t.FIELDGET(1))) + "/" + AllTrim(comoTexto(t.FIELDGET(2)));
    t.CLOSE();
    return out;
  } catch (const Error& e) {
    return "no se abre: " + e.DESCRIPTION;
  }
}

const std::string kTablaVieja = "CODIGO: V1/nota 1 V2/nota 2";
const std::string kTablaNueva = "CONCEPTO: Concepto 1/10.50 Concepto 2/21.00 Concepto 3/31.50";

struct Exportacion {
  const char* nombre;
  std::vector<std::string> escribe;  // what it writes in its work folders
  // Runs the export in the account's folder; true when it went through.
  std::function<bool(const OtherAccount&)> corre;
  // Each output's name and what it reads back after the export, and
  // before it (empty: no file).
  struct Salida {
    std::string fichero, antes, despues;
  };
  std::vector<Salida> salidas;
};

const Exportacion kExportaciones[] = {
    {"UnTexto", {"exportacion.txt"},
     [](const OtherAccount& a) { return escribeEnSuSitio(nullptr, a.file("listado.txt"), escribeTexto); },
     {{"listado.txt", kTextoViejo, utf8ToAnsi(kTextoNuevo)}}},
    {"UnaTablaSobreOtra", {"exportacion.fpt", "exportacion.dbf", "exportacion.cdx", "exportacion.vrj"},
     [](const OtherAccount& a) { return escribeTablaEnSuSitio(nullptr, a.file("Diario.dbf"), escribeTabla); },
     {{"Diario.dbf", kTablaVieja, kTablaNueva}}},
    {"UnaTablaNueva", {"exportacion.dbf", "exportacion.vrj"},
     [](const OtherAccount& a) { return escribeTablaEnSuSitio(nullptr, a.file("Nueva.dbf"), escribeTabla); },
     {{"Nueva.dbf", "", kTablaNueva}}},
    {"VariasSalidasDeUnaVez", {"exportacion.txt", "exportacion.dbf", "exportacion.fpt", "exportacion.vrj"},
     [](const OtherAccount& a) {
       os::OutputBatch juntas;
       if (!escribeEnSuSitio(nullptr, a.file("listado.txt"), escribeTexto) ||
           !escribeTablaEnSuSitio(nullptr, a.file("Diario.dbf"), escribeTabla))
         return false;
       juntas.commit();
       return true;
     },
     {{"listado.txt", kTextoViejo, utf8ToAnsi(kTextoNuevo)}, {"Diario.dbf", kTablaVieja, kTablaNueva}}},
};

const std::vector<std::string> kNombresDeSalida = {"listado.txt", "Diario.dbf", "Diario.fpt", "Diario.cdx",
                                                   "Diario.vrj",  "Nueva.dbf",  "Nueva.vrj"};

class ExportaEnCarpetaAjena : public informeprueba::InformeTest,
                              public ::testing::WithParamInterface<std::tuple<int, Swap>> {
 protected:
  void SetUp() override {
    if (const std::string causa = testsupport::otherAccountSkipCause(); !causa.empty()) GTEST_SKIP() << causa;
  }
};

TEST_P(ExportaEnCarpetaAjena, LeavesRootsFilesAsTheyWereAndEachOutputWhole) {
  const Exportacion& exportacion = kExportaciones[std::get<0>(GetParam())];
  OtherAccount cuenta(dir.path(), exportacion.escribe);
  std::ofstream(cuenta.file("listado.txt"), std::ios::binary) << kTextoViejo;
  OtherAccount::giveAway(cuenta.file("listado.txt"), 0666);
  tablaVieja(cuenta.file("Diario.dbf"));
  for (const char* f : {"Diario.dbf", "Diario.fpt", "Diario.cdx"}) OtherAccount::giveAway(cuenta.file(f), 0666);
  cuenta.swapWorkFolders(std::get<1>(GetParam()));
  bool hecha = false;
  std::string rechazo;
  try {
    hecha = exportacion.corre(cuenta);
  } catch (const Error& e) {
    rechazo = e.DESCRIPTION + " (" + e.FILENAME + ")";
  }
  cuenta.stopSwapping();
  for (const std::string& t : ui.texts(ui::MessageKind::Error)) rechazo += " " + t;
  EXPECT_GT(cuenta.swaps(), 0) << "the export made no work folder there";
  EXPECT_EQ(cuenta.harm(), std::vector<std::string>{}) << rechazo;
  EXPECT_EQ(cuenta.linksAmong(kNombresDeSalida), std::vector<std::string>{});
  for (const Exportacion::Salida& s : exportacion.salidas) {
    SCOPED_TRACE(s.fichero);
    const std::string esperado = hecha ? s.despues : s.antes;
    const std::string fichero = cuenta.file(s.fichero);
    if (esperado.empty()) {
      EXPECT_FALSE(os::exists(fichero)) << rechazo;
    } else if (Upper(os::extension(s.fichero)) == ".DBF") {
      EXPECT_EQ(leeTabla(fichero), esperado) << rechazo;
    } else {
      EXPECT_EQ(contenido(fichero), esperado) << rechazo;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Exportaciones, ExportaEnCarpetaAjena,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kExportaciones))),
                       ::testing::Values(Swap::LinkToRootsFolder, Swap::FolderOfLinks)),
    [](const ::testing::TestParamInfo<std::tuple<int, Swap>>& info) {
      return std::string(kExportaciones[std::get<0>(info.param)].nombre) + "_" +
             testsupport::swapName(std::get<1>(info.param));
    });

}  // namespace exportaencarpetaajena
