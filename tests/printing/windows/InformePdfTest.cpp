// The list and text-form printers' real output: PDFs written by the
// developer command `informe`, read back with poppler's tools; the texts
// where a bookkeeper expects them, the page list, and a picture of page 1
// of each for the developer.

#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/gui/PrintDevices.h"
#include "platform/runtime/Text.h"
#include "printing/AjustesImpresion.h"
#include "core/JServer.h"
#include "printing/ImpresoraPaginas.h"
#include "printing/JImpReportPrinter.h"
#include "platform/dbf/DbfTable.h"
#include "support/DiccionarioInforme.h"
#include "support/TempDir.h"

#ifdef VRK_INFORME

namespace {

struct Palabra {
  int pagina;
  std::string texto;
  double xMin, yMin, xMax, yMax;  // points, y from the top of the sheet
};

// Runs a shell order and returns its standard output. When the pipe cannot be opened, the text is
// empty and estado is left untouched, which is why the callers start it at -1: an order that never
// ran is not taken for a success.
std::string ejecuta(const std::string& orden, int* estado = nullptr) {
  std::string salida;
  if (FILE* p = popen(orden.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) salida.append(buf, n);
    const int e = pclose(p);
    if (estado) *estado = WEXITSTATUS(e);
  }
  return salida;
}

// Reads the word boxes that pdftotext writes as markup, in the order they appear there. The texts
// are kept as written, without undoing character entities.
std::vector<Palabra> palabras(const std::string& pdf) {
  const std::string html = ejecuta("pdftotext -bbox '" + pdf + "' -");
  // The two extra characters skipped are the equals sign and the opening quote; strtod stops at
  // the closing one. A missing attribute gives NAN, which no EXPECT_NEAR accepts.
  auto atributo = [](const std::string& etiqueta, const std::string& nombre) {
    const std::size_t p = etiqueta.find(nombre + "=\"");
    return p == std::string::npos ? NAN : std::strtod(etiqueta.c_str() + p + nombre.size() + 2, nullptr);
  };
  std::vector<Palabra> v;
  int pagina = 0;
  std::size_t p = 0;
  for (;;) {
    // Whichever tag comes first from p is handled next. A page tag raises the count even when the
    // page has no words, so the words after a blank page keep their right number.
    const std::size_t w = html.find("<word ", p), pg = html.find("<page ", p);
    if (w == std::string::npos) break;
    if (pg != std::string::npos && pg < w) {
      ++pagina;
      // One character past the start of the tag is enough not to find the same page again.
      p = pg + 1;
      continue;
    }
    const std::size_t fin = html.find('>', w);
    const std::size_t cierre = html.find("</word>", fin);
    // A tag or word cut short ends the reading; the words found so far are returned.
    if (fin == std::string::npos || cierre == std::string::npos) break;
    const std::string etiqueta = html.substr(w, fin - w);
    v.push_back({pagina, html.substr(fin + 1, cierre - fin - 1), atributo(etiqueta, "xMin"), atributo(etiqueta, "yMin"),
                 atributo(etiqueta, "xMax"), atributo(etiqueta, "yMax")});
    p = cierre;
  }
  return v;
}

// The number follows the six characters of "Pages:", and atoi skips the blanks before it. Without
// that label the result is -1, which matches no expected count.
int paginasPdf(const std::string& pdf) {
  const std::string info = ejecuta("pdfinfo '" + pdf + "'");
  const std::size_t p = info.find("Pages:");
  return p == std::string::npos ? -1 : std::atoi(info.c_str() + p + 6);
}

bool hayPoppler() { return std::system("pdftotext -v > /dev/null 2>&1") == 0; }

// The PDF device: 600 units an inch, 5 mm margins.
constexpr double kMargen = 5 / 25.4 * 72;
// Turns device units into the points pdftotext reports: 600 units are 72 points, 50 units are 6.
// Positions in the printable area also need kMargen, about 14.17 points, because the words are
// measured from the edge of the sheet.
double pt(int unidades) { return unidades * 72.0 / 600.0; }

class InformePdf : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running at all.
    if (!hayPoppler()) GTEST_SKIP() << "poppler-utils no está instalado";
  }
  // Runs the command without a display. Its error output is joined to the normal one, so the tests
  // can look for a refusal's message in the returned text.
  std::string informe(const std::string& args, int* estado) {
    return ejecuta(std::string("QT_QPA_PLATFORM=offscreen ") + VRK_INFORME + " " + args + " 2>&1", estado);
  }
  // Leaves page 1 as a PNG at 100 dots an inch in the build folder. Only the converter's exit code
  // is checked; the picture is not compared with anything.
  void instantanea(const std::string& pdf, const std::string& nombre) {
    const std::string carpeta = std::string(VRK_BINARY_DIR) + "/snapshots";
    std::filesystem::create_directories(carpeta);
    EXPECT_EQ(std::system(("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + pdf + "' '" + carpeta + "/" + nombre + "'").c_str()), 0);
  }
  testsupport::TempDir dir;
};

// The first word on the page with exactly this text, or null. Words are split at blanks, so "Hoja
// 1/3" is found as "1/3". The pointer is into v, which must stay alive and unchanged while it is
// used.
const Palabra* busca(const std::vector<Palabra>& v, int pagina, const std::string& texto) {
  for (const Palabra& p : v)
    if (p.pagina == pagina && p.texto == texto) return &p;
  return nullptr;
}

// The expected positions are worked out again from font measurements and compared with where the
// words really lie in the PDF.
TEST_F(InformePdf, AListReportOnThreePages) {
  const std::string tabla = dir.file("Clientes.dbf");
  DbfTable::create(tabla, {{"NOMBRE", 'C', 20, 0}, {"SALDO", 'N', 12, 2}});
  constexpr int kFilas = 130;
  {
    DbfTable t(tabla);
    for (int i = 1; i <= kFilas; ++i) {
      t.APPEND();
      t.FIELDPUT(1, Value("Cliente" + std::to_string(i)));
      // Each row has its own amount, 1000.25, 2000.50, 3000.75 and so on, so a page total shows
      // whether exactly the first rows were added.
      t.FIELDPUT(2, Value(i * 1000.25));
    }
    // The table is closed before the command, another process, opens it.
    t.CLOSE();
  }
  const std::string dic = dir.file("Listados.dbf");
  testsupport::escribeDiccionario(
      dic, {{.id = 1, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Nombre", .cabecera = "Nombre",
             .clave = "NOMBRE", .ancho = 20},
            {.id = 2, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Saldo", .cabecera = "Saldo",
             .clave = "SALDO", .tipo = "N", .decimales = "A", .miles = "S", .suma = "S", .ancho = 12,
             .alineacion = "D"}});
  const std::string pdf = dir.file("lista.pdf");
  int estado = -1;
  const std::string salida = informe("lista '" + dic + "' clientes '" + tabla + "' --titulo Clientes --pdf '" + pdf + "'", &estado);
  ASSERT_EQ(estado, 0) << salida;
  ASSERT_EQ(paginasPdf(pdf), 3);
  instantanea(pdf, "informe-lista");

  // The geometry the printer computes, measured on the same device.
  gui::PdfPrintDevice medidor(dir.file("medida.pdf"));
  // A job is opened only to measure text with the printer's font; it is aborted once the sizes are
  // known.
  ASSERT_TRUE(medidor.open("medida"));
  const AjustesImpresion ajustes;
  medidor.selectFont(FUENTE(ajustes, 600, 3));
  const ui::PrintSize z = medidor.textExtent("Z");
  // Text columns are counted in letters and number columns in digits. With letra 60 and digito 50,
  // media is 30, x1 31, ancho1 1200, x2 1292, ancho2 600 and the table 1923 wide. These are
  // whole-number divisions, in device units.
  const int letra = z.width + 1, digito = medidor.textExtent("1").width, media = letra / 2;
  const int x1 = media + 1, ancho1 = letra * 20, x2 = x1 + ancho1 + 2 * media + 1, ancho2 = digito * 12;
  const int anchoTabla = x2 + ancho2 + 2 * media + 1 - media;
  const ui::PrintSize area = medidor.printableArea();
  // The table is centred in the printable area: 1923 units in an area of 4725 leave 1401 on the
  // left.
  const int izquierda = (area.width - anchoTabla) / 2;
  medidor.abortJob();

  const auto v = palabras(pdf);
  const double centro = kMargen + pt(area.width) / 2;
  const Palabra* general = busca(v, 1, "Clientes");
  ASSERT_NE(general, nullptr);
  const Palabra* hoja = busca(v, 1, "1/3");
  ASSERT_NE(hoja, nullptr);
  // The job title is the second "Clientes", lower on the page (line 5).
  const Palabra* trabajo = nullptr;
  for (const Palabra& p : v)
    if (p.pagina == 1 && p.texto == "Clientes" && p.yMax > general->yMax + 1) trabajo = &p;
  ASSERT_NE(trabajo, nullptr);
  EXPECT_NEAR((trabajo->xMin + trabajo->xMax) / 2, centro, 1.5);
  EXPECT_NEAR((general->xMin + general->xMax) / 2, centro, 1.5);
  const double linea = hoja->yMax - general->yMax;  // lines 2 and 3
  EXPECT_NEAR(trabajo->yMax - hoja->yMax, 2 * linea, 2.0);
  // "Hoja 1/3" ends 5 units from the right edge of the printable area.
  EXPECT_NEAR(hoja->xMax, kMargen + pt(area.width - 5), 1.0);

  // Headings centred over their columns.
  const Palabra* nombre = busca(v, 1, "Nombre");
  const Palabra* saldo = busca(v, 1, "Saldo");
  ASSERT_TRUE(nombre && saldo);
  EXPECT_NEAR((nombre->xMin + nombre->xMax) / 2, kMargen + pt(izquierda + x1 + ancho1 / 2), 1.5);
  EXPECT_NEAR((saldo->xMin + saldo->xMax) / 2, kMargen + pt(izquierda + x2 + ancho2 / 2), 1.5);

  // Amounts right-aligned; the lowest one is the page total, below the frame.
  const double derecha = kMargen + pt(izquierda + x2 + ancho2);
  const Palabra* ultima = nullptr;
  int importes = 0;
  for (const Palabra& p : v) {
    // The decimal comma tells the amounts from the names, headings and sheet number, which have
    // none.
    if (p.pagina != 1 || p.texto.find(',') == std::string::npos) continue;
    ++importes;
    EXPECT_NEAR(p.xMax, derecha, 1.0) << p.texto;
    if (!ultima || p.yMax > ultima->yMax) ultima = &p;
  }
  ASSERT_NE(ultima, nullptr);
  // One of the amounts is the total itself. With 51 amounts there are 50 rows, and the total must
  // be 1275 times 1000.25, that is 1275318.75.
  const int filasPagina1 = importes - 1;
  double total = 0;
  for (int i = 1; i <= filasPagina1; ++i) total += i * 1000.25;
  // The thousands points have to go before the comma becomes a point: "1.275.318,75" turns into
  // "1275318,75" and then "1275318.75". The other order would mix up the two.
  EXPECT_NEAR(std::strtod(StrTran(StrTran(ultima->texto, ".", ""), ",", ".").c_str(), nullptr), total, 0.001)
      << ultima->texto;

  // Two pages of the list.
  const std::string parte = dir.file("parte.pdf");
  // Choosing pages does not renumber them: the new PDF has two sheets, and its first still says
  // 2/3.
  const std::string salida2 = informe("lista '" + dic + "' clientes '" + tabla + "' --pdf '" + parte + "' --paginas 2,3", &estado);
  ASSERT_EQ(estado, 0) << salida2;
  EXPECT_EQ(paginasPdf(parte), 2);
  const auto w = palabras(parte);
  EXPECT_NE(busca(w, 1, "2/3"), nullptr);
}

// Amounts of different lengths, padded with blanks in the text, must end at the same right edge
// once printed.
TEST_F(InformePdf, ATextFormWithItsAmountsInDigitColumns) {
  const std::string form = dir.file("Form.dbf");
  DbfTable::create(form, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 40, 0}});
  {
    DbfTable t(form);
    // The arguments start with the text, but the fields are filled in the table's order: NUMFORM,
    // LINEA, TEXTO.
    auto linea = [&](const std::string& texto, int numform, int regla) {
      t.APPEND();
      t.FIELDPUT(1, Value(numform));
      t.FIELDPUT(2, Value(regla));
      t.FIELDPUT(3, Value(texto));
    };
    // "Concepto" and two blanks make 10 characters and "Importe" 7, the widths in the second
    // --diseno given below.
    linea("Concepto  Importe", 2, 0);
    linea("", 0, 1);
    // The name is filled to 20 characters and the amount to 12, as in the first --diseno:
    // "1.234,50" has 8, so four blanks go before it.
    linea(PadR("Ventas", 20) + PadL("1.234,50", 12), 1, 0);
    linea(PadR("Compras", 20) + PadL("98,00", 12), 1, 0);
    linea(PadR("Total", 20) + PadL("1.332,50", 12), 1, 1);
    t.CLOSE();
  }
  const std::string pdf = dir.file("form.pdf");
  int estado = -1;
  const std::string salida =
      informe("formulario '" + form + "' --titulo Balance --diseno '20,C,I,CCONCEPTO;12,N,D,NIMPORTE' --diseno '10,C,I;7,C,D' --pdf '" + pdf + "'", &estado);
  ASSERT_EQ(estado, 0) << salida;
  EXPECT_EQ(paginasPdf(pdf), 1);
  instantanea(pdf, "informe-formulario");
  const auto v = palabras(pdf);
  const Palabra* a = busca(v, 1, "1.234,50");
  const Palabra* b = busca(v, 1, "98,00");
  const Palabra* c = busca(v, 1, "1.332,50");
  ASSERT_TRUE(a && b && c);
  // Half a point is the tolerance: a shift as wide as a digit would fail.
  EXPECT_NEAR(a->xMax, b->xMax, 0.5);
  EXPECT_NEAR(a->xMax, c->xMax, 0.5);
  EXPECT_NE(busca(v, 1, "Ventas"), nullptr);
}

