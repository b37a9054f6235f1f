// The text form: its printer on the recording device, its engine's print
// command with the dialog's device (a printer, a PDF file), and its DBF and
// text exports read back.

#include <gmock/gmock.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <iterator>

#include "ImpresorasPaginasPrueba.h"
#include "core/Globals.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "platform/dbf/DbServer.h"
#include "printing/JImpForm.h"
#include "platform/os/Path.h"
#include "printing/SalidaPdf.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace paginasprueba;

namespace {

struct Linea {
  std::string texto;
  int numform = 1;
  int linea = 0;
};

// NUMFORM, LINEA and TEXTO, the third.
void escribeFormulario(const std::string& fichero, const std::vector<Linea>& lineas) {
  DbfTable::create(fichero, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 60, 0}});
  JSERVER t(fichero);
  for (const Linea& l : lineas) {
    t.APPEND();
    t.FIELDPUT("TEXTO", Value(l.texto));
    t.FIELDPUT("NUMFORM", Value(l.numform));
    t.FIELDPUT("LINEA", Value(l.linea));
  }
  t.CLOSE();
}

std::string bytesFichero(const std::string& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The file dialogs' requests and the documents opened, kept.
class Ui : public ui::ScriptedUi {
 public:
  std::vector<ui::FileRequest> pedidos;
  std::vector<std::string> abiertos;
  std::optional<std::string> chooseFile(const ui::FileRequest& r) override {
    pedidos.push_back(r);
    return ScriptedUi::chooseFile(r);
  }
  bool openDocument(const std::string& path) override {
    abiertos.push_back(path);
    return true;
  }
  std::vector<std::string> papelera;
  bool moveToTrash(const std::string& path) override {
    papelera.push_back(path);
    return true;
  }
};

class FormularioTest : public ::testing::Test {
 protected:
  FormularioTest() { GIMPEXPOR = dir.path(); }
  ~FormularioTest() override {
    resetCoreGlobals();
    resetSettings();
  }
  ResultadoImpresion imprime(const std::vector<Linea>& lineas) {
    const std::string f = dir.file("form" + std::to_string(++n_) + ".dbf");
    escribeFormulario(f, lineas);
    dev = ui::RecordingPrintDevice(metricas());
    JIMPFORMPRINTER p(ajustes, dev, f, disenos);
    const ResultadoImpresion r = p.START();
    paginas = p.paginas();
    return r;
  }
  std::vector<Linea> numeradas(int n) {
    std::vector<Linea> v;
    for (int i = 1; i <= n; ++i) v.push_back({"L" + std::to_string(i)});
    return v;
  }
  std::vector<std::string> textosSinTitulos(std::size_t pagina) {
    std::vector<std::string> r;
    for (const auto& c : dev.texts(pagina))
      if (c.text[0] == 'L') r.push_back(c.text);
    return r;
  }

  testsupport::TempDir dir;
  Ui ui;
  AjustesImpresion ajustes;
  ui::RecordingPrintDevice dev;
  std::vector<DisenoFormulario> disenos{{{10, "C", "I", ""}}};
  int paginas = 0;
  int n_ = 0;
};

// 20 lines a page; records from row 8: 10 record lines.
TEST_F(FormularioTest, PagesComeFromTheRecordCount) {
  ajustes.APOSICIONES[4] = {'C', 'P', 8, 0};
  EXPECT_EQ(imprime({}), ResultadoImpresion::Impreso);
  EXPECT_EQ(paginas, 0);
  ASSERT_EQ(dev.pages().size(), 1u);  // the titles alone
  EXPECT_THAT(textosSinTitulos(0), IsEmpty());

  imprime(numeradas(25));
  EXPECT_EQ(paginas, 3);
  ASSERT_EQ(dev.pages().size(), 3u);
  EXPECT_EQ(textosSinTitulos(2), (std::vector<std::string>{"L21", "L22", "L23", "L24", "L25"}));
  EXPECT_EQ(dev.texts(0)[0].at.y, y(8));

  ajustes.SICOMPROBARPAGINAS = true;
  ajustes.AQUEPAGINAS = {3};
  imprime(numeradas(25));
  ASSERT_EQ(dev.pages().size(), 1u);
  EXPECT_EQ(textosSinTitulos(0), (std::vector<std::string>{"L21", "L22", "L23", "L24", "L25"}));
}

TEST_F(FormularioTest, RulesShortTextsAndDigitWideColumns) {
  disenos = {{{10, "C", "I", ""}, {8, "N", "D", ""}, {5, "C", "C", ""}}};
  ajustes.APOSICIONES[4] = {'C', 'P', 8, 30};
  imprime({{"", 0, 1}, {"Venta     1.234,50"}, {"L corto"}});
  // A rule from the margin to the page's right edge, on the upper edge of line 8.
  const auto l = dev.lines(0);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].at, (ui::PrintPoint{31, 500 - 7 * 25}));
  EXPECT_EQ(l[0].to, (ui::PrintPoint{4800, 500 - 7 * 25}));
  EXPECT_EQ(l[0].pen, (ui::PrintPen{std::nullopt, 0, 1}));
  // Column 2 at 11 + 210 + 21 = 242, 8 digits (96) wide; "1.234,50" is 87.
  const auto t = dev.texts(0);
  const auto importe = std::find_if(t.begin(), t.end(), [](const auto& c) { return c.text == "1.234,50"; });
  ASSERT_NE(importe, t.end());
  EXPECT_EQ(importe->at, (ui::PrintPoint{30 + 242 + 96 - 87, y(9)}));
  // The short line fills its first column only.
  EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const auto& c) { return c.at.y == y(10); }), 1);
}

