/*
 * Checks what the calculator keeps in Calcu.dat between sessions. POSTINIT loads the file, and
 * leaving by the exit key or calling GRABADB writes it; the tests put bytes in the common folder,
 * drive a calculator with typed keys and compare its state or the bytes written. The file has
 * seven head lines (decimals, memory and the formulas F2 to F6) and then one line per tape row,
 * with operation, amount and total parted by the byte B7. Lines are parted by CR LF, with none
 * after the last row. Later tests damage the file, make the save fail or kill it half-way, and
 * expect the earlier contents to survive.
 */
#include "calculator/CalcuDat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "calculator/Calculadora.h"
#include "calculator/Guion.h"
#include "calculator/NumerosCalculadora.h"
#include "core/Globals.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "support/KilledAt.h"

namespace {

using CalcuDatTest = CalculadoraTest;

// The tape of 5 + 3 =: automatic decimals (-1), memory 0, five empty formulas, then 5 with total
// 5, 3 with total 8, and the result row 8. The literals are split after each \xB7 because a hex
// escape swallows any hex digits that follow: "\xB75" would be read as one number.
const std::string kCincoMasTres = "-1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n+\xB7" "5\xB7" "5\r\n=\xB7" "3\xB7" "8\r\n\xB7" "8\xB7";

// Compared whole with the expected names, so any extra file left in the folder fails the test.
std::vector<std::string> ficherosDe(const std::string& carpeta) {
  std::vector<std::string> nombres;
  for (const auto& e : os::listDir(carpeta)) nombres.push_back(e.name);
  return nombres;
}

TEST_F(CalcuDatTest, CincoMasTresYSalirDesdeCero) {
  VistaGrabada v;
  Calculadora c(&v);
  c.POSTINIT();
  teclea(c, "5 + 3 = [SALIR]");
  EXPECT_EQ(v.cierres, 1);
  EXPECT_EQ(comun.read("Calcu.dat"), kCincoMasTres);
  EXPECT_EQ(ficherosDe(comun.path()), std::vector<std::string>{"Calcu.dat"});  // no scratch file left
}

// The keys change both the memory and the tape, so a save on Esc would show in the bytes.
TEST_F(CalcuDatTest, EscNoGraba) {
  comun.write("Calcu.dat", kCincoMasTres);
  VistaGrabada v;
  Calculadora c(&v);
  c.POSTINIT();
  teclea(c, "9 [MMAS] 1 + 1 = {Esc}");
  EXPECT_EQ(v.cierres, 1);
  EXPECT_EQ(comun.read("Calcu.dat"), kCincoMasTres);
}

// The first calculator saves 5 and 3 with a total of 8 and a plus still pending. The second picks
// up there, so 2 = gives 8 + 2 = 10 under the old rows.
TEST_F(CalcuDatTest, ReabiertaSigueLaCadenaGuardada) {
  {
    Calculadora c;
    c.POSTINIT();
    teclea(c, "5 + 3 + s");
  }
  Calculadora c;
  c.POSTINIT();
  EXPECT_EQ(c.etiquetaResultado(), "");  // the labels wait for the first operation
  EXPECT_EQ(c.etiquetaOperacion(), "");
  teclea(c, "2 =");
  EXPECT_EQ(c.etiquetaResultado(), "10");
  EXPECT_EQ(filas(c), (std::vector<std::string>{"5 + 5", "3 + 8", "2 = 10", "10"}));
}

// Each calculator keeps its tape in its own memory and a save replaces the whole file, without
// merging. After a's save the last amount is 2; when b saves again, its 8 is back.
TEST_F(CalcuDatTest, DosCalculadorasAbiertasGanaLaUltimaQueGraba) {
  Calculadora a, b;
  a.POSTINIT();
  b.POSTINIT();
  teclea(a, "1 + 1 =");
  teclea(b, "5 + 3 =");
  teclea(b, "s");
  teclea(a, "s");
  EXPECT_EQ(LEECALCUDAT(rutaCalcuDat())->filas.back().importe, "2");
  teclea(b, "s");
  EXPECT_EQ(comun.read("Calcu.dat"), kCincoMasTres);  // b's own tape, untouched by a
}

TEST_F(CalcuDatTest, SeRestauranDecimalesMemoriaYFormulas) {
  comun.write("Calcu.dat", "2\r\n12,5\r\nTOTAL*2\r\n\r\nF2+1\r\n\r\n\r\n+\xB7" "5,00\xB7" "5,00");
  Calculadora c;
  c.POSTINIT();
  EXPECT_EQ(c.captionDecimales(), "D:2");
  EXPECT_EQ(c.etiquetaMemoria(), "12,50 ");
  EXPECT_EQ(c.etiquetaResultado(), "5,00");  // fixed decimals show the restored total at once
  EXPECT_TRUE(c.formulaHabilitada(2));
  EXPECT_FALSE(c.formulaHabilitada(3));
  EXPECT_TRUE(c.formulaHabilitada(4));
  // F4 holds F2+1 and F2 holds TOTAL*2; the expected 3,00 is 1 * 2 + 1, worked on the typed 1 and
  // not on the restored 5. The pending plus then gives 5 + 3 = 8,00.
  teclea(c, "1 {F4}");
  EXPECT_EQ(c.ENTRADA.texto(), "3,00");
  teclea(c, "=");
  EXPECT_EQ(filas(c).back(), "8,00");
}

// Loading and saving with no key in between must give back the same bytes, so neither the number
// format, the empty fields nor the accented text may be normalized on the way.
TEST_F(CalcuDatTest, LoQueGrabaLaCalculadoraSeReleeIgual) {
  const std::string ficheros[] = {
      kCincoMasTres,
      // separators after AC, negative numbers, a memory with decimals
      "-1\r\n-7,5\r\n\r\n\r\n\r\n\r\n\r\n+\xB7" "5\xB7" "5\r\n\xB7\xB7\r\n-\xB7" "25\xB7" "-25\r\n\xB7\xB7\r\n\xB7\xB7",
      // accented formula text, Windows-1252 bytes
      "3\r\n0,000000000001\r\nTOTAL*1,16 \xC1\xD1\r\n\xE9\r\n\r\n\r\nMAX(TOTAL;MEMORIA)",
      // the seven head lines alone
      "4\r\n100000000\r\n\r\n\r\n\r\n\r\n",
      "7\r\n0\r\n\r\n\r\n\r\n\r\n\r\n=\xB7\xB7\r\n\xB7\xB7\r\n%\xB7" "16\xB7" "32",
  };
  for (const auto& bytes : ficheros) {
    comun.write("Calcu.dat", bytes);
    Calculadora c;
    c.POSTINIT();
    ASSERT_TRUE(c.GRABADB());
    EXPECT_EQ(comun.read("Calcu.dat"), bytes);
  }
}

TEST_F(CalcuDatTest, SoloLasUltimas1024Filas) {
  Calculadora c;
  // An empty tape already has nine rows, so starting at 10 makes each amount equal its row number.
  // Of the 1991 rows added, the last 1024 are saved: 2000 - 1024 + 1 = 977 is the first.
  for (long f = 10; f <= 2000; ++f) {
    c.TAPE().APPEND();
    c.TAPE().SYMFIELDPUT("IMPORTE", std::to_string(f));
  }
  ASSERT_TRUE(c.GRABADB());
  const auto e = LEECALCUDAT(rutaCalcuDat());
  ASSERT_TRUE(e);
  ASSERT_EQ(e->filas.size(), 1024u);
  EXPECT_EQ(e->filas.front().importe, "977");
  EXPECT_EQ(e->filas.back().importe, "2000");

  Calculadora otra;
  otra.POSTINIT();
  // The saved rows come after the nine initial ones, which puts the first of them at row 10.
  EXPECT_EQ(otra.TAPE().RECCOUNT(), 9 + 1024);
  EXPECT_EQ(otra.campo(10, "IMPORTE"), "977");
}

TEST_F(CalcuDatTest, FicherosCortosDanLosValoresPorDefecto) {
  // None of these has seven head lines: the third stops at six, and in the last one LF alone does
  // not end a line. The head is taken whole or not at all, so the valid 2 and 5 are ignored too.
  const std::string ficheros[] = {"", "2\r\n5", "2\r\n5\r\nF\r\nF\r\nF\r\nF", "2\n5\n\n\n\n\n\n+\xB7" "1\xB7" "1"};
  for (const auto& bytes : ficheros) {
    comun.write("Calcu.dat", bytes);
    Calculadora c;
    // Set beforehand so that the 0 expected below proves that loading resets the memory and does
    // not just leave it alone.
    c.NMEMORIA = 3;
    c.POSTINIT();
    EXPECT_EQ(c.NDECIMALES, -1);
    EXPECT_EQ(c.NMEMORIA, 0);
    EXPECT_EQ(c.AFUNCIONES, FormulasCalculadora{});
    EXPECT_EQ(c.TAPE().RECCOUNT(), 9);
  }
}

TEST_F(CalcuDatTest, FilasIncompletasYDecimalesExtranos) {
  struct Caso {
    std::string bytes;
    int decimales;
    FilaTape ultima;
  };
  // Missing fields read as empty and a fourth field is dropped. Decimals up to 12 are accepted;
  // 13, a negative such as -7 or a number too big for an integer fall back to -1.
  const Caso casos[] = {
      {"1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n+", 1, {"+", "", ""}},
      {"12\r\n0\r\n\r\n\r\n\r\n\r\n\r\n+\xB7" "5", 12, {"+", "5", ""}},
      {"13\r\n0\r\n\r\n\r\n\r\n\r\n\r\n+\xB7" "5\xB7" "5\xB7" "99", -1, {"+", "5", "5"}},
      {"99999999999999999999\r\n0\r\n\r\n\r\n\r\n\r\n\r\n", -1, {}},
      {"-7\r\n0\r\n\r\n\r\n\r\n\r\n\r\n", -1, {}},
  };
  for (const auto& caso : casos) {
    comun.write("Calcu.dat", caso.bytes);
    Calculadora c;
    c.POSTINIT();
    EXPECT_EQ(c.NDECIMALES, caso.decimales) << caso.bytes;
    const long n = c.TAPE().RECCOUNT();
    EXPECT_EQ((FilaTape{c.campo(n, "OPERACION"), c.campo(n, "IMPORTE"), c.campo(n, "TOTAL")}), caso.ultima);
    // The last row also becomes the calculator's current operation and amount, which is how an
    // interrupted chain goes on.
    EXPECT_EQ(c.COPERACION, caso.ultima.operacion);
    EXPECT_EQ(c.NIMPORTE, textoEnNumero(caso.ultima.importe));
  }
}

TEST_F(CalcuDatTest, LasFilasQueNoCabenEnElTapeSeDejan) {
  std::string bytes = "-1\r\n0\r\n\r\n\r\n\r\n\r\n";
  // Amounts count up from 1, so the last one loaded tells how many rows got in. Loading keeps the
  // first rows that fit after the nine initial ones, unlike saving, which keeps the last.
  for (int i = 1; i <= 70000; ++i) bytes += "\r\n+\xB7" + std::to_string(i) + "\xB7" "1";
  comun.write("Calcu.dat", bytes);
  Calculadora c;
  c.POSTINIT();
  EXPECT_EQ(c.TAPE().RECCOUNT(), JTABLA::kMaxRows);
  EXPECT_EQ(c.CIMPORTE, std::to_string(JTABLA::kMaxRows - 9));  // the last row the tape holds
}

TEST_F(CalcuDatTest, UnFicheroDanadoNuncaRompe) {
  // Every single-byte change of a good file, and bytes of every value.
  std::string base = "2\r\n12,5\r\nTOTAL*2\r\nF2\r\n\r\n\r\n\r\n+\xB7" "5\xB7" "5\r\n=\xB7" "3\xB7" "8\r\n\xB7" "8\xB7";
  // The line and field separators are among the substitutes, so a change can split or join lines
  // and fields as well as spoil a value.
  const char sustitutos[] = {'\0', '\r', '\n', '\xB7', '\xFF', '-', '9'};
  for (std::size_t i = 0; i < base.size(); ++i) {
    for (char s : sustitutos) {
      std::string bytes = base;
      bytes[i] = s;
      comun.write("Calcu.dat", bytes);
      Calculadora c;
      c.POSTINIT();
      // F2 and F3 work out the formula texts just loaded, so damaged formulas are evaluated and
      // not merely stored.
      teclea(c, "1 + {F2} {F3} = d");
      EXPECT_GE(c.TAPE().RECCOUNT(), 9);
    }
  }
  std::string todos;
  for (int b = 0; b < 256; ++b) todos += static_cast<char>(b);
  // Six line ends make exactly seven lines: every byte value lands in the decimals line and again
  // in the last formula. In rising order LF comes before CR, so the run itself holds no line end.
  comun.write("Calcu.dat", todos + "\r\n\r\n\r\n\r\n\r\n\r\n" + todos);
  Calculadora c;
  c.POSTINIT();
  ASSERT_TRUE(c.GRABADB());
}

// The save must go to the file found under its existing name; writing Calcu.dat beside it would
// leave two files where names are case-sensitive.
TEST_F(CalcuDatTest, ElNombreSeBuscaSinMayusculas) {
  comun.write("CALCU.DAT", kCincoMasTres);
  Calculadora c;
  c.POSTINIT();
  EXPECT_EQ(c.CIMPORTE, "8");
  teclea(c, "+ 2 = s");
  EXPECT_EQ(ficherosDe(comun.path()), std::vector<std::string>{"CALCU.DAT"});
  EXPECT_NE(comun.read("CALCU.DAT"), kCincoMasTres);
}

TEST_F(CalcuDatTest, UnaEscrituraFallidaDejaElFicheroAnterior) {
  struct Fallo {
    const char* nombre;
    std::function<void(os::FaultyFileSystem&)> planea;
  };
  const Fallo fallos[] = {
      {"disco lleno", [](os::FaultyFileSystem& fs) { fs.fail(os::FaultyFileSystem::Op::Write, 1, ENOSPC); }},
      {"error de E/S", [](os::FaultyFileSystem& fs) { fs.fail(os::FaultyFileSystem::Op::Write, 1, EIO); }},
      {"escritura corta", [](os::FaultyFileSystem& fs) { fs.shortWrite(1, true); }},
      {"sync", [](os::FaultyFileSystem& fs) { fs.fail(os::FaultyFileSystem::Op::Sync, 1, EIO); }},
      {"corte en el primer cambio", [](os::FaultyFileSystem& fs) { fs.crashAt(1); }},
      {"corte en el segundo cambio", [](os::FaultyFileSystem& fs) { fs.crashAt(2); }},
  };
  for (const auto& fallo : fallos) {
    comun.write("Calcu.dat", kCincoMasTres);
    Calculadora c;
    c.POSTINIT();
    teclea(c, "+ 2 =");
    // Put in place only after the calculator has loaded and worked, so the planned fault counts
    // from the first operation of the save. The guard is declared after `fs` and so is destroyed
    // before it.
    os::FaultyFileSystem fs;
    os::UseFileSystem usa(fs);
    fallo.planea(fs);
    EXPECT_FALSE(c.GRABADB()) << fallo.nombre;
    EXPECT_EQ(comun.read("Calcu.dat"), kCincoMasTres) << fallo.nombre;
    EXPECT_EQ(ficherosDe(comun.path()), std::vector<std::string>{"Calcu.dat"}) << fallo.nombre;
  }
}

// Killed as it puts the new file in place, a save leaves the old file and
// nothing beside it that the next save does not take away.
TEST_F(CalcuDatTest, UnaGrabacionMatadaNoDejaNadaQueLaSiguienteNoQuite) {
  comun.write("Calcu.dat", kCincoMasTres);
  Calculadora c;
  c.POSTINIT();
  teclea(c, "+ 2 =");
  testsupport::KilledAt muerte(testsupport::KilledAt::Step::Rename, 1, "Calcu.dat");
  ASSERT_TRUE(testsupport::killedIn(muerte, [&] { c.GRABADB(); }));
  // Only the contents are checked here, since a scratch file may still lie beside the old one; the
  // listing is compared after the next save.
  EXPECT_EQ(comun.read("Calcu.dat"), kCincoMasTres);
  ASSERT_TRUE(c.GRABADB());
  EXPECT_EQ(ficherosDe(comun.path()), std::vector<std::string>{"Calcu.dat"});
}

TEST_F(CalcuDatTest, LaEscrituraSeSincronizaAntesDeRenombrar) {
  comun.write("Calcu.dat", kCincoMasTres);
  Calculadora c;
  c.POSTINIT();
  teclea(c, "+ 2 =");
  os::FaultyFileSystem fs;
  {
    os::UseFileSystem usa(fs);
    ASSERT_TRUE(c.GRABADB());
  }
  EXPECT_EQ(fs.syncs(".dat"), 1);
  // A power cut now loses nothing: every change was synced before the rename.
  fs.dropAllUnsynced();
  // Outside the block the faulty file system is no longer in use, so the new calculator reads what
  // really stayed on disk: 10, from 8 + 2, and not the old 8.
  fs.crashNow();
  Calculadora otra;
  otra.POSTINIT();
  EXPECT_EQ(otra.CIMPORTE, "10");
}

// A missing folder loads like a missing file, and the calculator still works; only the save
// reports false, without throwing.
TEST_F(CalcuDatTest, SinCarpetaComunNoGrabaNiRompe) {
  GDIRCOMUN = os::withSlash(comun.file("no-existe"));
  Calculadora c;
  c.POSTINIT();
  teclea(c, "5 + 3 =");
  EXPECT_FALSE(c.GRABADB());
}

}  // namespace
