// What a user reads of an Error from the file layer: a sentence naming the
// file or the folder and the cause, never the codes; the codes go to the log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/TextoError.h"
#include "platform/runtime/Error.h"
#include "support/TempDir.h"

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

// The fixture puts real files under the paths the errors name, because several expected sentences
// differ only by what is on disk. Two errors with the same system code 3 must read differently,
// depending on whether the path runs through nothing or through an ordinary file.
class TextoErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The core globals belong to the whole process, so they are cleared both before and after each
    // test. Otherwise a company set up by one test would change the sentences read by the next.
    resetCoreGlobals();
    // The trailing slash matters twice: file names are appended directly to this string, and the
    // expected sentences show the folder with its slash.
    empresa = dir.path() + "/VRK001/";
    std::filesystem::create_directories(empresa);
    // The temporary stream closes at the end of the statement, so the file is on disk before any
    // test body runs. Diario.dbf has to exist, while names such as Diario.vrj, 17.g and Nada.dbf
    // are deliberately left uncreated.
    std::ofstream(empresa + "Diario.dbf") << "x";
    GPARAMETROS = std::make_unique<RPARAMETROS>();
    // This path is what turns "la carpeta" into "la carpeta de la empresa" in the sentences. A
    // folder outside it, such as otra/, gets the plain wording.
    GPARAMETROS->PATH(empresa);
  }
  void TearDown() override {
    // The log callback installed by the last test holds a reference to a local vector, so it must
    // be taken out before another test reports an error.
    ponRegistroErrores(nullptr);
    resetCoreGlobals();
  }
  testsupport::TempDir dir;
  std::string empresa;
};

// The sentence depends on the kind of error, the system code and the path together. Code 5 on
// 17.g, which does not exist, blames the company folder, since that is where the file could not be
// made. The same code 5 on the existing Diario.dbf blames the file, with "escribir" for EG_OPEN
// and "leer" for EG_READ.
TEST_F(TextoErrorTest, UnaFraseQueNombraElFicheroOLaCarpetaYLaCausa) {
  const std::string diario = empresa + "Diario.dbf";
  const struct {
    const char* caso;
    // The arguments are the kind of error, the operation, the layer's own message, the path and
    // the system code. When the system code is left out, the message itself serves as the cause:
    // "Cabecera dañada" is followed by the path, unless the message already names that path or the
    // path is empty.
    Error e;
    std::string texto;
  } casos[] = {
      {"diario de cambios que no se puede crear",
       Error(EG_WRITE, "COMMIT", "No se puede crear el diario de cambios: No hay permiso para usar el fichero",
             empresa + "Diario.vrj", OS_ACCESSDENIED),
       "No se puede escribir en la carpeta de la empresa " + empresa + ": permiso denegado"},
      {"marca de tabla abierta", Error(EG_CREATE, "OPEN", "No hay permiso para usar el fichero", empresa + "17.g", 5),
       "No se puede escribir en la carpeta de la empresa " + empresa + ": permiso denegado"},
      {"fichero nuevo en otra carpeta",
       Error(EG_CREATE, "OPEN", "No hay permiso para usar el fichero", dir.path() + "/otra/Nuevo.dbf", 5),
       "No se puede escribir en la carpeta " + dir.path() + "/otra/: permiso denegado"},
      {"carpeta de trabajo que no cabe",
       Error(EG_CREATE, "PACK", "No se puede crear la carpeta de trabajo", empresa + ".trasvase-obra.12.abcdefgh", 112),
       "No se puede escribir en la carpeta de la empresa " + empresa + ": no queda espacio en el disco"},
      {"fichero en una carpeta de trabajo",
       Error(EG_WRITE, "WRITE", "No queda espacio en el disco", empresa + ".trasvase-obra.12.abcdefgh/Diario.dbf", 112),
       "No se puede escribir en la carpeta de la empresa " + empresa + ": no queda espacio en el disco"},
      {"tabla que no deja escribir", Error(EG_OPEN, "OPEN", "No hay permiso para usar el fichero", diario, 5),
       "No se puede escribir en el fichero " + diario + ": permiso denegado"},
      {"tabla que no deja leer", Error(EG_READ, "READ", "Error al leer el fichero", diario, 5),
       "No se puede leer el fichero " + diario + ": permiso denegado"},
      {"disco lleno", Error(EG_WRITE, "WRITE", "No queda espacio en el disco", diario, 112),
       "No se puede escribir en el fichero " + diario + ": no queda espacio en el disco"},
      {"en uso", Error(EG_SHARED, "OPEN", "El fichero lo está usando otro proceso", diario, OS_SHARING),
       "El fichero " + diario + " lo está usando otro programa"},
      {"no existe", Error(EG_OPEN, "OPEN", "El fichero no existe", empresa + "Nada.dbf", OS_NOTFOUND),
       "No existe el fichero " + empresa + "Nada.dbf"},
      {"sin código del sistema", Error(EG_CORRUPTION, "OPEN", "Cabecera dañada", diario),
       "Cabecera dañada: " + diario},
      {"ya nombra su fichero",
       Error(EG_CORRUPTION, "IMPORTARASIENTOS", "El registro 2 de /o/pscon01.dbf no tiene cuenta", "/o/pscon01.dbf"),
       "El registro 2 de /o/pscon01.dbf no tiene cuenta"},
      {"sin fichero", Error(EG_ARG, "X", "No hay ninguna empresa abierta", ""), "No hay ninguna empresa abierta"},
      // The system gives a file where a folder should be (ENOTDIR) the code
      // of a missing folder: the sentence says which it is.
      {"carpeta que no existe", Error(EG_OPEN, "OPEN", "La carpeta no existe", dir.path() + "/nada/Nada.dbf", 3),
       "No existe la carpeta " + dir.path() + "/nada/"},
      {"carpeta que es un fichero",
       Error(EG_CREATE, "INFORME", "No se puede crear la carpeta de trabajo", diario + "/trasvase-informe.1.abc", 3),
       "No se puede usar la carpeta " + diario + "/: es un fichero, no una carpeta"},
      {"carpeta bajo un fichero", Error(EG_OPEN, "OPEN", "La carpeta no existe", diario + "/sub/Nada.dbf", 3),
       "No se puede usar la carpeta " + diario + "/sub/: " + diario + " es un fichero, no una carpeta"},
  };
  // The whole sentence is compared, so a leaked code or operation name fails the row. EXPECT lets
  // the remaining rows run after a failure, and caso tells which row it was.
  for (const auto& c : casos) EXPECT_EQ(TEXTOERROR(c.e), c.texto) << c.caso;
}

