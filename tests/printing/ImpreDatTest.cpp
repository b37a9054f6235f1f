/*
 * Checks the print settings file impre.dat: its exact bytes, how damaged content is read, and what
 * a failed or interrupted save leaves behind. A ConfiguracionImpresion of five positions and four
 * fonts goes through textoImpreDat and GRABAIMPREDAT to disk, and comes back through LEEIMPREDAT,
 * which gives an unreadable item the default of its own slot. The path comes from GDIRCOMUN, which
 * the fixture points at a temporary folder before each test. Further tests load and save through
 * AjustesImpresion and compare the rows shown in the lists.
 */
#include "printing/ImpreDat.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <functional>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "support/KilledAt.h"
#include "support/TempDir.h"

// Readable failures.
void PrintTo(const POSICIONIMPRESION& p, std::ostream* os) {
  *os << "{" << p.horizontal << "," << p.vertical << "," << p.fila << "," << p.margen << "}";
}
// gtest finds PrintTo through the namespace of its argument, so these overloads stay outside the
// anonymous namespace. A named font prints its face and points, a stock font its number.
void PrintTo(const FUENTEIMPRESION& f, std::ostream* os) {
  if (f.nombrada) {
    *os << "{\"" << f.cara << "\"," << f.puntos;
  } else {
    *os << "{" << f.stock;
  }
  *os << "," << f.negrita << f.cursiva << f.subrayado << "}";
}
void PrintTo(const ConfiguracionImpresion& c, std::ostream* os) {
  for (const auto& p : c.posiciones) PrintTo(p, os);
  *os << " ";
  for (const auto& f : c.fuentes) PrintTo(f, os);
}

namespace {

// The file the defaults give, "·" being the byte 0xB7.
const std::string kDefecto =
    "CP  2  0\xB7" "CP  5  0\xB7" "IP  3  0\xB7" "DP  3  0\xB7" "CP  7  0\r\n"
    " 5NNN\xB7" " 7SNN\xB7" " 3NNN\xB7" " 3SNN";

// Gives each test its own common folder. GDIRCOMUN is a global, so TearDown resets the globals to
// keep one test's folder from reaching the next.
class ImpreDatTest : public ::testing::Test {
 protected:
  void SetUp() override { GDIRCOMUN = os::withSlash(comun.path()); }
  void TearDown() override { resetCoreGlobals(); }

  // Listing the folder shows both a scratch file left behind and the letter case of the name on
  // disk.
  std::vector<std::string> ficheros() const {
    std::vector<std::string> nombres;
    for (const auto& e : os::listDir(comun.path())) nombres.push_back(e.name);
    return nombres;
  }

  testsupport::TempDir comun;
};

// Differs from the defaults in the first and last positions and in two fonts, one named and one
// stock. The margin of 999 fills its three-character field, so no blank separates it from the row.
ConfiguracionImpresion otraConfiguracion() {
  ConfiguracionImpresion c;
  c.posiciones[0] = {'I', 'F', 12, 30};
  c.posiciones[4] = {'D', 'P', 9, 999};
  c.fuentes[1] = FUENTEIMPRESION::deCara("Arial", 10, true);
  c.fuentes[2] = FUENTEIMPRESION::deStock(15, false, true, true);
  return c;
}

TEST_F(ImpreDatTest, LosValoresPorDefectoSonExactamente69Bytes) {
  // Five positions of 8 bytes with 4 separators make 44, the line break adds 2, and four stock
  // fonts of 5 bytes with 3 separators add 23: 69.
  ASSERT_EQ(kDefecto.size(), 69u);
  EXPECT_EQ(textoImpreDat({}), kDefecto);
  // GRABAIMPREDAT returns the error, so a false result means the file was saved.
  ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), {}));
  EXPECT_EQ(comun.read("impre.dat"), kDefecto);
  EXPECT_EQ(ficheros(), std::vector<std::string>{"impre.dat"});  // no scratch file left
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), ConfiguracionImpresion{});
}

TEST_F(ImpreDatTest, SinFicheroOVacioTodoPorDefecto) {
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), ConfiguracionImpresion{});
  // A file holding nothing but blanks and line breaks must read like a missing one.
  for (const std::string bytes : {"", "   ", "\r\n", " \r\n \t"}) {
    comun.write("impre.dat", bytes);
    EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), ConfiguracionImpresion{}) << bytes;
  }
}