// A wider face for "Texto" than the default (DejaVu Sans 10, A4 portrait):
// four columns of 25 characters fit the page in the default font, not in
// that one, which is refused rather than printed with its right columns cut.
TEST_F(InformePdf, AReportWiderThanThePageIsRefusedNotCut) {
  const std::string datos = dir.file("Datos.dbf");
  std::vector<COLUMNAINFORME> columnas;
  {
    std::vector<FieldDef> campos;
    // Four fields of 25 make 100 characters across, before the spacing between columns.
    for (int i = 1; i <= 4; ++i) campos.push_back({"C" + std::to_string(i), 'C', 25, 0});
    DbfTable::create(datos, campos);
    DbfTable t(datos);
    t.APPEND();
    // The record and the column descriptions are filled in the same loop, so column i describes
    // field i.
    for (int i = 1; i <= 4; ++i) {
      t.FIELDPUT(i, Value("Columna " + std::to_string(i)));
      COLUMNAINFORME c;
      c.cabecera = "Cabecera " + std::to_string(i);
      c.tipo = "C";
      c.ancho = 25;
      c.alineacion = "I";
      columnas.push_back(c);
    }
    t.CLOSE();
  }
  struct Caso {
    const char* nombre;
    std::optional<FUENTEIMPRESION> texto;
    ResultadoImpresion resultado;
  };
  // The same table and columns are printed twice; only the text font changes, so the refusal can
  // come from nothing else.
  for (const Caso& c : {Caso{"por defecto", std::nullopt, ResultadoImpresion::Impreso},
                        Caso{"DejaVu Sans 10", FUENTEIMPRESION::deCara("DejaVu Sans", 10), ResultadoImpresion::NadaImpreso}}) {
    SCOPED_TRACE(c.nombre);
    AjustesImpresion ajustes;
    // The third font is the one for the text; the titles keep theirs.
    if (c.texto) ajustes.AFONTSACT.at(2) = *c.texto;
    const std::string pdf = dir.file(std::string(c.nombre) + ".pdf");
    gui::PdfPrintDevice dispositivo(pdf);
    JSERVER tabla(datos);
    // The printer is driven directly here, not through the command, so its result and its reason
    // for refusing can be read.
    JIMPREPORTPRINTER p(ajustes, dispositivo, columnas, {{"RG", 1}}, tabla, true, false);
    EXPECT_EQ(p.START(), c.resultado);
    tabla.CLOSE();
    if (c.resultado == ResultadoImpresion::Impreso) {
      EXPECT_TRUE(p.rechazo().empty());
      EXPECT_NE(busca(palabras(pdf), 1, "Cabecera"), nullptr);
      continue;
    }
    EXPECT_THAT(p.rechazo(), ::testing::HasSubstr("El informe no cabe en el ancho de la hoja"));
    // The refusal must leave no file behind, so it cannot be mistaken for a printed report.
    EXPECT_FALSE(std::filesystem::exists(pdf));
  }
}

