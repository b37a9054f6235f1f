// A PDF that cannot be written whole is never reported as printed and never
// takes the place of the old file: a full disk or a failing disk (the fake
// file layer, or a file size limit on the developer command), a folder that
// refuses new files, a target that is a folder, a missing folder or a name
// too long, or that cannot take its name; long names that can be taken; and
// the work folders of killed jobs, removed by the next job, beside the
// user's files that only look like them.

#include <gmock/gmock.h>

#include <signal.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <optional>

#include "printing/BmpPrueba.h"
#include "core/Globals.h"
#include "platform/dbf/DbfTable.h"
#include "platform/gui/PrintDevices.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/DemostracionRejilla.h"
#include "printing/JImpForm.h"
#include "printing/SalidaPdf.h"
#include "support/DiccionarioInforme.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"
#include "transfer/SistemaDenegado.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

std::string contenido(const std::string& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Pages of numbered lines, a few kilobytes of PDF each.
class Paginas : public PropietarioImpresion {
 public:
  explicit Paginas(int n) : n_(n) {}
  Array ordenesPagina(const std::string&) override {
    Array ordenes;
    ++pagina_;
    for (int fila = 1; fila <= 50; ++fila)
      ordenes.add(Value(Array{1, "Página " + std::to_string(pagina_) + ", línea " + std::to_string(fila), fila, 1,
                              60, 2, Value()}));
    if (pagina_ >= n_) ordenes.add(Value(Array{4}));
    return ordenes;
  }

 private:
  int n_, pagina_ = 0;
};

// One page with a picture of noise, which no compression shrinks: a PDF of
// of more than one block of the file layer.
class Ruido : public PropietarioImpresion {
 public:
  explicit Ruido(const std::string& carpeta) : bmp_(os::join(carpeta, "ruido.bmp")) {
    bmpprueba::Bmp b;
    b.ancho = b.alto = 256;
    std::uint32_t x = 12345;
    for (int i = 0; i < b.ancho * b.alto; ++i) {
      x = x * 1103515245u + 12345u;
      b.pixeles.push_back(x >> 8);
    }
    std::ofstream(bmp_, std::ios::binary) << bmpprueba::escribe(b);
  }
  void carga(JIMPRIME& j) { grafico_ = j.LEEGRAFICO(bmp_); }
  Array ordenesPagina(const std::string&) override {
    return Array{Array{1, "Ruido", 1, 1, 10, 2, Value()}, Array{2, grafico_, 5, 5, 40, 40}, Array{4}};
  }

 private:
  std::string bmp_;
  int grafico_ = 0;
};

class PdfFallos : public ::testing::Test {
 protected:
  ResultadoImpresion imprime(const std::string& pdf, int paginas, std::string* motivo = nullptr) {
    Paginas propietario(paginas);
    gui::PdfPrintDevice dispositivo(pdf);
    JIMPRIME j(propietario, "Prueba", dispositivo, fuenteDemostracion(), 60, 80);
    const ResultadoImpresion r = j.START();
    if (motivo) *motivo = j.motivoFallo();
    return r;
  }
  ResultadoImpresion imprimeRuido(const std::string& pdf, std::string* motivo = nullptr) {
    Ruido propietario(dir.path());
    gui::PdfPrintDevice dispositivo(pdf);
    JIMPRIME j(propietario, "Ruido", dispositivo, fuenteDemostracion(), 60, 80);
    propietario.carga(j);
    const ResultadoImpresion r = j.START();
    if (motivo) *motivo = j.motivoFallo();
    return r;
  }
  // A table of one customer, and a dictionary whose job CLIENTES lists it.
  std::string clientes() const {
    const std::string tabla = dir.file("Clientes.dbf");
    DbfTable::create(tabla, {{"NOMBRE", 'C', 20, 0}});
    DbfTable t(tabla);
    t.APPEND();
    t.FIELDPUT(1, Value("Cliente"));
    t.CLOSE();
    return tabla;
  }
  std::string diccionarioClientes() const {
    const std::string dic = dir.file("Listados.dbf");
    testsupport::escribeDiccionario(dic, {{.id = 1, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Nombre",
                                           .cabecera = "Nombre", .clave = "NOMBRE", .ancho = 20}});
    return dic;
  }
  testsupport::TempDir dir;
};

// Every write, the last flush and the sync are checked: the job fails with
// the cause, the old file stays as it was and nothing is left beside it.
TEST_F(PdfFallos, AFileThatCannotBeWrittenWholeFailsAndKeepsTheOldOne) {
  const std::string pdf = dir.file("listado.pdf");
  // Whole, the job writes more than one block and replaces the file.
  int bloques = 0;
  {
    os::FaultyFileSystem fs;
    os::FileSystem* antes = os::setFileSystem(&fs);
    EXPECT_EQ(imprimeRuido(pdf), ResultadoImpresion::Impreso);
    os::setFileSystem(antes);
    bloques = fs.writes(".pdf.part");
    ASSERT_GE(bloques, 2);
    EXPECT_EQ(contenido(pdf).substr(0, 5), "%PDF-");
  }
  struct Caso {
    const char* nombre;
    os::FaultyFileSystem::Op op;
    int enesima;
    int error;
    const char* causa;
  };
  for (const Caso& c : {Caso{"a write amid the job", os::FaultyFileSystem::Op::Write, 1, ENOSPC, "no queda espacio en el disco"},
                        Caso{"the last write", os::FaultyFileSystem::Op::Write, bloques, ENOSPC, "no queda espacio en el disco"},
                        Caso{"the sync", os::FaultyFileSystem::Op::Sync, 1, EIO, "el disco ha fallado"}}) {
    SCOPED_TRACE(c.nombre);
    std::ofstream(pdf, std::ios::trunc) << "anterior";
    os::FaultyFileSystem fs;
    os::FileSystem* antes = os::setFileSystem(&fs);
    fs.fail(c.op, c.enesima, c.error, ".pdf.part");
    std::string motivo;
    EXPECT_EQ(imprimeRuido(pdf, &motivo), ResultadoImpresion::Fallido);
    os::setFileSystem(antes);
    EXPECT_EQ(motivo, "No se ha podido grabar el fichero " + pdf + ": " + c.causa);
    EXPECT_TRUE(contenido(pdf) == "anterior");
    EXPECT_THAT(os::listDir(dir.path(), "*.part"), IsEmpty());
    EXPECT_THAT(os::listDir(dir.path(), std::string(os::kWorkFolderPrefix) + ".*"), IsEmpty());
  }
}

// With the windows: nothing goes to the trash, nothing is opened, and the
// engine says why; a failed job asks nothing more (the dialog's question
// follows only a job that ran).
TEST_F(PdfFallos, InTheWindowsTheOldFileStaysOutOfTheTrash) {
  GIMPEXPOR = dir.path();
  const std::string form = dir.file("Form.dbf");
  DbfTable::create(form, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 40, 0}});
  {
    DbfTable t(form);
    for (int i = 1; i <= 10; ++i) {
      t.APPEND();
      t.FIELDPUT(1, Value(1));
      t.FIELDPUT(3, Value("Línea " + std::to_string(i)));
    }
    t.CLOSE();
  }
  struct Ui : ui::ScriptedUi {
    std::vector<std::string> papelera, abiertos;
    bool moveToTrash(const std::string& p) override {
      papelera.push_back(p);
      return true;
    }
    bool openDocument(const std::string& p) override {
      abiertos.push_back(p);
      return true;
    }
  } ui;
  struct Dialogo : DialogoImpresion {
    AjustesImpresion a;
    ui::PrintDevice* d = nullptr;
    const AjustesImpresion& ajustes() const override { return a; }
    ui::Window* ventana() override { return nullptr; }
    ui::PrintDevice* dispositivo() override { return d; }
  } dialogo;
  dialogo.a.CTITULOTRABAJO = "Balance";
  SALIDAPDF salida(nullptr, [](const std::string& f) { return std::make_unique<gui::PdfPrintDevice>(f); });
  dialogo.d = &salida;
  JIMPFORM motor(nullptr, "Balance", "Balance", form, {{{20, "C", "I", ""}}});
  const std::string pdf = dir.write("Balance.pdf", "anterior");

  os::FaultyFileSystem fs;
  os::FileSystem* antes = os::setFileSystem(&fs);
  fs.fail(os::FaultyFileSystem::Op::Write, 1, ENOSPC, ".pdf.part");
  ui.answerFile(pdf).answerYes();
  EXPECT_FALSE(motor.ORDENIMPRIMIR(dialogo));
  os::setFileSystem(antes);
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No se ha podido grabar el fichero " + pdf + ": no queda espacio en el disco"));
  EXPECT_THAT(ui.papelera, IsEmpty());
  EXPECT_THAT(ui.abiertos, IsEmpty());
  EXPECT_TRUE(contenido(pdf) == "anterior");

  // Whole: the old file goes to the trash, then the new one takes its name.
  ui.answerFile(pdf).answerYes();
  EXPECT_TRUE(motor.ORDENIMPRIMIR(dialogo));
  EXPECT_EQ(ui.papelera.size(), 1u);
  EXPECT_EQ(ui.abiertos.size(), 1u);
  EXPECT_EQ(contenido(pdf).substr(0, 5), "%PDF-");
}

