/*
 * Checks an HTML report writer by comparing its files byte by byte. The expected text is built
 * here in UTF-8 from a head, a body and a footer, then converted to the ANSI code page, as the
 * files on disk use it. Closing writes the footer, and it can come from an explicit call, from
 * showing the document or from its destruction. The remaining cases cover targets that cannot be
 * created, already hold data or refuse writes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "core/DocHtm.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;

namespace {

// The document's text as the program writes it, one line each, CR LF ends.
std::string lineas(std::initializer_list<std::string> ls) {
  std::string s;
  for (const auto& l : ls) s += l + "\r\n";
  return s;
}

// Takes the title already escaped, since it is put in twice as it stands.
std::string cabecera(const std::string& t) {
  return lineas({
      "<html>",
      "<head>",
      "<meta http-equiv=\"Content-Type\" content=\"TEXT/html; charset=iso-8859-1\">",
      "<meta name=\"GENERATOR\" content=\"Gestión VRK\">",
      "<title>" + t + "</title>",
      "<LINK REL=\"stylesheet\" HREF=\"estilo.css\" TYPE=\"TEXT/css\">",
      "</head>",
      "<body background=\"cuaderno.gif\">",
      "<font face=\"Arial\">",
      "<hr size=\"4\" noshade>",
      "<p ALIGN=\"center\"><font color=\"#800040\" size=\"6\" ><strong>",
      t + "</strong></font></p>",
      "<hr size=\"4\" noshade>",
      "<br><br>",
  });
}

// The last, empty entry gives the extra CR LF after </html>. The date follows the century setting
// in force when this is called, so it must be the same as when the document was closed.
std::string pie() {
  return lineas({"<hr>", "<p align=\"right\"><font size=\"1\">Actualizado el " +
                             DToC(Date::today()) + "</p>",
                 "</font></body>", "</html>", ""});
}

// Settings are global to the program: reset before each test against leftovers, and after it so
// that setCentury does not reach the next one.
class DocHtmTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
  testsupport::TempDir dir;
};

TEST_F(DocHtmTest, HeadAndFooterOnly) {
  const std::string f = dir.file("informe.htm");
  { DOCHTM doc(f, "Control de ficheros"); }  // closed when destroyed
  EXPECT_EQ(dir.read("informe.htm"), utf8ToAnsi(cabecera("Control de ficheros") + pie()));
  const std::string bytes = dir.read("informe.htm");
  // "</html>" is 7 bytes and two CR LF pairs are 4, which makes the 11 taken from the end.
  EXPECT_EQ(bytes.substr(bytes.size() - 11), "</html>\r\n\r\n");
  EXPECT_NE(bytes.find("Gesti\xF3n VRK"), std::string::npos);  // Windows-1252 on disk
}

TEST_F(DocHtmTest, EveryOperationByteForByte) {
  // Gives the footer date a four-digit year, 10 characters in all; the last check of this test
  // makes sure the setting really took hold.
  setCentury(true);
  const std::string f = dir.file("errores.htm");
  DOCHTM doc(f, "Año <2024> & \"cierre\"  ");
  doc.ENCABEZADO(2, "Errores");
  doc.ROTULO("Tabla <Diario>");
  doc.PARRAFO("a<b>c");
  doc.PARRAFO("Pérez & Cía \"SL\"");
  // Two indents are opened and never closed by the test, so closing the document has to end both.
  doc.IDENTAR(true);
  doc.IDENTAR(true);
  doc.LISTA(true);
  doc.LISTAELEM("uno & dos");
  doc.LISTA(false);
  // No argument means one break, 3 means three and 0 none: the four <br> lines expected below.
  doc.CRLF();
  doc.CRLF(3);
  doc.CRLF(0);
  doc.TABLA(true, "border=1");
  doc.FILA(true);
  // With no attributes the tag is a bare <td>, without a blank after the name.
  doc.CELDA("x>y", "");
  doc.CELDA("z", "align=\"right\"");
  doc.FILA(false);
  doc.TABLA(false, "");
  // DIRECTO and the two calls after it write their text unescaped. FW adds no line end, so "<i>"
  // and "</i>" share one line.
  doc.DIRECTO("<b>crudo & sin tocar</b>");
  doc.FW("<i>");
  doc.FWLN("</i>");
  // The single quote is left alone. Of the others, & is not escaped a second time inside the new
  // entities.
  EXPECT_EQ(doc.CAMBIOTEXTO("<&>\"'"), "&lt;&amp;&gt;&quot;'");
  doc.CIERRA();
  EXPECT_FALSE(doc.abierto());
  doc.PARRAFO("after closing");  // writes nothing

  const std::string t = "Año &lt;2024&gt; &amp; &quot;cierre&quot;  ";
  // Searching with "</strong>" attached finds the centred title and not the <title> before it,
  // which holds the same text.
  std::string esperado = cabecera(t);
  // The centred title drops its trailing blanks; the <title> keeps them.
  esperado.replace(esperado.find(t + "</strong>"), t.size(), "Año &lt;2024&gt; &amp; &quot;cierre&quot;");
  esperado += lineas({
      "<h2>Errores</h2>",
      "<table border=\"0\" width=\"100%\">",
      "    <tr>",
      "        <td width=\"100%\" bgcolor=\"#4A4A95\">",
      "        <font color=\"#FFFFFF\" size=\"4\" face=\"Verdana\"><b>",
      "        Tabla &lt;Diario&gt;",
      "        </b></font></td>",
      "    </tr>",
      "</table>",
      "<p>a&lt;b&gt;c</p>",
      "<p>Pérez &amp; Cía &quot;SL&quot;</p>",
      "<blockquote>",
      "<blockquote>",
      "<ul>",
      "<li>uno &amp; dos</li>",
      "</ul>",
      "<br>",
      "<br>",
      "<br>",
      "<br>",
      "<table border=1>",
      "<tr>",
      "<td>x&gt;y</td>",
      "<td align=\"right\">z</td>",
      "</tr>",
      "</table>",
      "<b>crudo & sin tocar</b>",
      "<i></i>",
      "</blockquote>",  // the open blocks close before the footer
      "</blockquote>",
  });
  esperado += pie();
  EXPECT_EQ(dir.read("errores.htm"), utf8ToAnsi(esperado));
  EXPECT_EQ(DToC(Date::today()).size(), 10u);
}

// The desktop, noting what the document held when it was opened.
struct Escritorio : ui::ScriptedUi {
  // Reads the file at the moment of opening; reading it after the test would not show whether the
  // footer was already there.
  bool openDocument(const std::string& path) override {
    std::ifstream in(path, std::ios::binary);
    contenidos.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return ui::ScriptedUi::openDocument(path);
  }
  std::vector<std::string> contenidos;
};

TEST_F(DocHtmTest, MuestraClosesFirstThenShows) {
  Escritorio ui;
  const std::string f = dir.file("m.htm");
  DOCHTM doc(f, "T");
  doc.MUESTRA();
  doc.MUESTRA();  // shown again: nothing more is written
  EXPECT_THAT(ui.texts(ui::MessageKind::Document), ElementsAre(f, f));
  const std::string entero = utf8ToAnsi(cabecera("T") + pie());
  // Both openings saw the whole document, so it was closed before the first, and the second added
  // no other footer.
  EXPECT_THAT(ui.contenidos, ElementsAre(entero, entero));
  EXPECT_EQ(ui.count(ui::MessageKind::Process), 0u);
}

// The folder does not exist, so nothing is created. Writing is then ignored without an error, and
// MUESTRA still hands the path to the desktop.
TEST_F(DocHtmTest, UncreatableFileIsNeverOpenButStillShown) {
  Escritorio ui;
  const std::string f = dir.file("no/existe/x.htm");
  DOCHTM doc(f, "T");
  EXPECT_FALSE(doc.abierto());
  doc.PARRAFO("nada");
  doc.MUESTRA();
  EXPECT_THAT(ui.texts(ui::MessageKind::Document), ElementsAre(f));
  struct stat st {};
  EXPECT_NE(::stat(f.c_str(), &st), 0);
}

TEST_F(DocHtmTest, ExistingFileIsEmptied) {
  // Longer than the new document, so any old bytes not cut off would be left at its end.
  dir.write("r.htm", std::string(10000, 'x'));
  { DOCHTM doc(dir.file("r.htm"), "T"); }
  EXPECT_EQ(dir.read("r.htm"), utf8ToAnsi(cabecera("T") + pie()));
}

TEST_F(DocHtmTest, FailedWriteStopsTheDocument) {
  // /dev/full accepts the open and fails every write.
  struct stat st {};
  if (::stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  DOCHTM doc("/dev/full", "T");
  // The head is written on construction, so the failure is known at once and the document already
  // counts as closed.
  EXPECT_FALSE(doc.abierto());
}

}  // namespace