TEST_F(ImpreDatTest, ArialDiezNegritaIdaYVuelta) {
  const auto c = otraConfiguracion();
  ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), c));
  // A position is its horizontal and vertical codes, then row and margin in three characters each:
  // row 9 with margin 999 gives "DP  9999". A named font starts with C, then three characters of
  // size, the S or N flags for bold, italic and underline, and the face. A stock font has a
  // two-character number and the same flags. The literals are split after \xB7 because a following
  // C or D would be taken as part of the hex escape.
  EXPECT_EQ(comun.read("impre.dat"),
            "IF 12 30\xB7" "CP  5  0\xB7" "IP  3  0\xB7" "DP  3  0\xB7" "DP  9999\r\n"
            " 5NNN\xB7" "C 10SNNArial\xB7" "15NSS\xB7" " 3SNN");
  const auto leida = LEEIMPREDAT(rutaImpreDat());
  EXPECT_EQ(leida, c);
  EXPECT_EQ(leida.fuentes[1], FUENTEIMPRESION::deCara("Arial", 10, true, false, false));
}

TEST_F(ImpreDatTest, CaraConAcentosEnWindows1252) {
  ConfiguracionImpresion c;
  c.fuentes[0] = FUENTEIMPRESION::deCara("Tipografía Ñ", 12);
  ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), c));
  // The face is UTF-8 in memory and one byte per letter in the file: í is ED and Ñ is D1.
  EXPECT_NE(comun.read("impre.dat").find("C 12NNNTipograf\xED" "a \xD1\xB7"), std::string::npos);
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), c);
}

TEST_F(ImpreDatTest, SoloSaltosDeLineaEsUnaLinea) {
  // Without a CR LF pair the file is a single line, so the fonts are not found. The fifth position
  // still reads, because its first 8 characters are complete and the rest is ignored.
  comun.write("impre.dat", "DF 10  4\xB7" "IP  1  0\xB7" "CP  3  0\xB7" "IP  4  0\xB7" "CP  8  2\n"
                           "C 12SSSArial\xB7" " 1NNN\xB7" " 2NNN\xB7" " 4NNN");
  const auto c = LEEIMPREDAT(rutaImpreDat());
  const PosicionesImpresion esperadas{{{'D', 'F', 10, 4}, {'I', 'P', 1, 0}, {'C', 'P', 3, 0}, {'I', 'P', 4, 0},
                                       {'C', 'P', 8, 2}}};
  EXPECT_EQ(c.posiciones, esperadas);  // the fifth item carries the rest of the file
  EXPECT_EQ(c.fuentes, AFONTSDEFECTO());
}

TEST_F(ImpreDatTest, FaltanElementos) {
  struct Caso {
    std::string bytes;
    std::size_t posicionesLeidas, fuentesLeidas;
  };
  // The two counts say how many leading slots come from the file; later slots keep their defaults.
  // An empty first line leaves the positions at default without moving the fonts, and in the last
  // case a sixth position, a fifth font and a third line are ignored.
  const Caso casos[] = {
      {"DF  1  1\xB7" "DF  1  1", 2, 0},
      {"DF  1  1\xB7" "DF  1  1\r\n", 2, 0},
      {"DF  1  1\xB7" "DF  1  1\r\n 1SSS", 2, 1},
      {"DF  1  1\xB7" "DF  1  1\xB7" "DF  1  1\xB7" "DF  1  1\xB7" "DF  1  1\r\n 1SSS\xB7" " 1SSS\xB7" " 1SSS", 5, 3},
      {"\r\n 1SSS\xB7" " 1SSS\xB7" " 1SSS\xB7" " 1SSS", 0, 4},
      {"DF  1  1\xB7" "DF  1  1\xB7" "DF  1  1\xB7" "DF  1  1\xB7" "DF  1  1\xB7" "DF  1  1\r\n"
       " 1SSS\xB7" " 1SSS\xB7" " 1SSS\xB7" " 1SSS\xB7" " 1SSS\r\nmore",
       5, 4},
  };
  // Differs from each default position, so a slot read from the file cannot be mistaken for one
  // left at its default.
  const POSICIONIMPRESION leida{'D', 'F', 1, 1};
  const auto fuenteLeida = FUENTEIMPRESION::deStock(1, true, true, true);
  for (const auto& caso : casos) {
    comun.write("impre.dat", caso.bytes);
    const auto c = LEEIMPREDAT(rutaImpreDat());
    for (std::size_t i = 0; i < kNumPosiciones; ++i) {
      EXPECT_EQ(c.posiciones[i], i < caso.posicionesLeidas ? leida : APOSICIONESDEFECTO()[i]) << caso.bytes << i;
    }
    for (std::size_t i = 0; i < kNumFuentes; ++i) {
      EXPECT_EQ(c.fuentes[i], i < caso.fuentesLeidas ? fuenteLeida : AFONTSDEFECTO()[i]) << caso.bytes << i;
    }
  }
}