// The report's scratch folder in $TMPDIR, a table's unit's folder of kept
// files: work folders of any prefix stand for the folder the user knows;
// a file that could not be opened is not one written; and every cause is
// in words, the codes of the file layer's own failures too.
TEST_F(TextoErrorTest, LaCarpetaQueConoceElUsuarioYLaCausaEnPalabras) {
  // The test does not create tmp, so the sentences about the scratch folder have to come from the
  // path alone.
  const std::string tmp = dir.path() + "/tmp/", diario = empresa + "Diario.dbf";
  // The path is cut where the work folder begins. A failure in
  // tmp/trasvase-informe.12.abcdefgh/T_1.DBF is told as one in tmp/, and
  // .trasvase-obra.Diario.vrj.12.abcdefgh, with its leading dot and longer name, still leads back
  // to the company folder. The verb follows the kind of error: EG_READ gives "leer en", EG_WRITE
  // "escribir en".
  const struct {
    const char* caso;
    Error e;
    std::string texto;
  } casos[] = {
      {"tabla provisional del informe",
       Error(EG_WRITE, "WRITE", "Error al escribir el fichero", tmp + "trasvase-informe.12.abcdefgh/T_1.DBF", 1117),
       "No se puede escribir en la carpeta " + tmp + ": el disco ha fallado"},
      {"la carpeta provisional misma",
       Error(EG_CREATE, "INFORME", "No se puede crear la carpeta de trabajo", tmp + "trasvase-informe.12.abcdefgh", 112),
       "No se puede escribir en la carpeta " + tmp + ": no queda espacio en el disco"},
      {"lectura en ella",
       Error(EG_READ, "READ", "Error al leer el fichero", tmp + "trasvase-informe.12.abcdefgh/T_2.DBF", 1117),
       "No se puede leer en la carpeta " + tmp + ": el disco ha fallado"},
      {"fichero guardado de una unidad",
       Error(EG_WRITE, "COMMIT", "No se puede guardar el fichero anterior",
             empresa + ".trasvase-obra.Diario.vrj.12.abcdefgh/Diario.dbf.12_3.vrk", 1117),
       "No se puede escribir en la carpeta de la empresa " + empresa + ": el disco ha fallado"},
      {"tabla que no se puede abrir", Error(EG_OPEN, "OPEN", "No se puede abrir el fichero", diario, 1117),
       "No se puede abrir el fichero " + diario + ": el disco ha fallado"},
      {"tabla que no se puede crear", Error(EG_CREATE, "CREATE", "No se puede crear el fichero", diario, 112),
       "No se puede crear el fichero " + diario + ": no queda espacio en el disco"},
      {"carpeta de trabajo cambiada",
       Error(EG_CREATE, "PACK", "La carpeta de trabajo no es la que ha hecho el programa",
             empresa + ".trasvase-obra.12.abcdefgh", OS_SWAPPED),
       "No se puede escribir en la carpeta de la empresa " + empresa +
           ": otra cuenta ha cambiado la carpeta de trabajo del programa en " + empresa +
           " mientras se escribía, y no se ha tocado nada suyo"},
  };
  for (const auto& c : casos) EXPECT_EQ(TEXTOERROR(c.e), c.texto) << c.caso;
}

// One error feeds two readers: the return value is the sentence for the user, and the full detail
// goes to the callback.
TEST_F(TextoErrorTest, ElDetalleVaAlRegistroDeErrores) {
  std::vector<std::string> lineas;
  const Error e(EG_WRITE, "COMMIT", "No se puede crear el diario de cambios: No hay permiso para usar el fichero",
                empresa + "Diario.vrj", OS_ACCESSDENIED);
  EXPECT_EQ(INFORMAERROR(e, "nada"), TEXTOERROR(e)) << "no log installed: nothing, and no failure";
  // The callback is installed only after the first report, so that the report above really runs
  // without one.
  ponRegistroErrores([&](const std::string& l) { lineas.push_back(l); });
  EXPECT_EQ(INFORMAERROR(e, "la importación"), "No se puede escribir en la carpeta de la empresa " + empresa +
                                                     ": permiso denegado");
  // ASSERT guards the access to lineas[0] below. Exactly one line also shows that the report made
  // before the callback existed is not delivered late.
  ASSERT_EQ(lineas.size(), 1u);
  // The log keeps what the sentence drops: the original message, the operation, the file name, the
  // numeric code (OS_ACCESSDENIED appears as 5) and the context passed as second argument.
  EXPECT_THAT(lineas[0], AllOf(HasSubstr("No se puede crear el diario de cambios"), HasSubstr("(COMMIT)"),
                               HasSubstr("Diario.vrj"), HasSubstr("OS 5"), HasSubstr("la importación")));
}

}  // namespace
