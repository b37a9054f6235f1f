// The outputs of one run of the developer command with the real PDF
// device: a run that fails once one output is written (another program
// makes and holds a file the run had not taken, or takes a new name
// meanwhile) leaves every output as it was; and neither the PDF device nor
// the command writes onto the names of the tables' own files.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/Globals.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/gui/PrintDevices.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Settings.h"
#include "printing/DemostracionRejilla.h"
#include "printing/InformeFormulario.h"
#include "printing/InformeLista.h"
#include "printing/JImprime.h"
#include "support/DiccionarioInforme.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

using ::testing::HasSubstr;

namespace {

std::string bytesDe(const std::string& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The real PDF device, with a step of another program in between: before
// the job starts, or once the PDF is complete.
class PdfConOtroPrograma final : public ui::PrintDevice {
 public:
  PdfConOtroPrograma(const std::string& fichero, std::function<void()> alEmpezar, std::function<void()> alTerminar)
      : d_(fichero), alEmpezar_(std::move(alEmpezar)), alTerminar_(std::move(alTerminar)) {}
  bool open(const std::string& trabajo) override { return d_.open(trabajo); }
  ui::PrintSize printableArea() const override { return d_.printableArea(); }
  int logPixelsY() const override { return d_.logPixelsY(); }
  void selectFont(const ui::PrintFont& font) override { d_.selectFont(font); }
  ui::PrintSize textExtent(const std::string& text) override { return d_.textExtent(text); }
  bool startJob() override {
    if (alEmpezar_) alEmpezar_();
    return d_.startJob();
  }
  void drawText(ui::PrintPoint at, const std::string& text) override { d_.drawText(at, text); }
  void drawLine(ui::PrintPoint from, ui::PrintPoint to, const ui::PrintPen& pen) override {
    d_.drawLine(from, to, pen);
  }
  void drawPicture(const ui::PrintPicture& bmp, ui::PrintPoint at, int width, int height) override {
    d_.drawPicture(bmp, at, width, height);
  }
  void newPage() override { d_.newPage(); }
  bool endJob() override {
    const bool hecho = d_.endJob();
    if (alTerminar_) alTerminar_();
    return hecho;
  }
  void abortJob() override { d_.abortJob(); }
  std::string failure() const override { return d_.failure(); }
  void setReplaceHook(ReplaceHook hook) override { d_.setReplaceHook(std::move(hook)); }

 private:
  gui::PdfPrintDevice d_;
  std::function<void()> alEmpezar_, alTerminar_;
};

class SalidasJuntas : public ::testing::Test {
 protected:
  SalidasJuntas() {
    tabla = dir.file("Clientes.dbf");
    DbfTable::create(tabla, {{"NOMBRE", 'C', 20, 0}});
    DbfTable t(tabla);
    t.APPEND();
    t.FIELDPUT(1, Value("Cliente"));
    t.CLOSE();
    dic = dir.file("Listados.dbf");
    testsupport::escribeDiccionario(dic, {{.id = 1, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Nombre",
                                           .cabecera = "Nombre", .clave = "NOMBRE", .ancho = 20}});
  }
  ~SalidasJuntas() override {
    resetCoreGlobals();
    resetSettings();
  }
  // The other program's file at `fichero`, held from now on.
  void otroLoCreaYLoRetiene(const std::string& fichero) {
    dir.write(os::fileName(fichero), "del otro programa");
    otro = testsupport::holder(fichero, testsupport::Hold::FlockSh);
    ASSERT_EQ(otro->ask('o'), 0);
  }
  FabricaPdf conOtro(std::function<void()> alEmpezar, std::function<void()> alTerminar) {
    return [alEmpezar, alTerminar](const std::string& fichero) {
      return std::unique_ptr<ui::PrintDevice>(std::make_unique<PdfConOtroPrograma>(fichero, alEmpezar, alTerminar));
    };
  }
  // The text form the command prints: one line of layout 1.
  std::string escribeForma() {
    const std::string forma = dir.file("Form.dbf");
    DbfTable::create(forma, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 30, 0}});
    DbfTable t(forma);
    t.APPEND();
    t.FIELDPUT(1, Value(1));
    t.FIELDPUT(3, Value("Venta         1.234,50"));
    t.CLOSE();
    return forma;
  }
  std::vector<std::string> obrasEn(const std::string& carpeta) {
    std::vector<std::string> out;
    for (const os::DirEntry& e : os::listDir(carpeta, std::string(os::kWorkFolderPrefix) + ".*")) out.push_back(e.name);
    return out;
  }