// The titles' fonts as another program left them in "impre.dat" (rows and
// sizes of three digits): a title the page cannot hold (a letter taller
// than the sheet, or most of it above the sheet at its row) was printed off
// the page, and the PDF lacked it without a word. It is refused, naming the
// title and its letter; a large letter that stands on the page prints.
TEST_F(InformePdf, ATitleThePageCannotHoldIsRefusedNotDropped) {
  const std::string tabla = dir.file("Lista.dbf");
  DbfTable::create(tabla, {{"NOMBRE", 'C', 20, 0}});
  {
    DbfTable t(tabla);
    t.APPEND();
    t.FIELDPUT(1, Value("Cliente"));
    t.CLOSE();
  }
  const std::string dic = dir.file("Listados.dbf");
  testsupport::escribeDiccionario(dic, {{.id = 1, .trabajo = "LISTA", .origen = "C", .descripcion = "Nombre",
                                         .cabecera = "Nombre", .clave = "NOMBRE", .ancho = 20}});
  const std::string comun = dir.file("Comun");
  std::filesystem::create_directories(comun);
  struct Caso {
    const char* nombre;
    const char* posiciones;  // general title, job title; the rest as the defaults
    const char* fuentes;     // general title, job title; text and highlighted as the defaults
    const char* rechazo;     // empty: printed, both titles on page 1
  };
  // Some literals are split after \xB7 because a hexadecimal escape takes every hex digit that
  // follows: joined to "CP", the C would become part of the number. Before a blank or "IP" no
  // split is needed. The 999 point letter is almost 14 inches high, more than an A4 sheet.
  const Caso casos[] = {
      {"por defecto", "CP  2  0\xB7" "CP  5  0", " 5NNN\xB7 7SNN", ""},
      {"trabajo de 999 puntos", "CP  2  0\xB7" "CP  5  0", " 5NNN\xB7" "C999SNNTimes Roman",
       "El título del trabajo no cabe en la hoja con la letra Times Roman 999 pts en su posición; elija una letra "
       "más pequeña o cambie la posición en la pestaña Ajustes"},
      {"general de 72 puntos en la fila 2", "CP  2  0\xB7" "CP  5  0", "C 72NNNTimes Roman\xB7 7SNN",
       "El título general no cabe en la hoja con la letra Times Roman 72 pts en su posición"},
      {"general en la fila 0", "CP  0  0\xB7" "CP  5  0", " 5NNN\xB7 7SNN", "El título general no cabe en la hoja"},
      {"general de 72 puntos en la fila 12", "CP 12  0\xB7" "CP 20  0", "C 72NNNTimes Roman\xB7 7SNN", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    {
      // Binary mode writes the \r\n and the 0xB7 separators as they are. The file is emptied for
      // each case, and the block closes it before the command reads it.
      std::ofstream f(comun + "/impre.dat", std::ios::binary | std::ios::trunc);
      // Positions make the first line and fonts the second; the entries added here are the same in
      // all cases, so only the two titles vary.
      f << c.posiciones << "\xB7IP  3  0\xB7" "DP  3  0\xB7" "CP 27  0\r\n" << c.fuentes << "\xB7 3NNN\xB7 3SNN";
    }
    const std::string pdf = dir.file(std::string(c.nombre) + ".pdf");
    int estado = -1;
    const std::string salida = informe("lista '" + dic + "' lista '" + tabla + "' --titulo Empresas --comun '" +
                                           comun + "' --pdf '" + pdf + "'",
                                       &estado);
    if (*c.rechazo) {
      EXPECT_NE(estado, 0);
      EXPECT_THAT(salida, ::testing::HasSubstr(c.rechazo));
      EXPECT_FALSE(std::filesystem::exists(pdf));
      continue;
    }
    ASSERT_EQ(estado, 0) << salida;
    int titulos = 0;
    // The title given to the command is printed as both general and job title, and the table's own
    // words differ from it. A title lost off the page would leave a count of 1.
    for (const Palabra& p : palabras(pdf)) titulos += p.pagina == 1 && p.texto == "Empresas";
    EXPECT_EQ(titulos, 2);
  }
}

}  // namespace

#endif