// An item read whole keeps what it says, whatever follows it; one that
// cannot be read as the file writes it is its slot's default, not a guess
// at part of it (a row 0 puts the title off the page).
TEST_F(ImpreDatTest, ElementosExtranos) {
  const POSICIONIMPRESION defecto = APOSICIONESDEFECTO()[0];
  struct Posicion {
    std::string item;
    POSICIONIMPRESION p;
  };
  // Numbers must fill their field from the right, with blanks or zeros in front: "012" is 12, but
  // "12 ", "-12", "1. " and three blanks are refused. One bad field discards the whole item, even
  // if the other reads well. The item with zero bytes is given its length because a plain literal
  // would end at the first of them.
  const Posicion posiciones[] = {
      {"", defecto},
      {"X", defecto},
      {"DF  0  0", {'D', 'F', 0, 0}},        // a row 0 typed is kept
      {"IP999999", {'I', 'P', 999, 999}},
      {"CP012  3", {'C', 'P', 12, 3}},
      {"DP  9  4\u00C2", {'D', 'P', 9, 4}},  // what follows is not looked at
      {"cf  2  3", defecto},                // codes are upper case
      {"XP  2  3", defecto},
      {"CX  2  3", defecto},
      {"CFabc  3", defecto},                // a number field holding letters
      {"DP12 7 9", defecto},                // digits, then blanks: not as written
      {"DP-12-34", defecto},
      {"DP 1.  3", defecto},
      {"DP      ", defecto},
      {"IP  5", defecto},                   // cut
      {std::string("IP\0\0\0  0", 8), defecto},
  };
  for (const auto& c : posiciones) EXPECT_EQ(LEEPOSICION({c.item}, 1), c.p) << c.item;
  // Slots count from 1 and the default arrays from 0, so slot 2 reads the second item and falls
  // back to default [1].
  EXPECT_EQ(LEEPOSICION({"IP  5", "x"}, 2), APOSICIONESDEFECTO()[1]);

  struct Fuente {
    std::string item;
    FUENTEIMPRESION f;
  };
  // Characters after the flags are the face in a named font and are ignored in a stock one. A face
  // of blanks counts as missing, while blanks after a real face are kept. Size 0 is accepted for a
  // named font; a stock number must lie between 0 and 15.
  const Fuente fuentes[] = {
      {"C 10SNNArial", FUENTEIMPRESION::deCara("Arial", 10, true)},
      {"C  8NNNCourier New ", FUENTEIMPRESION::deCara("Courier New ", 8)},  // face kept as stored
      {"C  0NNNArial", FUENTEIMPRESION::deCara("Arial", 0)},
      {"C", AFONTSDEFECTO()[0]},
      {"C 10SNN", AFONTSDEFECTO()[0]},    // a named font without a face
      {"C 10SNN  ", AFONTSDEFECTO()[0]},
      {"C  8sssCourier", AFONTSDEFECTO()[0]},
      {"C1x SNNArial", AFONTSDEFECTO()[0]},
      {"Cxx", AFONTSDEFECTO()[0]},
      {" 0SNS", FUENTEIMPRESION::deStock(0, true, false, true)},
      {"15NNS", FUENTEIMPRESION::deStock(15, false, false, true)},
      {" 3SNNxyz", FUENTEIMPRESION::deStock(3, true)},
      {"12", AFONTSDEFECTO()[0]},         // cut
      {"xxSSS", AFONTSDEFECTO()[0]},
      {" 4SXN", AFONTSDEFECTO()[0]},
      {"99SSS", AFONTSDEFECTO()[0]},      // no stock font 99
      {"16NNN", AFONTSDEFECTO()[0]},
      {"-1NNN", AFONTSDEFECTO()[0]},
  };
  for (const auto& c : fuentes) EXPECT_EQ(LEETIPOLETRA({c.item}, 1), c.f) << c.item;
  EXPECT_EQ(LEETIPOLETRA({" 1NNN", "xxSSS"}, 2), AFONTSDEFECTO()[1]);
}

