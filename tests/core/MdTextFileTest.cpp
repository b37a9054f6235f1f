#include <gtest/gtest.h>

#include <unistd.h>

#include "core/MdTextFile.h"
#include "support/TempDir.h"

namespace {

constexpr std::size_t B = MDTEXTFILE::kBuffer;

std::vector<std::string> leeTodo(MDTEXTFILE& f) {
  std::vector<std::string> lineas;
  while (!f.EOF_()) {
    lineas.push_back(f.READLN());
    if (lineas.size() > 100000) break;  // a reader that never ends is a failure, not a hang
  }
  return lineas;
}

struct Caso {
  const char* nombre;
  std::string bytes;
  std::vector<std::string> lineas;
};

TEST(MdTextFile, LineSplitting) {
  const std::string a4094(B - 2, 'a');
  const std::string b4095(B - 1, 'b');
  const std::string c9000(9000, 'c');
  const Caso casos[] = {
      {"two lines", "abc\r\ndef\r\n", {"abc", "def"}},
      {"empty file", "", {}},
      {"last line without CR LF", "abc\r\ndef", {"abc", "def"}},
      {"only a line without CR LF", "xyz", {"xyz"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"trailing empty line", "x\r\n\r\n", {"x", ""}},
      {"lone LF and CR stay", "a\nb\rc\r\n", {"a\nb\rc"}},
      {"ends in a lone CR", "abc\r", {"abc\r"}},
      {"CR LF straddles the block end", std::string(B - 1, 'x') + "\r\nz\r\n",
       {std::string(B - 1, 'x'), "z"}},
      {"line of 4095 then CR LF", b4095 + "\r\n" + "fin\r\n", {b4095, "fin"}},
      {"data ends with a full block", a4094 + "\r\n", {a4094}},
      {"full block, then more", a4094 + "\r\n" + "x\r\n", {a4094, "x"}},
      {"line across blocks", "ab\r\n" + std::string(B, 'q') + "\r\nr\r\n", {"ab", std::string(B, 'q'), "r"}},
      {"line longer than two buffers", c9000 + "\r\n" + "d", {c9000, "d"}},
      {"long last line without CR LF", c9000, {c9000}},
      {"block ends in CR, file ends there", std::string(B - 1, 'y') + "\r", {std::string(B - 1, 'y') + "\r"}},
      {"Windows-1252 decoded", "a\xF1o\r\n", {"año"}},
  };
  for (const auto& c : casos) {
    testsupport::TempDir dir;
    const std::string f = dir.write("DATOS.TXT", c.bytes);
    MDTEXTFILE t(f);
    EXPECT_EQ(leeTodo(t), c.lineas) << c.nombre;
    EXPECT_TRUE(t.EOF_());
    EXPECT_FALSE(t.READY());
    EXPECT_EQ(t.READLN(), "") << c.nombre;
  }
}

// Lines of every length around the buffer size, at every offset a block can
// start at: whatever WRITELN wrote, READLN gives back line for line.
TEST(MdTextFile, WrittenLinesReadBackAcrossBlockEnds) {
  testsupport::TempDir dir;
  std::vector<std::string> lineas;
  unsigned semilla = 12345;
  auto siguiente = [&] { return semilla = semilla * 1103515245u + 12345u; };
  for (int i = 0; i < 400; ++i) {
    std::size_t largo = siguiente() % 40;
    if (i % 7 == 0) largo = B - 3 + siguiente() % 6;  // 4093 .. 4098
    std::string l(largo, 'a');
    for (auto& c : l) c = static_cast<char>('a' + siguiente() % 26);
    if (largo > 2 && i % 5 == 0) l[largo - 1] = '\r';  // a CR that is not a line end
    lineas.push_back(l);
  }
  {
    MDTEXTFILE w(dir.file("RT.TXT"), true);
    for (const auto& l : lineas) ASSERT_TRUE(w.WRITELN(l));
  }
  MDTEXTFILE r(dir.file("RT.TXT"));
  EXPECT_EQ(leeTodo(r), lineas);
}

TEST(MdTextFile, ResetReadsAgain) {
  testsupport::TempDir dir;
  dir.write("A.TXT", "uno\r\ndos\r\n");
  MDTEXTFILE t(dir.file("a.txt"));  // found without regard to case
  EXPECT_TRUE(t.READY());
  EXPECT_EQ(t.READLN(), "uno");
  EXPECT_EQ(t.READLN(), "dos");
  EXPECT_TRUE(t.EOF_());
  t.RESET();
  EXPECT_FALSE(t.EOF_());
  EXPECT_EQ(t.READLN(), "uno");
}

TEST(MdTextFile, OpenAndCreate) {
  testsupport::TempDir dir;
  MDTEXTFILE falta(dir.file("NOESTA.TXT"));
  EXPECT_TRUE(falta.EOF_());
  EXPECT_FALSE(falta.READY());
  EXPECT_EQ(falta.READLN(), "");
  EXPECT_FALSE(falta.WRITELN("x"));

  dir.write("S.TXT", "uno\r\n");
  MDTEXTFILE t(dir.file("S.TXT"));
  EXPECT_FALSE(t.OPEN());  // already open: kept as it is
  EXPECT_FALSE(t.CREATE());
  EXPECT_EQ(t.READLN(), "uno");
  t.CLOSE();
  EXPECT_TRUE(t.OPEN());
  EXPECT_EQ(t.READLN(), "uno");

  dir.write("C.TXT", "viejo contenido\r\n");
  {
    MDTEXTFILE c(dir.file("C.TXT"), true);
    EXPECT_TRUE(c.EOF_());
    EXPECT_TRUE(c.WRITELN("x"));
    EXPECT_TRUE(c.WRITE("año"));
  }
  EXPECT_EQ(dir.read("C.TXT"), "x\r\na\xF1o");

  // The name is kept trimmed and in upper case; the folders are found
  // without regard to case and the new file takes the kept spelling.
  MDTEXTFILE nombre(" " + dir.path() + "/nuevo.txt ", true);
  EXPECT_TRUE(nombre.WRITELN("n"));
  EXPECT_EQ(dir.read("NUEVO.TXT"), "n\r\n");
  MDTEXTFILE relativo(" datos.txt ", false);
  EXPECT_EQ(relativo.FILENAME(), "DATOS.TXT");

  MDTEXTFILE carpeta(dir.path());
  EXPECT_FALSE(carpeta.READY());
}

TEST(MdTextFile, AppendFile) {
  testsupport::TempDir dir;
  dir.write("DESTINO.TXT", "a\r\n");
  dir.write("ORIGEN.TXT", "b\r\nc");
  dir.write("VACIO.TXT", "");
  {
    MDTEXTFILE d(dir.file("DESTINO.TXT"));
    d.APPENDFILE(dir.file("ORIGEN.TXT"));
    d.APPENDFILE(dir.file("VACIO.TXT"));
    d.APPENDFILE(dir.file("NOESTA.TXT"));
  }
  // No empty line is made up at the end of the appended data.
  EXPECT_EQ(dir.read("DESTINO.TXT"), "a\r\nb\r\nc\r\n");

  {
    MDTEXTFILE d(dir.file("DESTINO.TXT"));
    d.APPENDFILE(dir.file("DESTINO.TXT"));  // itself: once, not for ever
  }
  EXPECT_EQ(dir.read("DESTINO.TXT"), "a\r\nb\r\nc\r\na\r\nb\r\nc\r\n");
}

}  // namespace