TEST_F(FormularioTest, TitlesWithSemicolonsStayWhole) {
  ajustes.CTITULOGENERAL = "Uno;Dos";
  imprime(numeradas(1));
  const auto t = dev.texts(0);
  EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const auto& c) { return c.text == "Uno;Dos" && c.at.y == y(2); }));
}

TEST_F(FormularioTest, TheEngineTellsWhyNothingWasPrinted) {
  const std::string f = dir.file("f.dbf");
  escribeFormulario(f, {{"L1"}});
  JIMPFORM motor(nullptr, "General", "Trabajo", f, disenos);
  DialogoPrueba d;
  ui::RecordingPrintDevice rec(metricas());
  d.d = &rec;
  d.a.CTITULOTRABAJO = "Trabajo";
  d.a.APOSICIONES[4] = {'C', 'P', 18, 0};
  EXPECT_FALSE(motor.ORDENIMPRIMIR(d));
  d.a.APOSICIONES[4] = {'C', 'P', 7, 0};
  rec.metrics().openable = false;
  EXPECT_FALSE(motor.ORDENIMPRIMIR(d));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(kMensajeSinLineas, kMensajeImpresoraNoValida));
  rec.metrics().openable = true;
  EXPECT_TRUE(motor.ORDENIMPRIMIR(d));
  EXPECT_THAT(ui.progressLog(), testing::Contains("principal Trabajo"));
  EXPECT_THAT(ui.progressLog(), testing::Contains("texto Preparando hoja n. 1"));
}

TEST_F(FormularioTest, APdfFileIsAskedWrittenWholeAndOpened) {
  const std::string f = dir.file("f.dbf");
  escribeFormulario(f, {{"L1"}});
  JIMPFORM motor(nullptr, "General", "Balance 2005.01", f, disenos);
  DialogoPrueba d;
  d.a.CTITULOTRABAJO = "Balance 2005.01";
  std::vector<std::string> creados;
  SALIDAPDF pdf(nullptr, [&](const std::string& fichero) {
    creados.push_back(fichero);
    ui::RecordingPrintDevice::Metrics m = metricas();
    m.file = fichero;
    return std::make_unique<ui::RecordingPrintDevice>(m);
  });
  d.d = &pdf;
  // Cancelled: nothing to say.
  ui.answerFile(std::nullopt);
  EXPECT_FALSE(motor.ORDENIMPRIMIR(d));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), IsEmpty());
  ASSERT_EQ(ui.pedidos.size(), 1u);
  EXPECT_EQ(ui.pedidos[0].caption, "Nombre del fichero");
  EXPECT_EQ(ui.pedidos[0].proposedName, "Balance 2005.01");
  ASSERT_EQ(ui.pedidos[0].filters.size(), 1u);
  EXPECT_EQ(ui.pedidos[0].filters[0].mask, "*.pdf");
  EXPECT_EQ(ui.pedidos[0].filters[0].description, "Documento PDF");
  // Chosen without extension: ".pdf", opened once complete.
  ui.answerFile(dir.file("salida"));
  EXPECT_TRUE(motor.ORDENIMPRIMIR(d));
  EXPECT_THAT(creados, ElementsAre(dir.file("salida.pdf")));
  ASSERT_EQ(ui.abiertos.size(), 1u);
  EXPECT_NE(ui.abiertos[0].find("salida.pdf"), std::string::npos);
  EXPECT_TRUE(ui.papelera.empty());
  // Replacing a file: agreed, and the old one goes to the trash.
  std::ofstream(dir.file("salida.pdf")) << "anterior";
  ui.answerFile(dir.file("salida.pdf")).answerYes();
  EXPECT_TRUE(motor.ORDENIMPRIMIR(d));
  ASSERT_EQ(ui.papelera.size(), 1u);
  EXPECT_NE(ui.papelera[0].find("salida.pdf"), std::string::npos);
  EXPECT_EQ(ui.abiertos.size(), 2u);
}

