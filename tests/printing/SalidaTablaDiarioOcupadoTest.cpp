// A report's DBF export to a table whose journal's name is taken: by a FIFO
// (the run waited without end in the check it makes before writing), a
// socket, a folder (blamed on the folder's permissions), a link, or a text
// of the user's (an export to a new name ended 0 and left a table no open
// would take, the next run refused). Every run that makes or replaces such
// a table, alone or with other outputs, is refused before anything is
// written, in the words an open of the table says, and changes nothing.

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "platform/dbf/DbfTable.h"
#include "platform/runtime/Settings.h"
#include "printing/InformeFormulario.h"
#include "printing/InformeLista.h"
#include "support/DiccionarioInforme.h"
#include "support/EsperaHijo.h"
#include "support/LookAlikes.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace salidatabladiarioocupado {

using testsupport::LookAlike;

const LookAlike kLookAlikes[] = {LookAlike::Fifo,       LookAlike::Socket,        LookAlike::Folder,
                                 LookAlike::LinkToFile, LookAlike::LinkToNothing, LookAlike::UsersText};

std::string nombreDe(LookAlike k) {
  std::string n = testsupport::lookAlikeName(k);
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class SalidaTablaDiarioOcupado : public ::testing::TestWithParam<LookAlike> {
 protected:
  SalidaTablaDiarioOcupado() {
    forma = plantilla.file("Forma.dbf");
    DbfTable::create(forma, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 30, 0}});
    DbfTable t(forma);
    t.APPEND();
    t.FIELDPUT(1, Value(1));
    t.FIELDPUT(3, Value("Venta         1.234,50"));
    t.CLOSE();
    testsupport::escribeDiccionario(plantilla.file("Listados.dbf"),
                                    {{.id = 1, .trabajo = "FORMA", .origen = "C", .descripcion = "Texto",
                                      .cabecera = "Texto", .clave = "TEXTO", .ancho = 30}});
  }
  ~SalidaTablaDiarioOcupado() override {
    resetCoreGlobals();
    resetSettings();
  }

  // The run in a child that may not wait for ever: its status, then what
  // it said on its error stream.
  std::string corre(const std::function<int(std::ostream&)>& orden) {
    const testsupport::OrdenHecha r =
        testsupport::ordenEnHijo(orden, plantilla.file("salida.txt"), std::chrono::seconds(30));
    std::filesystem::remove(plantilla.file("salida.txt"));
    return r.fin.colgado ? "waited without end" : std::to_string(r.fin.estado) + " " + r.err;
  }

  testsupport::TempDir plantilla;
  std::string forma;
};

TEST_P(SalidaTablaDiarioOcupado, EveryRunThatMakesTheTableIsRefusedFirstAndChangesNothing) {
  const LookAlike kind = GetParam();
  const std::string kDiseno = "14,C,I,CCONCEPTO;8,N,D,NIMPORTE";
  for (const bool hayTabla : {false, true}) {
    SCOPED_TRACE(hayTabla ? "over a table" : "a new table");
    testsupport::TempDir o, fuera;
    const testsupport::RootsFile ajeno(fuera.file("root"));
    if (hayTabla) DbfTable::create(o.file("d.dbf"), {{"CODIGO", 'C', 8, 0}});
    o.write("t.txt", "texto viejo\r\n");
    testsupport::makeLookAlike(kind, o.file("d.vrj"), ajeno.path());
    const auto antes = testsupport::lookAtFolder(o.path());
    const std::string d = o.file("d.dbf");
    const std::string dice = "1 No se puede grabar el fichero " + d +
                             ": el diario de cambios d.vrj de la tabla d.dbf " + testsupport::lookAlikeWords(kind);
    const std::vector<std::pair<const char*, std::function<int(std::ostream&)>>> corridas = {
        {"the form's export alone",
         [&](std::ostream& err) { return ordenInformeFormulario({forma, "--diseno", kDiseno, "--dbf", d}, err); }},
        {"the form's export and its text",
         [&](std::ostream& err) {
           return ordenInformeFormulario({forma, "--diseno", kDiseno, "--txt", o.file("t.txt"), "--dbf", d}, err);
         }},
        {"the list's data and totals",
         [&](std::ostream& err) {
           return ordenInformeLista({plantilla.file("Listados.dbf"), "forma", forma, "--totales-dbf", o.file("n.dbf"),
                                     "--datos-dbf", d},
                                    err);
         }},
    };
    for (const auto& [nombre, orden] : corridas) {
      SCOPED_TRACE(nombre);
      const std::string dicho = corre(orden);
      EXPECT_EQ(dicho.rfind(dice, 0), 0u) << dicho;
      if (kind == LookAlike::UsersText) {
        EXPECT_THAT(dicho, ::testing::HasSubstr("\"dbftool journal d.dbf --discard\""));
      }
      EXPECT_EQ(testsupport::changedEntries(antes, testsupport::lookAtFolder(o.path())), "");
    }
    ajeno.expectUntouched();
  }
}

INSTANTIATE_TEST_SUITE_P(CadaCosa, SalidaTablaDiarioOcupado, ::testing::ValuesIn(kLookAlikes),
                         [](const auto& info) { return nombreDe(info.param); });

}  // namespace salidatabladiarioocupado
