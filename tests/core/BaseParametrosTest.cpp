// The key/value store over the company's "Param" (slot 12) and the shared
// "Pargen" (slot 0), in a product folder made by code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/BaseParametros.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "support/producto/ProductoPrueba.h"
#include "support/ParametrosPrueba.h"

namespace {

using testsupport::RegistroParametro;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads in binary so that comparisons see the file's exact bytes. A file that cannot be opened
// gives an empty string, not an error.
std::string bytes(const std::string& ruta) {
  std::ifstream f(os::resolve(ruta), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// GoogleTest builds a new fixture for each test, so `producto` is made anew each time and a table
// written by one test is not carried into the next by this object.
class BaseParametrosTest : public ::testing::Test {
 protected:
  testsupport::ProductoPrueba producto;
  std::string param() const { return os::resolve(producto.enEmpresa("Param.dbf")); }
  std::string pargen() const { return os::resolve(producto.comun() + "Pargen.dbf"); }
  // Files of a folder whose name ends in ".tmp" or ".vrj", and work folders:
  // what a save may leave behind.
  static std::vector<std::string> restos(const std::string& carpeta) {
    std::vector<std::string> r;
    for (const os::DirEntry& e : os::listDir(carpeta))
      if (os::wildcardMatch("*.tmp", e.name) || os::wildcardMatch("*.vrj", e.name) ||
          os::wildcardMatch(".trasvase-obra.*", e.name))
        r.push_back(e.name);
    return r;
  }
};

TEST_F(BaseParametrosTest, ValuesAreStoredInPiecesOf64AndReadBackWhole) {
  struct Caso {
    long largo;
    std::vector<bool> mas;
  };
  // The flag is true on every piece but the last. 65 characters make 64 + 1, 150 make 64 + 64 +
  // 22, and 128 make exactly two full pieces with no empty third one after them.
  const Caso casos[] = {{1, {false}}, {64, {false}}, {65, {true, false}}, {128, {true, false}},
                        {150, {true, true, false}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.largo);
    // Blanks inside, one right at the end of the first piece, and letters of
    // Windows-1252: pieces count characters, not bytes.
    std::string valor;
    // The blank falls on the 64th character. With 65 characters it ends the first piece and must
    // survive the join; with 64 it ends the whole value, which is why the value read back is
    // compared with `RTrim(valor)`.
    for (long i = 0; i < c.largo; ++i) valor += i == 63 ? " " : (i % 7 == 3 ? "ñ" : "x");
    BASEPARAMETROS grabado(12, "_E");
    grabado.ESCRIBIRCOMANDO("LARGO", valor);
    // A second key right behind the long one shows where the run ends: a wrong flag on the last
    // piece of "LARGO" would swallow this record when reading.
    grabado.ESCRIBIRCOMANDO("DESPUES", "y");
    grabado.GRABARCOMANDOS();

    const auto registros = testsupport::leeRegistros(param());
    // The cases share one table, so this count also proves that a save drops the pieces of the
    // previous value: going from 64 to 65 characters must leave two records of "LARGO" plus
    // "DESPUES", not three and one.
    ASSERT_EQ(registros.size(), c.mas.size() + 1);
    for (std::size_t i = 0; i < c.mas.size(); ++i) {
      EXPECT_EQ(registros[i].etiqueta, "LARGO");
      EXPECT_EQ(registros[i].mas, c.mas[i]) << i;
    }
    EXPECT_EQ(registros.back(), (RegistroParametro{"DESPUES", "y", false}));

    BASEPARAMETROS leido(12, "_E");
    ASSERT_TRUE(leido.LEERCOMANDOS());
    EXPECT_EQ(leido.VALORCOMANDO("LARGO"), RTrim(valor)) << "only the trailing blanks of the whole value go";
    EXPECT_EQ(leido.VALORCOMANDO("DESPUES"), "y");
    EXPECT_EQ(leido.pares().size(), 2u);
  }
}

TEST_F(BaseParametrosTest, KeysAreUpperCaseAndFoundInAnyCaseButNotTrimmed) {
  BASEPARAMETROS p(12, "_E");
  p.ESCRIBIRCOMANDO("abc", "uno");
  p.ESCRIBIRCOMANDO("año", "dos");
  p.ESCRIBIRCOMANDOL("x", true);
  p.ESCRIBIRCOMANDOL("y", false);
  // An empty value gets no record in the table, so after reading it back the key gives "" just as
  // a key that was never written does.
  p.ESCRIBIRCOMANDO("vacía", "");
  p.GRABARCOMANDOS();
  EXPECT_THAT(testsupport::leeRegistros(param()),
              ElementsAre(RegistroParametro{"ABC", "uno", false}, RegistroParametro{"AÑO", "dos", false},
                          RegistroParametro{"X", "S", false}, RegistroParametro{"Y", "N", false}));

  BASEPARAMETROS q(12, "_E");
  q.LEERCOMANDOS();
  EXPECT_EQ(q.VALORCOMANDO("Abc"), "uno");
  EXPECT_EQ(q.VALORCOMANDO("AÑO"), "dos");
  EXPECT_EQ(q.VALORCOMANDO("año"), "dos");
  EXPECT_EQ(q.VALORCOMANDO("ABC "), "");
  EXPECT_EQ(q.VALORCOMANDO("X"), "S");
  EXPECT_EQ(q.VALORCOMANDO("VACÍA"), "");
}

TEST_F(BaseParametrosTest, ReadingJoinsRunsAndKeepsTheFirstPlaceAndLastValueOfAKey) {
  // Record 2 is flagged to continue, so record 3 is joined to it whatever its own label says. The
  // second "UNO" replaces the value "a" but keeps the first position, and its leading blanks are
  // part of the value.
  testsupport::escribeRegistros(param(), {{"uno", "a", false},
                                          {"DOS", "b  ", true},
                                          {"cualquiera", "c", false},
                                          {"UNO", "  d", false},
                                          {"TRES", "e", true}});
  BASEPARAMETROS p(12, "_E");
  ASSERT_TRUE(p.LEERCOMANDOS());
  using Par = std::pair<std::string, std::string>;
  // "b" fills one of the 64 characters of its piece, so 63 blanks stand before the "c" of the next
  // one. Trimming each piece before joining would lose them.
  const std::string dos = "b" + std::string(63, ' ') + "c";  // the piece is full width
  // A run still open at the end of the table gives what was joined so far.
  EXPECT_THAT(p.pares(), ElementsAre(Par{"UNO", "  d"}, Par{"DOS", dos}, Par{"TRES", "e"}));
  EXPECT_FALSE(GSERVIDORES->SIABIERTO(12)) << "the registry's table is closed after a read";
}

TEST_F(BaseParametrosTest, SavingKeepsUnknownKeysAndAppendsNewOnesAtTheEnd) {
  testsupport::escribeRegistros(param(), {{"OTRO", "de otro programa", false}, {"VIEJA", "v", false}});
  BASEPARAMETROS p(12, "_E");
  p.LEERCOMANDOS();
  p.ESCRIBIRCOMANDO("NUEVA", "n");
  // Writing an empty value is how a key is removed: "VIEJA" disappears at the save, while "OTRO",
  // which is not touched here, keeps its record and its place.
  p.ESCRIBIRCOMANDO("VIEJA", "");
  p.GRABARCOMANDOS();
  EXPECT_THAT(testsupport::leeRegistros(param()),
              ElementsAre(RegistroParametro{"OTRO", "de otro programa", false}, RegistroParametro{"NUEVA", "n", false}));
  EXPECT_FALSE(GSERVIDORES->SIABIERTO(12)) << "the registry's table is closed after a save";
}

TEST_F(BaseParametrosTest, SavingWorksInACompanyOpenedReadOnly) {
  GSERVIDORES->SOLOLECTURA(true);
  // Asks the registry for the slot after switching to read-only, so the save starts from a table
  // already handed out in that mode and not from an untouched slot.
  GSERVIDORES->N(12);
  BASEPARAMETROS p(12, "_E");
  p.ESCRIBIRCOMANDO("K", "v");
  p.GRABARCOMANDOS();
  EXPECT_THAT(testsupport::leeRegistros(param()), ElementsAre(RegistroParametro{"K", "v", false}));
}

TEST_F(BaseParametrosTest, SavingKeepsTheStructureAndTheCodePageMarkByteForByte) {
  // 0x57 is the other Windows-1252 mark; the new table must carry it too.
  {
    // Opening for both input and output keeps the existing contents; output alone would truncate
    // the table. The inner block closes the stream, so the byte is in the file before `bytes`
    // reads it.
    std::fstream f(param(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(29);
    f.put(static_cast<char>(0x57));
  }
  const std::string antes = bytes(param());
  BASEPARAMETROS p(12, "_E");
  p.ESCRIBIRCOMANDO("K", "v");
  p.GRABARCOMANDOS();
  const std::string despues = bytes(param());
  ASSERT_GE(despues.size(), antes.size());
  EXPECT_EQ(static_cast<unsigned char>(despues[29]), 0x57);
  // Header and field descriptors are the same but for the date and the count.
  const std::size_t cabecera =
      static_cast<unsigned char>(antes[8]) + 256u * static_cast<unsigned char>(antes[9]);
  ASSERT_GE(antes.size(), cabecera);
  // In a DBF header bytes 1 to 3 are the date, 4 to 7 the record count and 8 to 9 the header
  // length, low byte first: 0x61 and 0x01 give 97 + 256 = 353. Comparing from byte 8 to that
  // length leaves out just what a save may change.
  EXPECT_EQ(despues.substr(8, cabecera - 8), antes.substr(8, cabecera - 8));
  EXPECT_THAT(restos(producto.empresa()), IsEmpty());
}

// The table is replaced by a new one: it keeps the permissions of the old,
// and as root its owner and group (an administrator's save left the owner
// a table he could no longer write).
TEST_F(BaseParametrosTest, SavingKeepsTheTablesPermissionsAndOwner) {
  // Changing a file's owner normally needs root, so other users run the test with the ids the
  // table already has. As root, ids other than the saver's own are set, so a new table left with
  // the saver's ids would show.
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(param().c_str(), 0640), 0);
  if (root) {
    ASSERT_EQ(::chown(param().c_str(), 65534, 4242), 0);
  }
  struct stat antes {};
  ASSERT_EQ(::stat(param().c_str(), &antes), 0);
  BASEPARAMETROS p(12, "_E");
  p.ESCRIBIRCOMANDO("K", "v");
  p.GRABARCOMANDOS();
  struct stat despues {};
  ASSERT_EQ(::stat(param().c_str(), &despues), 0);
  // A different inode proves that a new file took the old one's place. Without this check a save
  // that wrote into the old file would pass the permission and owner checks without having copied
  // anything.
  EXPECT_NE(despues.st_ino, antes.st_ino) << "not replaced";
  EXPECT_EQ(despues.st_mode & 07777, 0640u);
  EXPECT_EQ(despues.st_uid, antes.st_uid);
  EXPECT_EQ(despues.st_gid, antes.st_gid);
}

TEST_F(BaseParametrosTest, Labels) {
  BASEPARAMETROS p(12, "_E");
  EXPECT_THAT(p.ETIQUETAS(), IsEmpty());
  // There is one entry for each label number from 1 to 99, empty when unset, so "_E03" is found at
  // index 2.
  EXPECT_EQ(p.TODASETIQUETAS(), std::vector<std::string>(99));

  p.ESCRIBIRCOMANDO("_E03", "Banco·Caja");
  p.ESCRIBIRCOMANDO("_E05", "sin separador");
  // With a separator the caption is the part before it and the content the part after. Without one
  // the caption is made from the number, written "Etiqueta 5" here but "Etiqueta 05" by
  // `LEERCLAVEETIQUETA`; the two forms are not interchangeable.
  EXPECT_THAT(p.ETIQUETAS(), ElementsAre(EtiquetaParametro{"Banco", "_E03"}, EtiquetaParametro{"Etiqueta 5", "_E05"}));
  EXPECT_EQ(p.TODASETIQUETAS()[2], "Banco·Caja");
  EXPECT_EQ(p.LEERETIQUETA("_E03"), "Caja");
  EXPECT_EQ(p.LEERCLAVEETIQUETA("_E03"), "Banco");
  EXPECT_EQ(p.LEERETIQUETA("_E05"), "sin separador");
  EXPECT_EQ(p.LEERCLAVEETIQUETA("_E05"), "Etiqueta 05");

  // A known value is placed in the global first, so a failed search that cleared or overwrote it
  // would be noticed.
  GRESULTADO = Array{Value(0)};
  EXPECT_FALSE(p.BUSCARCLAVEETIQUETA("Banco")) << "the caller passes the caption in upper case";
  ASSERT_EQ(GRESULTADO.size(), 1u);
  EXPECT_EQ(GRESULTADO.at(1).asNumber(), 0) << "left alone when nothing matches";
  EXPECT_TRUE(p.BUSCARCLAVEETIQUETA("BANCO"));
  ASSERT_EQ(GRESULTADO.size(), 1u);
  EXPECT_EQ(GRESULTADO.at(1).asText(), "Caja");

  // The separator is the single byte 0xB7 in the file.
  p.GRABARCOMANDOS();
  // The literal is split on purpose: a hexadecimal escape takes every hex digit that follows, so
  // the "Ca" of "Caja" would otherwise become part of it.
  const std::string enDisco = bytes(param());
  EXPECT_NE(enDisco.find("Banco\xB7" "Caja"), std::string::npos);
}

class PargenTest : public BaseParametrosTest {
 protected:
  // "Pargen" as an older program left it: another first field.
  void formatoAntiguo() {
    // The table made by the fixture has to go first, so that the one created here brings its own
    // field list. It is closed at the end because the tests open the same file again through
    // `BASEPARAMETROS`.
    os::removeFile(pargen());
    DbfTable::create(producto.comun() + "Pargen.dbf", {{"CLAVE", 'C', 10, 0}, {"VALOR", 'C', 40, 0}},
                     CodePage::Windows1252);
    DbfTable t(pargen(), TableOptions{ShareMode::Exclusive, false});
    t.APPEND();
    t.FIELDPUT("CLAVE", Value("PASS"));
    t.FIELDPUT("VALOR", Value("12345"));
    t.COMMIT();
    t.CLOSE();
  }
};

TEST_F(PargenTest, TheSharedTableIsReadAndSavedThroughItsOwnObject) {
  BASEPARAMETROS p(0, "_G");
  p.ESCRIBIRCOMANDO("SIGLO", "S");
  p.GRABARCOMANDOS();
  EXPECT_THAT(testsupport::leeRegistros(pargen()), ElementsAre(RegistroParametro{"SIGLO", "S", false}));
  BASEPARAMETROS q(0, "_G");
  EXPECT_TRUE(q.LEERCOMANDOS());
  EXPECT_EQ(q.VALORCOMANDO("siglo"), "S");
  EXPECT_FALSE(os::exists(producto.comun() + "actualiza.dat"));
}

TEST_F(PargenTest, AnOlderLayoutLeavesTheMarkerAndIsNeverOverwritten) {
  formatoAntiguo();
  const std::string antes = bytes(pargen());
  BASEPARAMETROS p(0, "_G");
  // A layout that does not match is reported by the return value, with no pairs loaded and the
  // marker file written beside the table. The later save does not throw either: it leaves the
  // table as it was, so the value set is not stored.
  EXPECT_FALSE(p.LEERCOMANDOS());
  EXPECT_THAT(p.pares(), IsEmpty());
  EXPECT_EQ(bytes(producto.comun() + "actualiza.dat"), "XX");
  p.ESCRIBIRCOMANDO("SIGLO", "S");
  p.GRABARCOMANDOS();
  EXPECT_EQ(bytes(pargen()), antes);
}

TEST_F(BaseParametrosTest, ASaveThatFailsOrIsKilledBeforeItsRenameLeavesTheOldTableWhole) {
  BASEPARAMETROS p(12, "_E");
  p.ESCRIBIRCOMANDO("PASS", "secreta");
  p.ESCRIBIRCOMANDO("OTRA", std::string(100, 'z'));
  p.GRABARCOMANDOS();
  const std::string antes = bytes(param());
  p.ESCRIBIRCOMANDO("OTRA", "cambiada");

  // The rename hook and faults of the file system on the scratch file.
  ponAntesDeSustituirParametros([](const std::string&) { throw Error(EG_WRITE, "PRUEBA", "corte antes del cambio"); });
  EXPECT_THROW(p.GRABARCOMANDOS(), Error);
  // The hook outlives the call that set it, so it must be taken off here; otherwise the saves
  // below would stop at it instead of at the injected faults.
  ponAntesDeSustituirParametros(nullptr);
  EXPECT_EQ(bytes(param()), antes);
  EXPECT_THAT(restos(producto.empresa()), IsEmpty());

  for (auto op : {os::FaultyFileSystem::Op::Write, os::FaultyFileSystem::Op::Sync}) {
    os::FaultyFileSystem fs;
    os::UseFileSystem uso(fs);
    // A full disk is simulated on the scratch file, first while writing and then while syncing.
    // Each pass has its own file system object, so one fault does not reach the next pass.
    fs.fail(op, 1, ENOSPC, ".tmp");
    EXPECT_THROW(p.GRABARCOMANDOS(), Error);
    EXPECT_EQ(bytes(param()), antes);
    EXPECT_THAT(restos(producto.empresa()), IsEmpty());
  }

  // `p` still holds "cambiada" in memory after the failed saves, so the check needs a new object
  // that reads what is on disk.
  BASEPARAMETROS q(12, "_E");
  q.LEERCOMANDOS();
  EXPECT_EQ(q.VALORCOMANDO("PASS"), "secreta");
  EXPECT_EQ(q.VALORCOMANDO("OTRA"), std::string(100, 'z'));

  // A save of the shared "Pargen" killed before its rename leaves its work
  // folder; the next save removes it and nothing else: the user's files
  // named like the table's, whatever number they carry, stay byte for byte.
  BASEPARAMETROS g(0, "_G");
  g.ESCRIBIRCOMANDO("SIGLO", "S");
  g.GRABARCOMANDOS();
  // The child sets the hook and the value in its own copy of the memory, so the parent has no hook
  // and still holds "S". SIGKILL lets no destructor run, which leaves the work folder behind; if
  // the hook were not reached, the child would exit normally and the signal check would fail.
  const pid_t hijo = ::fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    ponAntesDeSustituirParametros([](const std::string&) { ::raise(SIGKILL); });
    g.ESCRIBIRCOMANDO("SIGLO", "N");
    g.GRABARCOMANDOS();
    ::_exit(0);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFSIGNALED(estado));
  const std::string comun = os::parentDir(pargen());
  // The child's process id is part of the work folder's name, so this pattern finds just what the
  // killed save left.
  const std::vector<os::DirEntry> dejadas = os::listDir(comun, ".trasvase-obra." + std::to_string(hijo) + ".*");
  ASSERT_EQ(dejadas.size(), 1u);
  ASSERT_TRUE(dejadas[0].isDirectory);
  std::map<std::string, std::string> delUsuario;
  for (const char* nombre : {"Pargen.dbf.20241216.bak", "Pargen.dbf.4194305.tmp", "Pargen.dbf.99999.copia",
                             "Pargen.dbf.123.tmp", "PARGEN.DBF.77777.TMP", "Pargen.dbf.1.tmp"}) {
    delUsuario[nombre] = std::string("copia de ") + nombre;
    std::ofstream(os::join(comun, nombre), std::ios::binary) << delUsuario[nombre];
  }
  g.ESCRIBIRCOMANDO("SIGLO", "N");
  g.GRABARCOMANDOS();
  EXPECT_FALSE(os::exists(os::join(comun, dejadas[0].name)));
  for (const auto& [nombre, contenido] : delUsuario) EXPECT_EQ(bytes(os::join(comun, nombre)), contenido) << nombre;
  // Some of the user's files match the patterns of `restos` too, so leftovers are judged by name:
  // anything not in the map was left by the save.
  for (const std::string& r : restos(comun)) EXPECT_EQ(delUsuario.count(r), 1u) << r << ", left by the save";
  BASEPARAMETROS leido(0, "_G");
  leido.LEERCOMANDOS();
  EXPECT_EQ(leido.VALORCOMANDO("SIGLO"), "N");
}

TEST_F(BaseParametrosTest, APowerCutAtAnyChangeOfASaveLeavesTheOldOrTheNewParametersWhole) {
  BASEPARAMETROS p(12, "_E");
  p.ESCRIBIRCOMANDO("PASS", "secreta");
  p.ESCRIBIRCOMANDO("OTRA", std::string(100, 'v'));
  p.GRABARCOMANDOS();
  const auto viejos = testsupport::leeRegistros(param());
  // The new value needs three pieces (64 + 64 + 2) where the old one had two, and a key is added,
  // so a mixture of both states cannot equal the old records.
  p.ESCRIBIRCOMANDO("OTRA", std::string(130, 'n'));
  p.ESCRIBIRCOMANDO("NUEVA", "n");

  bool terminada = false, nuevos = false;
  int cortes = 0;
  // Each round repeats the same save, since `p` keeps its pending values, and cuts it one change
  // later. The limit of 200 stops the loop if the save never gets through.
  for (int corte = 1; corte < 200 && !terminada; ++corte) {
    ++cortes;
    SCOPED_TRACE(corte);
    {
      os::FaultyFileSystem fs(static_cast<std::uint64_t>(corte));
      os::UseFileSystem uso(fs);
      fs.crashAt(corte);
      try {
        p.GRABARCOMANDOS();
      } catch (const Error&) {
      }
      // If the cut was never reached, the save ran to its end, and then finding the old records
      // would be an error.
      terminada = !fs.crashed();
    }
    // The interrupted save may leave tables open in the registry. Closing them makes the next
    // round and the reads below start from the files.
    GSERVIDORES->CERRAR();
    const auto ahora = testsupport::leeRegistros(param());
    if (ahora == viejos) {
      EXPECT_FALSE(terminada);
      continue;
    }
    // Anything other than the old records must be the complete new set. This can already happen
    // with a cut that falls after the replacement, so the loop ends here even when `terminada` is
    // false.
    BASEPARAMETROS leido(12, "_E");
    ASSERT_TRUE(leido.LEERCOMANDOS());
    EXPECT_EQ(leido.VALORCOMANDO("PASS"), "secreta");
    EXPECT_EQ(leido.VALORCOMANDO("OTRA"), std::string(130, 'n'));
    EXPECT_EQ(leido.VALORCOMANDO("NUEVA"), "n");
    nuevos = true;
    break;
  }
  EXPECT_TRUE(nuevos) << "the save went through once the cuts were past it";
  EXPECT_GT(cortes, 3) << "the cuts fell inside the save";
  EXPECT_THAT(restos(producto.empresa()), IsEmpty());
}

}  // namespace