// A table's journal is no PDF's: refused as a folder is, before the
// question about replacing it, and left as it was.
TEST_F(FormularioTest, APdfOntoATablesJournalIsRefusedBeforeTheQuestion) {
  const std::string f = dir.file("f.dbf");
  escribeFormulario(f, {{"L1"}});
  std::ofstream(dir.file("Cuentas.vrj")) << "diario";
  JIMPFORM motor(nullptr, "General", "Balance 2005.01", f, disenos);
  DialogoPrueba d;
  SALIDAPDF pdf(nullptr, [&](const std::string&) { return std::make_unique<ui::RecordingPrintDevice>(metricas()); });
  d.d = &pdf;
  ui.answerFile(dir.file("Cuentas.vrj"));
  EXPECT_FALSE(motor.ORDENIMPRIMIR(d));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No se puede grabar el fichero " + dir.file("Cuentas.vrj") +
                          ": es el diario de cambios de una tabla"));
  EXPECT_THAT(ui.texts(ui::MessageKind::Question), IsEmpty());
  std::ifstream in(dir.file("Cuentas.vrj"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "diario");
}

// The question before a file is replaced names the whole file name: a
// PDF and a text of one name differ only by it. Answered no, both stay.
TEST_F(FormularioTest, TheQuestionBeforeReplacingNamesTheWholeFileName) {
  const std::string f = dir.file("f.dbf");
  escribeFormulario(f, {{"L1"}});
  std::ofstream(dir.file("enlace.pdf")) << "pdf anterior";
  std::ofstream(dir.file("enlace.txt")) << "texto anterior";
  const auto antes = testsupport::snapshot(dir);
  JIMPFORM motor(nullptr, "General", "Balance", f, disenos);
  DialogoPrueba d;
  SALIDAPDF pdf(nullptr, [&](const std::string&) { return std::make_unique<ui::RecordingPrintDevice>(metricas()); });
  d.d = &pdf;
  ui.answerFile(dir.file("enlace.pdf")).answerNo();
  EXPECT_FALSE(motor.ORDENIMPRIMIR(d));
  ui.answerFile(dir.file("enlace.txt")).answerNo();
  EXPECT_FALSE(motor.ORDENEXPORTARTXT(d));
  EXPECT_THAT(ui.texts(ui::MessageKind::Question),
              ElementsAre("El fichero enlace.pdf ya existe. ¿ Lo sobreescribimos ?",
                          "El fichero enlace.txt ya existe. ¿ Lo sobreescribimos ?"));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), IsEmpty());
  EXPECT_EQ(testsupport::snapshot(dir), antes);
}