// A folder that refuses new files names the file and the folder, not the
// printer.
TEST_F(PdfFallos, AFolderThatRefusesTheFileIsNamed) {
  const std::string carpeta = dir.file("solo");
  std::filesystem::create_directory(carpeta);
  testtransfer::SistemaDenegado denegado(carpeta, testtransfer::SistemaDenegado::SinCrear);
  std::string motivo;
  EXPECT_EQ(imprime(os::join(carpeta, "x.pdf"), 1, &motivo), ResultadoImpresion::Fallido);
  EXPECT_EQ(motivo, "No se ha podido crear el fichero " + os::join(carpeta, "x.pdf") +
                        ": no hay permiso para escribir en la carpeta " + os::withSlash(carpeta));
}

// The developer command on a disk that fills up (a file size limit, its
// signal ignored as a full disk gives none): exit 1 with the cause, the old
// file kept, for the list and the text form alike.
TEST_F(PdfFallos, TheCommandOnAFullDiskFailsAndKeepsTheOldFile) {
#ifndef VRK_INFORME
  GTEST_SKIP() << "sin la orden informe";
#else
  const std::string tabla = dir.file("Clientes.dbf");
  DbfTable::create(tabla, {{"NOMBRE", 'C', 20, 0}});
  {
    DbfTable t(tabla);
    for (int i = 1; i <= 40; ++i) {
      t.APPEND();
      t.FIELDPUT(1, Value("Cliente " + std::to_string(i)));
    }
    t.CLOSE();
  }
  const std::string dic = dir.file("Listados.dbf");
  testsupport::escribeDiccionario(dic, {{.id = 1, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Nombre",
                                         .cabecera = "Nombre", .clave = "NOMBRE", .ancho = 20}});
  const std::string form = dir.file("Form.dbf");
  DbfTable::create(form, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 20, 0}});
  {
    DbfTable t(form);
    t.APPEND();
    t.FIELDPUT(1, Value(1));
    t.FIELDPUT(3, Value("Total"));
    t.CLOSE();
  }
  const std::string pdf = dir.write("salida.pdf", "anterior");
  for (const std::string& orden : {"lista '" + dic + "' clientes '" + tabla + "'",
                                   "formulario '" + form + "' --diseno '20,C,I'"}) {
    SCOPED_TRACE(orden);
    // 8 blocks of 1,024 bytes: the scratch tables fit, a PDF with its fonts
    // does not.
    const std::string linea = "cd '" + dir.path() + "' && trap '' XFSZ; ulimit -f 8; QT_QPA_PLATFORM=offscreen TMPDIR='" +
                              dir.path() + "' " VRK_INFORME " " + orden + " --pdf '" + pdf + "' > err 2>&1";
    const int estado = std::system(("sh -c \"" + linea + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 1);
    EXPECT_THAT(contenido(dir.file("err")),
                HasSubstr("No se ha podido grabar el fichero " + pdf + ": no queda espacio en el disco"));
    EXPECT_TRUE(contenido(pdf) == "anterior");
    EXPECT_THAT(os::listDir(dir.path(), std::string(os::kWorkFolderPrefix) + ".*"), IsEmpty());
  }
#endif
}

