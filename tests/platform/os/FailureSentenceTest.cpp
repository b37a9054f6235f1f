// What a user reads of an Error of the file layer, where no product
// folder gives names to folders (the table tool): the file as the error
// names it, or for the program's own work the folder the user knows, then
// the cause in words; never a code, never a work folder's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "support/TempDir.h"

namespace failuresentence {

// Each case gives an Error and the whole sentence a user must read for it. A path through a work
// folder loses that part and is told as trouble with the folder around it: f +
// "sub/trasvase-orden.9.abcdefgh" with code 112 becomes f + "sub/" and the words for a full disk.
// Other paths stay as given. A description that already names its file does not get the path a
// second time, and an Error without a code ends without a cause.
TEST(FailureSentence, TheFileOrTheFolderTheUserKnowsAndTheCauseInWords) {
  testsupport::TempDir dir;
  const std::string f = dir.path() + "/", tabla = dir.write("K.dbf", "x");
  // "sub" is made but "no" is not. That is why a missing no/NADA.dbf is blamed on its folder,
  // while a missing NADA.dbf directly in the temporary folder is told as a missing file.
  std::filesystem::create_directory(dir.file("sub"));
  const struct {
    // Printed only when a check fails, to tell which case it was.
    const char* caso;
    // The arguments are the kind of error, the operation, the description, the file and the
    // system's code; the last cases leave out the code, or the file too.
    Error e;
    std::string said;
  } cases[] = {
      {"a work folder that cannot be made",
       Error(EG_CREATE, "REINDEX", "No se puede crear la carpeta de trabajo", f + ".trasvase-obra.12.abcdefgh", 1117),
       "No se puede escribir en la carpeta " + f + ": el disco ha fallado"},
      {"a file in one",
       Error(EG_WRITE, "CREATE", "Error al escribir el fichero", f + ".trasvase-obra.12.abcdefgh/nuevo", 112),
       "No se puede escribir en la carpeta " + f + ": no queda espacio en el disco"},
      {"a unit's kept file",
       Error(EG_WRITE, "PACK", "No se puede guardar el fichero anterior",
             f + ".trasvase-obra.K.vrj.12.abcdefgh/K.dbf.12_3.vrk", 1117),
       "No se puede escribir en la carpeta " + f + ": el disco ha fallado"},
      {"a sort folder in the scratch folder",
       Error(EG_CREATE, "REINDEX", "No se puede crear la carpeta de trabajo", f + "sub/trasvase-orden.9.abcdefgh", 112),
       "No se puede escribir en la carpeta " + f + "sub/: no queda espacio en el disco"},
      {"a work folder that is not the one made",
       Error(EG_CREATE, "PACK", "La carpeta de trabajo no es la que ha hecho el programa",
             f + ".trasvase-obra.12.abcdefgh", OS_SWAPPED),
       "Otra cuenta ha cambiado la carpeta de trabajo del programa en " + f +
           " mientras se escribía, y no se ha tocado nada suyo"},
      {"a table that cannot be made", Error(EG_CREATE, "CREATE", "No se puede crear el fichero", tabla, 112),
       "No se puede crear el fichero " + tabla + ": no queda espacio en el disco"},
      {"one held", os::openError(tabla, OS_SHARING, "OPEN"), "El fichero " + tabla + " lo está usando otro programa"},
      {"one missing", os::openError(f + "NADA.dbf", OS_NOTFOUND, "OPEN"), "No existe el fichero " + f + "NADA.dbf"},
      {"its folder missing", os::openError(f + "no/NADA.dbf", OS_NOTFOUND, "OPEN"),
       "No se puede usar el fichero " + f + "no/NADA.dbf: no existe la carpeta " + f + "no/"},
      {"a description that names its file", Error(EG_WRITE, "X", "Error al escribir K.dbf", tabla, 1117),
       "Error al escribir K.dbf: el disco ha fallado"},
      {"no code", Error(EG_CORRUPTION, "OPEN", "Cabecera dañada", tabla), "Cabecera dañada: " + tabla},
      {"no file", Error(EG_ARG, "X", "Nada que hacer"), "Nada que hacer"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os::failureSentence(c.e), c.said) << c.caso;
    // Repeats the promise apart from the exact wording: if an expected sentence is ever edited to
    // include a dotted work folder's name, this check still fails.
    EXPECT_EQ(os::failureSentence(c.e).find(".trasvase-"), std::string::npos) << c.caso;
  }
}

// The test creates none of these paths, so the name alone decides. The path is cut before its
// outermost work folder, which is why the second example gives "/t/" and not the inner "sub/". The
// names in the loop each miss the pattern by one detail, such as a three-letter ending, a number
// with a leading zero or capitals in the ending, and must come back unchanged.
TEST(FailureSentence, AWorkFolderStandsForTheFolderItIsIn) {
  EXPECT_EQ(os::visiblePath("/a/b/.trasvase-obra.12.abcdefgh/x.pdf"), "/a/b/");
  EXPECT_EQ(os::visiblePath("/t/trasvase-informe.3.0a1b2c3d/sub/.trasvase-obra.4.abcdefgh/T_1.DBF"), "/t/");
  // Nothing is left in front of a relative work folder, so the working folder stands in for it,
  // with its closing slash.
  EXPECT_EQ(os::visiblePath(".trasvase-obra.12.abcdefgh/x"), os::withSlash(os::currentDir()));
  // Names of the user's like ours are the user's.
  for (const char* own : {"/a/.trasvase-obra/x", "/a/.trasvase-obra.12.abc/x", "/a/.trasvase-obra.012.abcdefgh/x",
                          "/a/trasvase.12.abcdefgh/x", "/a/.trasvase-obra.12.ABCDEFGH/x"})
    EXPECT_EQ(os::visiblePath(own), own);
}

}  // namespace failuresentence