// Files nobody wrote as settings (random bytes, zeros, a word) read as no
// file at all; in one partly damaged, what can be read is kept and the
// rest takes its slot's default.
TEST_F(ImpreDatTest, UnFicheroIlegibleSeLeeComoSiFaltara) {
  // mt19937 gives the same sequence for a seed on every standard library, and taking the low byte
  // directly avoids the distributions, whose results may differ. The bytes are therefore the same
  // in each run.
  auto azar = [](std::size_t n, unsigned semilla) {
    std::mt19937 g(semilla);
    std::string b;
    for (std::size_t i = 0; i < n; ++i) b += static_cast<char>(g() & 0xFF);
    return b;
  };
  struct Caso {
    const char* nombre;
    std::string bytes;
  };
  const Caso casos[] = {
      {"69 bytes al azar", azar(69, 69)},
      {"4 KB al azar", azar(4096, 4096)},
      {"69 ceros", std::string(69, '\0')},
      {"unas letras", "hola"},
      {"una frase", "Esto no es\r\nun fichero de ajustes"},
      {"cifras", "123456789"},
      {"los separadores solos", "\xB7\xB7\xB7\xB7\r\n\xB7\xB7\xB7"},
      {"en minúsculas", "cp  2  0\xB7" "cp  5  0\xB7" "ip  3  0\xB7" "dp  3  0\xB7" "cp  7  0\r\n"
                        " 5nnn\xB7" " 7snn\xB7" " 3nnn\xB7" " 3snn"},
  };
  for (const Caso& c : casos) {
    comun.write("impre.dat", c.bytes);
    EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), ConfiguracionImpresion{}) << c.nombre;
  }

  // Readable and damaged items alternate: the third position has letters in its row, the fifth is
  // zero bytes and the third font starts with x. The second and fourth positions already hold
  // their defaults, so the expected result differs from the default configuration in one position
  // and two fonts.
  comun.write("impre.dat", "IF 12 30\xB7" "CP  5  0\xB7" "IPab   0\xB7" "DP  3  0\xB7" + std::string(8, '\0') +
                           "\r\n 5NNN\xB7" "C 10SNNArial\xB7" "x3NNN\xB7" "15SSS");
  ConfiguracionImpresion esperada;
  esperada.posiciones[0] = {'I', 'F', 12, 30};
  esperada.fuentes[1] = FUENTEIMPRESION::deCara("Arial", 10, true);
  esperada.fuentes[3] = FUENTEIMPRESION::deStock(15, true, true, true);
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), esperada);
}

TEST_F(ImpreDatTest, StockFueraDeRangoEsLaFuentePorDefectoDeSuHueco) {
  // The first 46 bytes of the default text are the positions with their line break, so just the
  // fonts are replaced.
  comun.write("impre.dat", kDefecto.substr(0, 46) + " 1SSS\xB7" "99SSS\xB7" "16NNN\xB7" "15SSS");
  const auto c = LEEIMPREDAT(rutaImpreDat());
  EXPECT_EQ(c.fuentes[0], FUENTEIMPRESION::deStock(1, true, true, true));
  EXPECT_EQ(c.fuentes[1], AFONTSDEFECTO()[1]);
  EXPECT_EQ(c.fuentes[2], AFONTSDEFECTO()[2]);
  EXPECT_EQ(c.fuentes[3], FUENTEIMPRESION::deStock(15, true, true, true));

  // One in memory is written as its slot's default too, never as three characters.
  ConfiguracionImpresion m;
  // Written as it is, 123 would overrun the two-character number and shift the flags. The flags
  // are dropped with it: slot 2 is written " 7SNN", not with the three S set here.
  m.fuentes[1] = FUENTEIMPRESION::deStock(123, true, true, true);
  m.fuentes[3] = FUENTEIMPRESION::deStock(-1);
  EXPECT_EQ(textoImpreDat(m), kDefecto);
}