// No file of a table takes a PDF or a text ("Imprimir" to a PDF, "Guardar"
// as text), nor a DBF export named onto its memo file or index: each is
// refused before the question about replacing it, and the table is left
// as it was. A DBF export onto the table's .dbf is still its replacement,
// asked about.
TEST_F(FormularioTest, AnOutputOntoAFileOfATableIsRefusedBeforeTheQuestion) {
  const std::string f = dir.file("f.dbf");
  escribeFormulario(f, {{"L1"}});
  const std::string cuentas = dir.file("Cuentas.dbf");
  DBSERVER::DBCREATE(cuentas, {{"N", 'N', 5, 0}, {"M", 'M', 10, 0}});
  {
    DBSERVER s(cuentas, DBSERVER::Share::Exclusive);
    s.APPEND();
    s.FIELDPUT(2, Value("memo"));
    s.CREATEORDER("N", {}, "N");
    s.CLOSE();
  }
  const auto antes = testsupport::snapshot(dir);
  JIMPFORM motor(nullptr, "General", "Balance", f, disenos);
  DialogoPrueba d;
  SALIDAPDF pdf(nullptr, [&](const std::string&) { return std::make_unique<ui::RecordingPrintDevice>(metricas()); });
  d.d = &pdf;
  // The PDF's refusal names the path, the exports' the file.
  const struct {
    const char* salida;
    std::function<bool()> guarda;
    bool pdf = false;
  } casos[] = {
      {"Cuentas.cdx", [&] { return motor.ORDENIMPRIMIR(d); }, true},
      {"CUENTAS.DBF", [&] { return motor.ORDENIMPRIMIR(d); }, true},
      {"Cuentas.fpt", [&] { return motor.ORDENEXPORTARTXT(d); }},
      {"cuentas.dbf", [&] { return motor.ORDENEXPORTARTXT(d); }},
      {"Cuentas.fpt", [&] { return motor.ORDENEXPORTARDBF(d); }},
      {"CUENTAS.CDX", [&] { return motor.ORDENEXPORTARDBF(d); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.salida);
    ui.clear();
    ui.answerFile(dir.file(c.salida));
    EXPECT_FALSE(c.guarda());
    EXPECT_THAT(ui.texts(ui::MessageKind::Error),
                ElementsAre("No se puede grabar el fichero " + (c.pdf ? dir.file(c.salida) : c.salida) +
                            ": es un fichero de la tabla Cuentas.dbf"));
    EXPECT_THAT(ui.texts(ui::MessageKind::Question), IsEmpty());
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
  ui.clear();
  ui.answerFile(cuentas).answerNo();
  EXPECT_FALSE(motor.ORDENEXPORTARDBF(d));
  EXPECT_THAT(ui.texts(ui::MessageKind::Question), ::testing::SizeIs(1));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), IsEmpty());
  EXPECT_TRUE(ui.papelera.empty());
  EXPECT_EQ(testsupport::snapshot(dir), antes);
}

class ExportaFormularioTest : public FormularioTest {
 protected:
  ExportaFormularioTest() {
    GSIGNOMILES = ".";
    GSIGNODECIMAL = ",";
    disenos = {{{10, "C", "I", "CCONCEPTO"}, {12, "N", "D", "NIMPORTE"}},
               {{4, "C", "I", ""}, {12, "N", "D", "nimporte"}, {6, "C", "I", "Cmi campo"}}};
    fichero = dir.file("form.dbf");
    escribeFormulario(fichero, {{"Venta       1.234,50"},
                                {"", 0, 1},
                                {"xxxx       -7,25Muñoz  ", 2},
                                {"Sin diseño", 3}});
  }
  std::string fichero;
};

TEST_F(ExportaFormularioTest, DbfFieldsOncePerNameValuesAndLevels) {
  JIMPFORM motor(nullptr, "General", "Balance 2005.01", fichero, disenos);
  DialogoPrueba d;
  ui.answerFile(dir.file("exportado"));
  motor.ORDENEXPORTAR(d, 1);
  EXPECT_EQ(ui.pedidos.at(0).proposedName, "Balance 2005 01");
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), IsEmpty());
  EXPECT_EQ(GIMPEXPOR, os::withSlash(dir.path()));
  DbfTable t(dir.file("exportado.dbf"));
  std::vector<std::string> nombres;
  for (int i = 1; i <= t.fieldCount(); ++i) {
    const FieldDef& c = t.fieldDef(i);
    nombres.push_back(c.name + " " + c.type + std::to_string(c.length) + "." + std::to_string(c.decimals));
  }
  EXPECT_THAT(nombres, ElementsAre("CONCEPTO C10.0", "IMPORTE N14.2", "MI_CAMPO C6.0", "NIVEL N2.0"));
  t.CLOSE();
  JSERVER s(dir.file("exportado.dbf"));
  ASSERT_EQ(s.RECCOUNT(), 4);
  EXPECT_EQ(RTrim(s.FIELDGET("CONCEPTO").toText()), "Venta");
  EXPECT_DOUBLE_EQ(s.FIELDGET("IMPORTE").toNumber(), 1234.5);
  EXPECT_EQ(s.FIELDGET("NIVEL").toNumber(), 1);
  s.SKIP(1);
  EXPECT_EQ(s.FIELDGET("NIVEL").toNumber(), 0);
  s.SKIP(1);
  EXPECT_DOUBLE_EQ(s.FIELDGET("IMPORTE").toNumber(), -7.25);
  EXPECT_EQ(RTrim(s.FIELDGET("MI_CAMPO").toText()), "Muñoz");
  EXPECT_EQ(s.FIELDGET("NIVEL").toNumber(), 2);
  s.SKIP(1);
  EXPECT_EQ(s.FIELDGET("NIVEL").toNumber(), 0);
  s.CLOSE();
}