// Run only as the child of the tests below: killed in the middle of a job.
TEST(PdfSobrantes, DISABLED_Hijo) {
  const char* ruta = std::getenv("VRK_PDF_HIJO");
  ASSERT_NE(ruta, nullptr);
  struct Muere : PropietarioImpresion {
    int pagina = 0;
    Array ordenesPagina(const std::string&) override {
      if (++pagina == 3) raise(SIGKILL);
      return Array{Array{1, "Página", 1, 1, 10, 2, Value()}};
    }
  } muere;
  gui::PdfPrintDevice dispositivo(ruta);
  JIMPRIME j(muere, "Matado", dispositivo, fuenteDemostracion(), 60, 80);
  j.START();
}

// A job to `destino` in a child process killed at its third page.
void jobMatado(const std::string& destino) {
  const std::string orden = "VRK_PDF_HIJO='" + destino + "' QT_QPA_PLATFORM=offscreen /proc/" +
                            std::to_string(getpid()) +
                            "/exe --gtest_also_run_disabled_tests --gtest_filter=PdfSobrantes.DISABLED_Hijo"
                            " > /dev/null 2>&1";
  EXPECT_NE(std::system(orden.c_str()), 0);
}

// The work folders of `carpeta`, each with what is in it.
std::map<std::string, std::vector<std::string>> obras(const std::string& carpeta) {
  std::map<std::string, std::vector<std::string>> out;
  for (const os::DirEntry& e : os::listDir(carpeta, std::string(os::kWorkFolderPrefix) + ".*")) {
    std::vector<std::string>& dentro = out[e.name];
    for (const os::DirEntry& f : os::listDir(os::join(carpeta, e.name))) dentro.push_back(f.name);
  }
  return out;
}