TEST_F(ImpreDatTest, ValoresDeMasDeTresCifrasNoDesplazanLosDemas) {
  ConfiguracionImpresion c;
  // Values are held between 0 and 999 when written, so 12345 becomes 999 and -4 becomes 0. The
  // fields keep their width, and the items after them still read correctly.
  c.posiciones[0] = {'C', 'P', 1000, 12345};
  c.posiciones[2] = {'I', 'P', -4, -1};
  c.fuentes[0] = FUENTEIMPRESION::deCara("Arial", 1000);
  const std::string bytes = textoImpreDat(c);
  EXPECT_EQ(bytes, "CP999999\xB7" "CP  5  0\xB7" "IP  0  0\xB7" "DP  3  0\xB7" "CP  7  0\r\n"
                   "C999NNNArial\xB7" " 7SNN\xB7" " 3NNN\xB7" " 3SNN");
  const auto leida = leeTextoImpreDat(bytes);
  EXPECT_EQ(leida.posiciones[0], (POSICIONIMPRESION{'C', 'P', 999, 999}));
  EXPECT_EQ(leida.posiciones[1], APOSICIONESDEFECTO()[1]);
  EXPECT_EQ(leida.posiciones[2], (POSICIONIMPRESION{'I', 'P', 0, 0}));
  EXPECT_EQ(leida.fuentes[0], FUENTEIMPRESION::deCara("Arial", 999));
  EXPECT_EQ(leida.fuentes[1], AFONTSDEFECTO()[1]);
}

TEST_F(ImpreDatTest, UnaCaraNoPuedeRomperLasLineas) {
  ConfiguracionImpresion c;
  // The face contains the item separator and a line break, either of which would split the file in
  // the wrong place. Each is written as one blank, CR LF counting as one, so the face reads back
  // as "A B C" and the next font stays in its slot.
  c.fuentes[0] = FUENTEIMPRESION::deCara("A\u00B7B\r\nC", 9);
  const auto leida = leeTextoImpreDat(textoImpreDat(c));
  EXPECT_EQ(leida.fuentes[0], FUENTEIMPRESION::deCara("A B C", 9));
  EXPECT_EQ(leida.fuentes[1], AFONTSDEFECTO()[1]);
}

TEST_F(ImpreDatTest, UnFicheroDanadoNuncaRompe) {
  std::string todos;
  // The 256 byte values include the separator, so the content is cut into odd items as well as
  // being unreadable.
  for (int b = 0; b < 256; ++b) todos += static_cast<char>(b);
  comun.write("impre.dat", todos + "\r\n" + todos + "\xB7" + todos);
  const auto c = LEEIMPREDAT(rutaImpreDat());
  ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), c));
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), c);  // whatever was read writes and reads back the same
  // Every single-byte change of a good file.
  const std::string base = textoImpreDat(otraConfiguracion());
  // The text has 46 + 30 = 76 bytes, and eight substitutes each make 608 variants. The result need
  // not equal the original settings; it must be stable, so that writing what was read and reading
  // it again changes nothing.
  for (std::size_t i = 0; i < base.size(); ++i) {
    for (const char s : {'\0', '\r', '\n', '\xB7', '\xFF', '-', '9', 'C'}) {
      std::string bytes = base;
      bytes[i] = s;
      const auto leida = leeTextoImpreDat(bytes);
      EXPECT_EQ(leeTextoImpreDat(textoImpreDat(leida)), leida) << i << " " << int(s);
    }
  }
}

TEST_F(ImpreDatTest, ElNombreSeBuscaSinMayusculas) {
  // The file exists in capitals, while the other tests create it in small letters. The save must
  // replace it under the name it already has; a second file beside it would leave two sets of
  // settings.
  comun.write("IMPRE.DAT", textoImpreDat(otraConfiguracion()));
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), otraConfiguracion());
  ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), {}));
  EXPECT_EQ(ficheros(), std::vector<std::string>{"IMPRE.DAT"});
  EXPECT_EQ(comun.read("IMPRE.DAT"), kDefecto);
}