  testsupport::TempDir dir;
  std::string tabla, dic;
  std::unique_ptr<testsupport::Driven> otro;
};

// The export is written, then the PDF, which had no file at the start, is
// made and held by another program: the run names it and the old export
// stays.
TEST_F(SalidasJuntas, AFileAnotherProgramMakesMeanwhileLeavesTheOtherOutputAsItWas) {
  const std::string datos = dir.file("d.dbf"), pdf = dir.file("a.pdf");
  DbfTable::create(datos, {{"VIEJO", 'C', 5, 0}});
  const std::string antes = bytesDe(datos);
  std::ostringstream err;
  EXPECT_EQ(ordenInformeLista({dic, "clientes", tabla, "--pdf", pdf, "--datos-dbf", datos}, err,
                              conOtro([&] { otroLoCreaYLoRetiene(pdf); }, {})),
            1);
  EXPECT_THAT(err.str(), HasSubstr("No se ha podido crear el fichero " + pdf + ": lo está usando otro programa"));
  EXPECT_EQ(bytesDe(datos), antes);
  EXPECT_EQ(bytesDe(pdf), "del otro programa");
  EXPECT_THAT(obrasEn(dir.path()), ::testing::IsEmpty());
}

// The text form prints its PDF first: an export refused after it leaves
// the old PDF as it was.
TEST_F(SalidasJuntas, AnExportRefusedAfterThePdfLeavesTheOldPdf) {
  const std::string forma = escribeForma();
  const std::string pdf = dir.write("a.pdf", "pdf anterior"), datos = dir.file("d.dbf");
  std::ostringstream err;
  EXPECT_EQ(ordenInformeFormulario({forma, "--diseno", "14,C,I,CCONCEPTO;8,N,D,NIMPORTE", "--pdf", pdf, "--dbf", datos},
                                   err, conOtro({}, [&] { otroLoCreaYLoRetiene(datos); })),
            1);
  EXPECT_THAT(err.str(), HasSubstr("No se ha podido grabar el fichero " + datos + ": lo está usando otro programa"));
  EXPECT_EQ(bytesDe(pdf), "pdf anterior");
  EXPECT_EQ(bytesDe(datos), "del otro programa");
  EXPECT_THAT(obrasEn(dir.path()), ::testing::IsEmpty());
}

// A new name that another program takes while the run writes is not
// replaced, and the run's other new name, put before the refusal, goes
// again.
TEST_F(SalidasJuntas, ANewNameAnotherProgramTakesMeanwhileIsLeftToIt) {
  const std::string datos = dir.file("d.dbf"), pdf = dir.file("a.pdf");
  std::ostringstream err;
  EXPECT_EQ(ordenInformeLista({dic, "clientes", tabla, "--datos-dbf", datos, "--pdf", pdf}, err,
                              conOtro({}, [&] { dir.write("a.pdf", "del otro programa"); })),
            1);
  EXPECT_EQ(err.str(), "No se ha podido grabar el fichero " + pdf +
                           ": otro programa lo ha creado mientras se escribía\n");
  EXPECT_EQ(bytesDe(pdf), "del otro programa");
  EXPECT_FALSE(std::filesystem::exists(datos));
  EXPECT_THAT(obrasEn(dir.path()), ::testing::IsEmpty());
}

// One page, for the device's own refusals.
class UnaPagina : public PropietarioImpresion {
 public:
  Array ordenesPagina(const std::string&) override { return Array{Array{1, "Página", 1, 1, 10, 2, Value()}, Array{4}}; }
};

// A table with a memo and an order, as a company's.
void tablaConMemoEIndice(const std::string& ruta) {
  DBSERVER::DBCREATE(ruta, {{"N", 'N', 5, 0}, {"M", 'M', 10, 0}});
  DBSERVER s(ruta, DBSERVER::Share::Exclusive);
  s.APPEND();
  s.FIELDPUT(2, Value("memo"));
  s.CREATEORDER("N", {}, "N");
  s.CLOSE();
}

// The table opens as it was: its memo read through its order.
void abreComoEra(const std::string& ruta) {
  DBSERVER s(ruta, DBSERVER::Share::Exclusive);
  s.SETORDER(1);
  s.GOTOP();
  EXPECT_EQ(s.FIELDGET(2).toText(), "memo");
  s.CLOSE();
}