// The one work folder of `carpeta` but `otra` and what is in it; empty
// when there is not exactly one.
std::pair<std::string, std::vector<std::string>> unaObra(const std::string& carpeta, const std::string& otra) {
  auto todas = obras(carpeta);
  todas.erase(otra);
  if (todas.size() != 1) return {};
  return *todas.begin();
}

// What a killed job left, a ".pdf" target or not, goes when the next job
// starts in its folder; a live job's work folder stays, and nothing of the
// user's is touched: a browser's unfinished download, names of any case
// ending in ".part", a leftover of the older naming, a folder named as ours
// without our marker.
TEST(PdfSobrantes, TheNextJobRemovesWhatKilledJobsLeftAndNothingElse) {
  testsupport::TempDir dir;
  const std::string parecida = ".trasvase-obra.4242.abcdefgh";
  const std::map<std::string, std::string> delUsuario = {
      {"factura.pdf.part", "%PDF-1.4 descarga a medias"},
      {"Notas.PDF.part", "%PDF-1.7 notas"},
      {"matado-viejo.pdf.part", "%PDF-1.4 de una versión anterior"},
      {"listado.part", "mío"},
      {parecida + "/enero.txt", "ventas"}};
  std::filesystem::create_directory(dir.file(parecida));
  for (const auto& [nombre, bytes] : delUsuario) dir.write(nombre, bytes);

  jobMatado(dir.file("matado.pdf"));
  const auto primera = unaObra(dir.path(), parecida);
  EXPECT_THAT(primera.second, ElementsAre(gui::PdfPrintDevice::kPartialName, "trasvase.propietario"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("matado.pdf")));
  // The next job, killed too, takes the first one's away.
  jobMatado(dir.file("listado"));
  const auto segunda = unaObra(dir.path(), parecida);
  EXPECT_THAT(segunda.second, ElementsAre(gui::PdfPrintDevice::kPartialName, "trasvase.propietario"));
  EXPECT_NE(segunda.first, primera.first);

  os::ScratchFolder viva(dir.path(), os::kWorkFolderPrefix, "PRUEBA");
  std::ofstream(viva.path() + "en-curso.pdf.part") << "en curso";
  Paginas una(1);
  gui::PdfPrintDevice dispositivo(dir.file("siguiente.pdf"));
  JIMPRIME j(una, "Siguiente", dispositivo, fuenteDemostracion(), 60, 80);
  EXPECT_EQ(j.START(), ResultadoImpresion::Impreso);
  EXPECT_EQ(contenido(dir.file("siguiente.pdf")).substr(0, 5), "%PDF-");
  EXPECT_FALSE(std::filesystem::exists(dir.file(segunda.first)));
  EXPECT_EQ(contenido(viva.path() + "en-curso.pdf.part"), "en curso");
  for (const auto& [nombre, bytes] : delUsuario) {
    EXPECT_TRUE(std::filesystem::exists(dir.file(nombre))) << nombre;
    EXPECT_EQ(contenido(dir.file(nombre)), bytes) << nombre;
  }
  viva.remove();
  EXPECT_EQ(obras(dir.path()).size(), 1u) << "the job took its own away";
}