TEST_F(ImpreDatTest, UnaEscrituraFallidaDejaElFicheroAnteriorYDiceElError) {
  // Here planea sets up the fault and oscode is the system code expected in the error, with 0
  // meaning that the code is not compared.
  struct Fallo {
    const char* nombre;
    std::function<void(os::FaultyFileSystem&)> planea;
    int oscode;
  };
  const Fallo fallos[] = {
      {"disco lleno", [](os::FaultyFileSystem& fs) { fs.fail(os::FaultyFileSystem::Op::Write, 1, ENOSPC); }, 112},
      {"error de E/S", [](os::FaultyFileSystem& fs) { fs.fail(os::FaultyFileSystem::Op::Write, 1, EIO); }, 0},
      {"escritura corta", [](os::FaultyFileSystem& fs) { fs.shortWrite(1, true); }, 112},
      {"sync", [](os::FaultyFileSystem& fs) { fs.fail(os::FaultyFileSystem::Op::Sync, 1, EIO); }, 0},
  };
  for (const auto& fallo : fallos) {
    // The old file is written before the faulty file system is put in use, so the planned fault
    // falls on the save and not on this preparation.
    comun.write("impre.dat", kDefecto);
    os::FaultyFileSystem fs;
    os::UseFileSystem usa(fs);
    fallo.planea(fs);
    const auto error = GRABAIMPREDAT(rutaImpreDat(), otraConfiguracion());
    ASSERT_TRUE(error) << fallo.nombre;
    EXPECT_EQ(error->GENCODE, EG_WRITE) << fallo.nombre;
    // The error must name the settings file itself, not a scratch file the save may have been
    // writing.
    EXPECT_EQ(error->FILENAME, rutaImpreDat()) << fallo.nombre;
    if (fallo.oscode != 0) {
      EXPECT_EQ(error->OSCODE, fallo.oscode) << fallo.nombre;
    }
    EXPECT_FALSE(error->DESCRIPTION.empty()) << fallo.nombre;
    EXPECT_EQ(comun.read("impre.dat"), kDefecto) << fallo.nombre;
    EXPECT_EQ(ficheros(), std::vector<std::string>{"impre.dat"}) << fallo.nombre;
  }
}

TEST_F(ImpreDatTest, UnCorteEnCualquierPuntoDejaElAnteriorOElNuevo) {
  const std::string nuevo = textoImpreDat(otraConfiguracion());
  // A save without faults is run first to count its changes to the file system, which gives the
  // number of points where the next loops can cut it.
  int cambios = 0;
  {
    comun.write("impre.dat", kDefecto);
    os::FaultyFileSystem fs;
    os::UseFileSystem usa(fs);
    ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), otraConfiguracion()));
    cambios = fs.changes();
  }
  // A count this low would mean the save hardly passed through the simulated file system, and the
  // loops below would prove little.
  ASSERT_GT(cambios, 3);
  for (std::uint64_t semilla = 1; semilla <= 4; ++semilla) {
    // The extra round lets the save finish before any cut; crashNow then cuts it straight
    // afterwards, when data not yet synced could still be lost.
    for (int n = 1; n <= cambios + 1; ++n) {
      comun.write("impre.dat", kDefecto);
      {
        os::FaultyFileSystem fs(semilla);
        os::UseFileSystem usa(fs);
        // The first seed runs with the loss of all unsynced data switched on, the other three with
        // it off.
        fs.dropAllUnsynced(semilla == 1);
        fs.crashAt(n);
        GRABAIMPREDAT(rutaImpreDat(), otraConfiguracion());
        if (!fs.crashed()) fs.crashNow();
      }
      // Read once the simulated file system is out of use, so this is what a later start would
      // find. Mixed, truncated or empty content fails the comparison below.
      const std::string queda = comun.read("impre.dat");
      EXPECT_TRUE(queda == kDefecto || queda == nuevo) << "semilla " << semilla << " corte " << n;
      EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), queda == nuevo ? otraConfiguracion() : ConfiguracionImpresion{});
    }
  }
}

// Killed as it puts the new file in place, a save leaves the old file and
// nothing beside it that the next save does not take away.
TEST_F(ImpreDatTest, UnaGrabacionMatadaNoDejaNadaQueLaSiguienteNoQuite) {
  comun.write("impre.dat", kDefecto);
  testsupport::KilledAt muerte(testsupport::KilledAt::Step::Rename, 1, "impre.dat");
  ASSERT_TRUE(testsupport::killedIn(muerte, [&] { GRABAIMPREDAT(rutaImpreDat(), otraConfiguracion()); }));
  EXPECT_EQ(comun.read("impre.dat"), kDefecto);
  // What the killed save left in the folder is not checked before this point; the listing after
  // the second save shows that any leftover was removed.
  ASSERT_FALSE(GRABAIMPREDAT(rutaImpreDat(), otraConfiguracion()));
  EXPECT_EQ(ficheros(), std::vector<std::string>{"impre.dat"});
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), otraConfiguracion());
}