TEST_F(ExportaFormularioTest, TextLinesWithoutTrailingBlanks) {
  JIMPFORM motor(nullptr, "General", "Balance 2005.01", fichero, disenos);
  DialogoPrueba d;
  ui.answerFile(dir.file("exportado"));
  motor.ORDENEXPORTAR(d, 2);
  EXPECT_EQ(ui.pedidos.at(0).proposedName, "Balance 2005.01");
  EXPECT_EQ(ui.pedidos.at(0).filters.at(0).mask, "*.txt");
  const std::string esperado = "Venta       1.234,50\r\n\r\nxxxx       -7,25Mu\xF1oz\r\nSin dise\xF1o\r\n";
  EXPECT_EQ(bytesFichero(dir.file("exportado.txt")), esperado);
  // Cancelled: the file is left as it was.
  ui.answerFile(std::nullopt);
  motor.ORDENEXPORTAR(d, 2);
  EXPECT_EQ(bytesFichero(dir.file("exportado.txt")), esperado);
}

// A name ending in a separator names a folder: no extension is added to
// make it a hidden file in there; the folder's name is refused, as an
// existing one or as one that is not there.
TEST_F(ExportaFormularioTest, ANameEndingInASeparatorIsAFolderNotAFile) {
  JIMPFORM motor(nullptr, "General", "Balance", fichero, disenos);
  DialogoPrueba d;
  std::filesystem::create_directory(dir.file("hay"));
  const std::string hay = os::withSlash(dir.file("hay")), falta = os::withSlash(dir.file("falta"));
  for (int tipo : {1, 2}) {
    ui.answerFile(hay);
    motor.ORDENEXPORTAR(d, tipo);
    ui.answerFile(falta);
    motor.ORDENEXPORTAR(d, tipo);
  }
  const std::string enHay = "No se puede grabar el fichero " + hay + ": es una carpeta";
  const std::string enFalta = "No se puede grabar el fichero " + falta + ": no existe la carpeta " + falta;
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(enHay, enFalta, enHay, enFalta));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("hay")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("falta")));
}

}  // namespace

namespace {

// The text export in a child process killed at moments spread over its
// run: the chosen name holds the old file, byte for byte, or the whole new
// one.
TEST_F(ExportaFormularioTest, AKilledTextExportLeavesTheOldFileOrTheNewOne) {
  std::vector<Linea> muchas;
  for (int i = 0; i < 20000; ++i) muchas.push_back({"Línea " + std::to_string(i) + "   "});
  escribeFormulario(fichero, muchas);
  JIMPFORM motor(nullptr, "General", "Trabajo", fichero, disenos);
  DialogoPrueba d;
  const std::string medida = dir.file("medida.txt");
  ui.answerFile(medida);
  const auto inicio = std::chrono::steady_clock::now();
  ASSERT_TRUE(motor.ORDENEXPORTARTXT(d));
  const auto duracion =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio);
  const std::string nuevo = bytesFichero(medida);

  const std::string destino = dir.file("exporta.txt");
  std::ofstream(destino, std::ios::binary) << "contenido anterior";
  const std::string viejo = bytesFichero(destino);
  int viejos = 0, nuevos = 0;
  constexpr int kIntentos = 12;
  for (int intento = 0; intento < kIntentos; ++intento) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ui::ScriptedPresenter hijo;
      hijo.answerFile(destino).answerYes();
      ui::install(&hijo);
      motor.ORDENEXPORTARTXT(d);
      ::_exit(0);
    }
    // The last try is let finish: a busy machine may run the export slower
    // than the measure, and the new file must still be seen once.
    if (intento < kIntentos - 1) {
      std::this_thread::sleep_for(duracion * intento / (kIntentos - 4) +
                                  std::chrono::milliseconds(intento >= kIntentos - 2 ? 300 : 0));
      ::kill(pid, SIGKILL);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    const std::string ahora = bytesFichero(destino);
    if (ahora == viejo) {
      ++viejos;
    } else {
      ++nuevos;
      ASSERT_EQ(ahora, nuevo);
      std::ofstream(destino, std::ios::binary | std::ios::trunc) << viejo;
    }
  }
  EXPECT_GT(viejos, 0);
  EXPECT_GT(nuevos, 0);
}

}  // namespace