// Counts the pages it is asked for.
class Contadas : public PropietarioImpresion {
 public:
  explicit Contadas(std::function<void(int)> enPagina = {}) : enPagina_(std::move(enPagina)) {}
  int pedidas = 0;
  Array ordenesPagina(const std::string&) override {
    ++pedidas;
    if (enPagina_) enPagina_(pedidas);
    return Array{Array{1, "Página", 1, 1, 10, 2, Value()}, Array{4}};
  }

 private:
  std::function<void(int)> enPagina_;
};

// A target that is a folder is refused before any page, naming it and the
// cause; in the windows, without the question about replacing it.
TEST_F(PdfFallos, ATargetThatIsAFolderIsRefusedBeforeAnyPage) {
  const std::string carpeta = dir.file("listado.pdf");
  std::filesystem::create_directory(carpeta);
  dir.write("listado.pdf/dentro.txt", "del usuario");
  Contadas contadas;
  gui::PdfPrintDevice dispositivo(carpeta);
  JIMPRIME j(contadas, "Listado", dispositivo, fuenteDemostracion(), 60, 80);
  EXPECT_FALSE(j.ISVALID());
  EXPECT_EQ(j.START(), ResultadoImpresion::Fallido);
  EXPECT_EQ(j.motivoFallo(), "No se puede grabar el fichero " + carpeta + ": es una carpeta");
  EXPECT_EQ(contadas.pedidas, 0);
  EXPECT_THAT(obras(dir.path()), IsEmpty());

  GIMPEXPOR = dir.path();
  ui::ScriptedUi ui;
  struct Dialogo : DialogoImpresion {
    AjustesImpresion a;
    ui::PrintDevice* d = nullptr;
    const AjustesImpresion& ajustes() const override { return a; }
    ui::Window* ventana() override { return nullptr; }
    ui::PrintDevice* dispositivo() override { return d; }
  } dialogo;
  SALIDAPDF salida(nullptr, [](const std::string& f) { return std::make_unique<gui::PdfPrintDevice>(f); });
  dialogo.d = &salida;
  const std::string form = dir.file("Form.dbf");
  DbfTable::create(form, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 40, 0}});
  {
    DbfTable t(form);
    t.APPEND();
    t.FIELDPUT(1, Value(1));
    t.FIELDPUT(3, Value("Línea"));
    t.CLOSE();
  }
  JIMPFORM motor(nullptr, "Listado", "Listado", form, {{{20, "C", "I", ""}}});
  ui.answerFile(carpeta);
  EXPECT_FALSE(motor.ORDENIMPRIMIR(dialogo));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No se puede grabar el fichero " + carpeta + ": es una carpeta"));
  EXPECT_THAT(ui.texts(ui::MessageKind::Question), IsEmpty());
  EXPECT_EQ(contenido(dir.file("listado.pdf/dentro.txt")), "del usuario");
}

// A name the file system takes is printed however long it is: the
// unfinished file's name does not grow with it (124 "ñ" and ".pdf" are 252
// bytes, 257 with a ".part").
TEST_F(PdfFallos, ANameAsLongAsTheFileSystemTakesIsPrinted) {
  std::string enes;
  for (int i = 0; i < 124; ++i) enes += "ñ";
  for (const std::string& pdf : {dir.file(enes + ".pdf"), dir.file(std::string(251, 'a') + ".pdf")}) {
    SCOPED_TRACE(std::to_string(os::fileName(pdf).size()) + " bytes");
    Contadas contadas;
    gui::PdfPrintDevice dispositivo(pdf);
    JIMPRIME j(contadas, "Listado", dispositivo, fuenteDemostracion(), 60, 80);
    EXPECT_EQ(j.START(), ResultadoImpresion::Impreso) << j.motivoFallo();
    EXPECT_EQ(contenido(pdf).substr(0, 5), "%PDF-");
  }
  EXPECT_THAT(obras(dir.path()), IsEmpty());
}