TEST_F(ImpreDatTest, SinCarpetaComunDevuelveElErrorYNoRompe) {
  // The folder does not exist, so saving must return an error, while loading treats it like a
  // missing file and gives the defaults.
  GDIRCOMUN = os::withSlash(comun.file("no-existe"));
  const auto error = GRABAIMPREDAT(rutaImpreDat(), {});
  ASSERT_TRUE(error);
  EXPECT_EQ(LEEIMPREDAT(rutaImpreDat()), ConfiguracionImpresion{});
}

}  // namespace

namespace {

// Inherits the temporary folder and the reset of globals, and runs under a suite name of its own.
class AjustesImpreDatTest : public ImpreDatTest {};

// The index is the stock number kept in the file, so 7 shows as "Times Roman 18 pts".
const std::vector<std::string> kNombresStock = {
    "Courier 8 pts",      "Courier 10 pts",     "Courier 12 pts",     "Times Roman 8 pts",
    "Times Roman 10 pts", "Times Roman 12 pts", "Times Roman 14 pts", "Times Roman 18 pts",
    "Times Roman 24 pts", "Helvetica 8 pts",    "Helvetica 10 pts",   "Helvetica 12 pts",
    "Helvetica 14 pts",   "Helvetica 18 pts",   "Helvetica 24 pts",   "Sistema 8 pts"};

TEST_F(AjustesImpreDatTest, SinFicheroLasListasMuestranLosValoresPorDefecto) {
  AjustesImpresion a;
  // One position and one font are changed before loading, so the load must put the defaults back
  // even though there is no file.
  a.APOSICIONES[1] = {'D', 'F', 1, 1};
  a.AFONTSACT[1] = FUENTEIMPRESION::deCara("Arial", 10);
  cargaImpreDat(a, rutaImpreDat());
  using Fila = std::array<std::string, 5>;
  // The columns are name, vertical place, row, horizontal place and margin. The file puts the
  // horizontal code first, so "CP  2  0" shows as "Al principio", "2", "En el centro", "0".
  const Fila posiciones[] = {
      {"Título General", "Al principio", "2", "En el centro", "0"},
      {"Título Trabajo", "Al principio", "5", "En el centro", "0"},
      {"Fecha", "Al principio", "3", "A la izquierda", "0"},
      {"Página", "Al principio", "3", "A la derecha", "0"},
      {"Registros", "----------", "7", "En el centro", "0"},
  };
  // Rows and the posicion accessor count from 1, while the expected array counts from 0.
  for (std::size_t n = 1; n <= kNumPosiciones; ++n) {
    EXPECT_EQ(filaListaPosicion(n, a.posicion(n)), posiciones[n - 1]);
  }
  const Fila fuentes[] = {
      {"Título General", "Times Roman 12 pts", "NO", "NO", "NO"},
      {"Título Trabajo", "Times Roman 18 pts", "SI", "NO", "NO"},
      {"Texto", "Times Roman 8 pts", "NO", "NO", "NO"},
      {"Texto resaltado", "Times Roman 8 pts", "SI", "NO", "NO"},
  };
  for (std::size_t n = 1; n <= kNumFuentes; ++n) {
    EXPECT_EQ(filaListaFuente(n, a.fuente(n), kNombresStock), fuentes[n - 1]);
  }
}

TEST_F(AjustesImpreDatTest, FilasDeValoresGuardados) {
  AjustesImpresion a;
  a.APOSICIONES[0] = {'I', 'F', 12, 30};
  a.APOSICIONES[4] = {'D', 'F', 9, 4};  // the records' row never shows a vertical
  a.AFONTSACT[1] = FUENTEIMPRESION::deCara("Arial", 10, true, false, true);
  ASSERT_FALSE(GUARDAR(a, rutaImpreDat()));
  // Loading into a second object ensures that the rows checked come from the file and not from the
  // values set in the first.
  AjustesImpresion b;
  cargaImpreDat(b, rutaImpreDat());
  EXPECT_EQ(filaListaPosicion(1, b.posicion(1)),
            (std::array<std::string, 5>{"Título General", "Al final", "12", "A la izquierda", "30"}));
  EXPECT_EQ(filaListaPosicion(5, b.posicion(5)),
            (std::array<std::string, 5>{"Registros", "----------", "9", "A la derecha", "4"}));
  // A named font shows its own face and points; the list of stock names is not consulted for it.
  EXPECT_EQ(filaListaFuente(2, b.fuente(2), kNombresStock),
            (std::array<std::string, 5>{"Título Trabajo", "Arial 10 pts", "SI", "NO", "SI"}));
}

}  // namespace
