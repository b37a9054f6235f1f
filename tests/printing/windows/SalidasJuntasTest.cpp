// The outputs of one run of the developer command with the real PDF
// device: a run that fails once one output is written (another program
// makes and holds a file the run had not taken, or takes a new name
// meanwhile) leaves every output as it was.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/Globals.h"
#include "platform/dbf/DbfTable.h"
#include "platform/gui/PrintDevices.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Settings.h"
#include "printing/InformeFormulario.h"
#include "printing/InformeLista.h"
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
  const std::string forma = dir.file("Form.dbf");
  DbfTable::create(forma, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 30, 0}});
  {
    DbfTable t(forma);
    t.APPEND();
    t.FIELDPUT(1, Value(1));
    t.FIELDPUT(3, Value("Venta         1.234,50"));
    t.CLOSE();
  }
  const std::string pdf = dir.write("a.pdf", "pdf anterior"), datos = dir.file("d.dbf");
  std::ostringstream err;
  EXPECT_EQ(ordenInformeFormulario({forma, "--diseno", "14,C,I,CCONCEPTO;8,N,D,NIMPORTE", "--pdf", pdf, "--dbf", datos},
                                   err, conOtro({}, [&] { otroLoCreaYLoRetiene(datos); })),
            1);
  EXPECT_THAT(err.str(), HasSubstr("No se ha podido grabar el fichero d.dbf: lo está usando otro programa"));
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

}  // namespace