// A name that no file system takes, and a name ending in a separator, which
// names a folder, where there is none, are refused before any page with the
// cause in words.
TEST_F(PdfFallos, NamesNoFileCanTakeAreRefusedBeforeAnyPage) {
  std::string ruta = dir.path();
  while (ruta.size() < 4096) ruta = os::join(ruta, std::string(200, 'c'));
  const std::string nuevo = os::withSlash(dir.file("nuevo"));
  // A file where the folder would be is named as such, not as a missing folder.
  const std::string texto = dir.write("texto.txt", "del usuario");
  struct Caso {
    std::string pdf;
    std::string causa;
  };
  for (const Caso& c : {Caso{dir.file(std::string(252, 'b') + ".pdf"), "el nombre es demasiado largo"},
                        Caso{os::join(ruta, "x.pdf"), "la ruta es demasiado larga"},
                        Caso{nuevo, "no existe la carpeta " + nuevo},
                        Caso{texto + "/", texto + " es un fichero, no una carpeta"}}) {
    SCOPED_TRACE(c.causa);
    Contadas contadas;
    gui::PdfPrintDevice dispositivo(c.pdf);
    JIMPRIME j(contadas, "Listado", dispositivo, fuenteDemostracion(), 60, 80);
    EXPECT_EQ(j.START(), ResultadoImpresion::Fallido);
    EXPECT_EQ(j.motivoFallo(), "No se puede grabar el fichero " + c.pdf + ": " + c.causa);
    EXPECT_EQ(contadas.pedidas, 0);
  }
  EXPECT_THAT(obras(dir.path()), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("nuevo")));
  EXPECT_EQ(contenido(texto), "del usuario");
}

// A file system that refuses to give a file the name `destino`.
class SinRenombrar final : public os::FileSystem {
 public:
  explicit SinRenombrar(std::string destino) : destino_(std::move(destino)), anterior_(os::setFileSystem(this)) {}
  ~SinRenombrar() override { os::setFileSystem(anterior_); }
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& o, int& err) override {
    return os::osFileSystem().open(path, o, err);
  }
  int rename(const std::string& from, const std::string& to) override {
    return os::shownPath(to) == destino_ ? EACCES : os::osFileSystem().rename(from, to);
  }

 private:
  std::string destino_;
  os::FileSystem* anterior_;
};

// A whole file that cannot take its name says why, and leaves the old file
// and nothing else: the old one refused by the trash, a folder that refuses
// the rename, a folder made under the name while the job ran.
TEST_F(PdfFallos, AFileThatCannotTakeItsNameSaysWhy) {
  const std::string pdf = dir.file("listado.pdf");
  struct Caso {
    const char* nombre;
    std::string motivo;
  };
  for (const Caso& c : {Caso{"trash", "No se ha podido sustituir el fichero " + pdf +
                                          ": no se ha podido llevar el anterior a la papelera"},
                        Caso{"rename", "No se ha podido dar su nombre al fichero " + pdf +
                                           ": no hay permiso para escribir en la carpeta " + os::withSlash(dir.path())},
                        Caso{"folder", "No se ha podido dar su nombre al fichero " + pdf + ": es una carpeta"}}) {
    SCOPED_TRACE(c.nombre);
    const std::string caso = c.nombre;
    std::filesystem::remove_all(pdf);
    if (caso != "folder") dir.write("listado.pdf", "anterior");
    Contadas contadas([&](int) {
      if (caso == "folder") std::filesystem::create_directory(pdf);
    });
    gui::PdfPrintDevice dispositivo(pdf);
    if (caso == "trash") dispositivo.setReplaceHook([](const std::string&) { return false; });
    std::optional<SinRenombrar> sinRenombrar;
    if (caso == "rename") sinRenombrar.emplace(pdf);
    JIMPRIME j(contadas, "Listado", dispositivo, fuenteDemostracion(), 60, 80);
    EXPECT_EQ(j.START(), ResultadoImpresion::Fallido);
    sinRenombrar.reset();
    EXPECT_EQ(j.motivoFallo(), c.motivo);
    if (caso != "folder") {
      EXPECT_TRUE(contenido(pdf) == "anterior");
    }
    EXPECT_THAT(obras(dir.path()), IsEmpty());
  }
}

// A PDF another program holds, in any mode, is not printed over: the job
// is refused before anything is written, and the old file keeps its bytes.
TEST_F(PdfFallos, AFileAnotherProgramHoldsIsRefusedBeforeAnyPage) {
  const std::string pdf = dir.write("listado.pdf", "anterior");
  for (const testsupport::Hold como :
       {testsupport::Hold::FlockEx, testsupport::Hold::FlockSh, testsupport::Hold::FcntlWrite,
        testsupport::Hold::FcntlRead, testsupport::Hold::RecordWrite, testsupport::Hold::RecordRead}) {
    SCOPED_TRACE(static_cast<int>(como));
    auto otro = testsupport::holder(pdf, como);
    ASSERT_EQ(otro->ask('o'), 0);
    Contadas contadas([](int) {});
    gui::PdfPrintDevice dispositivo(pdf);
    JIMPRIME j(contadas, "Listado", dispositivo, fuenteDemostracion(), 60, 80);
    EXPECT_EQ(j.START(), ResultadoImpresion::Fallido);
    EXPECT_EQ(j.motivoFallo(), "No se ha podido crear el fichero " + pdf + ": lo está usando otro programa");
    EXPECT_EQ(contenido(pdf), "anterior");
    EXPECT_THAT(obras(dir.path()), IsEmpty());
  }
}