// A PDF named onto a table's journal, or onto one file of a table, held by
// nobody, is refused before any page, and nothing changes.
TEST_F(SalidasJuntas, ThePdfDeviceKeepsOffTheTablesOwnFiles) {
  const std::string cuentas = dir.file("Cuentas.dbf");
  tablaConMemoEIndice(cuentas);
  dir.write("Cuentas.vrj", "diario");
  const auto antes = testsupport::snapshot(dir);
  auto imprime = [&](const std::string& pdf) {
    UnaPagina propietario;
    gui::PdfPrintDevice dispositivo(pdf);
    JIMPRIME j(propietario, "Prueba", dispositivo, fuenteDemostracion(), 60, 80);
    EXPECT_EQ(j.START(), ResultadoImpresion::Fallido);
    return j.motivoFallo();
  };
  EXPECT_EQ(imprime(dir.file("Cuentas.vrj")),
            "No se puede grabar el fichero " + dir.file("Cuentas.vrj") + ": es el diario de cambios de una tabla");
  for (const char* nombrado : {"Cuentas.cdx", "CUENTAS.DBF", "cuentas.FPT"}) {
    SCOPED_TRACE(nombrado);
    EXPECT_EQ(imprime(dir.file(nombrado)),
              "No se puede grabar el fichero " + dir.file(nombrado) + ": es un fichero de la tabla Cuentas.dbf");
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
}

// The command's PDF, text or DBF export named onto the index or the memo
// file of a table (or a PDF onto its .dbf), nobody holding the table, once
// ended 0 without a word and left a table no program opened. Now each run
// is refused before anything is written, naming the table, which then
// opens as it was.
TEST_F(SalidasJuntas, TheCommandWritesNoOutputOntoAFileOfATable) {
  const std::string forma = escribeForma();
  const std::string t = dir.file("t.dbf");
  tablaConMemoEIndice(t);
  const auto antes = testsupport::snapshot(dir);
  const FabricaPdf pdf = conOtro({}, {});
  const struct {
    bool formulario;
    const char* opcion;
    const char* salida;
  } casos[] = {
      {false, "--pdf", "t.cdx"},  {false, "--pdf", "T.FPT"},    {false, "--pdf", "t.dbf"},
      {false, "--datos-dbf", "t.cdx"},
      {true, "--pdf", "t.cdx"},   {true, "--txt", "t.fpt"},     {true, "--txt", "t.dbf"},
      {true, "--dbf", "t.fpt"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.formulario ? "formulario " : "lista ") + c.opcion + " " + c.salida);
    std::ostringstream err;
    const int r = c.formulario
                      ? ordenInformeFormulario({forma, "--diseno", "14,C,I,CCONCEPTO;8,N,D,NIMPORTE", c.opcion,
                                                dir.file(c.salida)},
                                               err, pdf)
                      : ordenInformeLista({dic, "clientes", tabla, c.opcion, dir.file(c.salida)}, err, pdf);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(err.str(), "No se puede grabar el fichero " + dir.file(c.salida) + ": es un fichero de la tabla t.dbf\n");
    EXPECT_EQ(testsupport::snapshot(dir), antes);
    abreComoEra(t);
  }
}

// A symbolic link that leads to no file, named as an output, was refused
// once written, as a file another program had made meanwhile. Now it is
// refused before anything is written, for what it is; the link stays as
// it was and nothing is made where it leads.
TEST_F(SalidasJuntas, AnOutputOntoALinkToNoFileIsRefusedForWhatItIs) {
  const std::string forma = escribeForma();
  std::filesystem::create_directory(dir.file("o"));
  const std::string enlace = dir.file("o/enlace.dbf");
  std::filesystem::create_symlink("no-esta", enlace);
  const FabricaPdf pdf = conOtro({}, {});
  const struct {
    bool formulario;
    const char* opcion;
  } casos[] = {{false, "--pdf"}, {false, "--datos-dbf"}, {true, "--pdf"}, {true, "--txt"}, {true, "--dbf"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.formulario ? "formulario " : "lista ") + c.opcion);
    std::ostringstream err;
    const int r =
        c.formulario
            ? ordenInformeFormulario({forma, "--diseno", "14,C,I,CCONCEPTO;8,N,D,NIMPORTE", c.opcion, enlace}, err, pdf)
            : ordenInformeLista({dic, "clientes", tabla, c.opcion, enlace}, err, pdf);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(err.str(),
              "No se puede grabar el fichero " + enlace + ": es un enlace simbólico que no lleva a ningún fichero\n");
    EXPECT_EQ(std::filesystem::read_symlink(enlace), "no-esta");
    EXPECT_THAT(os::entryNames(dir.file("o")), ::testing::ElementsAre("enlace.dbf"));
  }
}

}  // namespace