// The developer command beside a user's files: a browser's unfinished
// downloads in the target folder and a folder of TMPDIR named like the old
// scratch folders, dated before today, come through a run whole; a target
// that is a folder is refused before any page.
TEST_F(PdfFallos, TheCommandLeavesTheUsersFilesAlone) {
#ifndef VRK_INFORME
  GTEST_SKIP() << "sin la orden informe";
#else
  const std::string tabla = clientes(), dic = diccionarioClientes();
  std::filesystem::create_directories(dir.file("dl"));
  std::filesystem::create_directories(dir.file("tmp/informe-ventas"));
  const std::map<std::string, std::string> delUsuario = {{"dl/factura.pdf.part", "%PDF-1.4 descarga a medias"},
                                                         {"dl/Notas.PDF.part", "%PDF-1.7 notas"},
                                                         {"tmp/informe-ventas/enero.txt", "Ventas de enero"}};
  for (const auto& [nombre, bytes] : delUsuario) dir.write(nombre, bytes);
  const auto ayer = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(dir.file("tmp/informe-ventas/enero.txt"), ayer);
  std::filesystem::last_write_time(dir.file("tmp/informe-ventas"), ayer);

  auto informe = [&](const std::string& pdf) {
    const std::string linea = "cd '" + dir.path() + "' && QT_QPA_PLATFORM=offscreen TMPDIR='" + dir.file("tmp") +
                              "' " VRK_INFORME " lista '" + dic + "' clientes '" + tabla + "' --pdf '" + pdf +
                              "' > err 2>&1";
    const int estado = std::system(("sh -c \"" + linea + "\"").c_str());
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  };
  EXPECT_EQ(informe(dir.file("dl/listado.pdf")), 0) << contenido(dir.file("err"));
  EXPECT_EQ(contenido(dir.file("dl/listado.pdf")).substr(0, 5), "%PDF-");
  for (const auto& [nombre, bytes] : delUsuario) {
    EXPECT_TRUE(std::filesystem::exists(dir.file(nombre))) << nombre;
    EXPECT_EQ(contenido(dir.file(nombre)), bytes) << nombre;
  }
  EXPECT_THAT(obras(dir.file("dl")), IsEmpty());

  EXPECT_EQ(informe(dir.file("dl")), 1);
  EXPECT_THAT(contenido(dir.file("err")), HasSubstr("No se puede grabar el fichero " + dir.file("dl") + ": es una carpeta\n"));
  EXPECT_THAT(obras(dir.path()), IsEmpty());
#endif
}

// A name ending in a separator, typed as a folder to write in: the missing
// folder is named, before the job is printed and whether the name starts
// from the current folder or not; the same for an export.
TEST_F(PdfFallos, TheCommandNamesTheMissingFolderOfANameEndingInASeparator) {
#ifndef VRK_INFORME
  GTEST_SKIP() << "sin la orden informe";
#else
  const std::string tabla = clientes(), dic = diccionarioClientes();
  for (const std::string& destino : {std::string("--pdf nuevo/"), std::string("--pdf ./nuevo/"),
                                     "--pdf " + dir.file("nuevo") + "/", std::string("--datos-dbf nuevo/")}) {
    SCOPED_TRACE(destino);
    const std::string nombre = destino.substr(destino.find(' ') + 1);
    const std::string linea = "cd '" + dir.path() + "' && QT_QPA_PLATFORM=offscreen TMPDIR='" + dir.path() +
                              "' " VRK_INFORME " lista '" + dic + "' clientes '" + tabla + "' " + destino +
                              " > err 2>&1";
    const int estado = std::system(("sh -c \"" + linea + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 1);
    EXPECT_THAT(contenido(dir.file("err")),
                HasSubstr("No se puede grabar el fichero " + nombre + ": no existe la carpeta " + nombre + "\n"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("nuevo")));
    EXPECT_THAT(obras(dir.path()), IsEmpty());
  }
#endif
}

}  // namespace
