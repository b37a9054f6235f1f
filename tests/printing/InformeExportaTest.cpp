// The two DBF exports: what a neutral reader finds in them, the field names
// made valid, numbers and dates read back whole, the totals that do not fit,
// names that cannot be written, and an export killed at any moment.

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "InformePrueba.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/dbf/DbfTable.h"
#include "support/EsperaHijo.h"
#include "support/KilledAt.h"
#include "support/LookAlikes.h"
#include "support/OtherProgram.h"
#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Text.h"
#include "core/Numeros.h"
#include "printing/EscrituraEnSuSitio.h"
#include "printing/InformeCeldas.h"

#include <cmath>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace informeprueba;

namespace {

std::string bytes(const std::string& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

COLUMNAINFORME columnaExporta(const std::string& clave, const std::string& tipo, int ancho, int decimales = 0,
                              bool suma = false, bool miles = false) {
  return {.origen = "V", .descripcion = clave, .cabecera = "Cab " + clave, .clave = clave, .tipo = tipo,
          .decimales = decimales, .miles = miles, .suma = suma, .ancho = ancho, .alineacion = "I"};
}

class InformeExportaTest : public InformeTest {
 protected:
  // Ten rows, the fourth and the eighth control rows.
  void corre(int filas = 10, double grande = 1234567.89) {
    setCentury(true);
    total_ = filas;
    motor_ = std::make_unique<JIMPREPORT>(
        nullptr, "General", "Listado 1.2",
        [this](bool primero) {
          if (primero) i_ = 0;
          if (i_ >= total_) return Value(0);
          ++i_;
          if (i_ == 4 || i_ == 8) return Value(Array{Value(2), Value("SP000\r\n")});
          return Value(i_ == 5 ? 51 : 1);
        },
        [this, grande](const std::string& clave) -> Value {
          if (clave == "Nombre cliente") return Value("Muñoz " + std::to_string(i_));
          if (clave == "IMPORTE") return Value(i_ == 2 ? 0.0 : i_ == 3 ? grande : 1234.56);
          if (clave == "FECHA") return Value(i_ == 6 ? Date{} : Date::fromYmd(2020, 3, 15));
          if (clave == "ACTIVO") return Value(i_ % 2 == 0);
          if (clave == "1TOTALDELMES") return Value(2.5);
          return Value();
        },
        2);
    motor_->ARRAYIMPRESION(
        {columnaExporta("Nombre cliente", "C", 12), columnaExporta("IMPORTE", "N", 10, 2, true, true),
         columnaExporta("FECHA", "D", 8), columnaExporta("ACTIVO", "L", 2), columnaExporta("IMPORTE", "N", 6, 2),
         columnaExporta("1TOTALDELMES", "S", 5, 1)},
        false);
    motor_->ARRAYPORDEFECTO({1, 2, 3, 4, 5, 6}, {});
    motor_->columnas()[2].ancho = 8;  // a width saved with two-digit years
    motor_->preparaRun();
    ASSERT_TRUE(motor_->LCREAFICHERO());
  }

  std::unique_ptr<JIMPREPORT> motor_;
  long i_ = 0, total_ = 0;
};

TEST_F(InformeExportaTest, TheDataExportAsANeutralReaderSeesIt) {
  corre();
  const std::string destino = dir.file("datos.dbf");
  ui.answerFile(destino);
  GIMPEXPOR = "/nada/  ";
  ASSERT_TRUE(motor_->ORDENEXPORTARDBF());
  EXPECT_THAT(ui.texts(ui::MessageKind::FileDialog), ElementsAre("/nada/|Listado 1 2"));
  EXPECT_EQ(GIMPEXPOR, dir.path() + "/");
  const auto& log = ui.progressLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "texto Convirtiendo a formato DBF"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "total 10"), log.end());
  EXPECT_FALSE(ui.progress().open);
  EXPECT_EQ(compruebaTabla(destino), 0);
  const auto leido = leeConDbfread(destino);
  if (!leido) GTEST_SKIP() << "python3-dbfread no está instalado";
  std::vector<std::string> lineas;
  std::string linea;
  std::istringstream in(*leido);
  while (std::getline(in, linea)) lineas.push_back(linea);
  ASSERT_EQ(lineas.size(), 2u + 8u) << *leido;
  EXPECT_EQ(lineas[0], "version 03 marca 02");
  EXPECT_EQ(lineas[1], "NOMBRE_CLI:C20.0 IMPORTE:N20.2 FECHA:D8.0 ACTIVO:C2.0 IMPORTE_2:N20.2 F1TOTALDEL:C32.0");
  EXPECT_EQ(lineas[2], "NOMBRE_CLI=Muñoz 1|IMPORTE=1234.56|FECHA=2020-03-15|ACTIVO=NO|IMPORTE_2=1234.56|F1TOTALDEL=2,5");
  EXPECT_EQ(lineas[3], "NOMBRE_CLI=Muñoz 2|IMPORTE=0.00|FECHA=2020-03-15|ACTIVO=SI|IMPORTE_2=0.00|F1TOTALDEL=2,5");
  // Numbers and dates whole, whatever their printed width.
  EXPECT_EQ(lineas[4], "NOMBRE_CLI=Muñoz 3|IMPORTE=1234567.89|FECHA=2020-03-15|ACTIVO=NO|IMPORTE_2=1234567.89|F1TOTALDEL=2,5");
  EXPECT_EQ(lineas[6], "NOMBRE_CLI=Muñoz 6|IMPORTE=1234.56|FECHA=None|ACTIVO=SI|IMPORTE_2=1234.56|F1TOTALDEL=2,5");
  // "ñ" as the 850 byte.
  EXPECT_NE(bytes(destino).find("Mu\xa4oz"), std::string::npos);
}

TEST_F(InformeExportaTest, TheTotalsExport) {
  corre();
  const std::string destino = dir.file("totales.dbf");
  ui.answerFile(destino);
  ASSERT_TRUE(motor_->ORDENEXPORTARDBFTOTALES());
  EXPECT_THAT(ui.texts(ui::MessageKind::FileDialog), ElementsAre("Totales de Listado 1 2"));
  EXPECT_EQ(compruebaTabla(destino), 0);
  const auto leido = leeConDbfread(destino);
  if (!leido) GTEST_SKIP() << "python3-dbfread no está instalado";
  // The fifth row put the total back to 0: 5, 6, 7, 9, 10.
  EXPECT_EQ(*leido, "version 03 marca 03\nCONCEPTO:C30.0 TOTAL:N14.2\nCONCEPTO=Cab IMPORTE|TOTAL=6172.80\n");
}

TEST_F(InformeExportaTest, ATotalThatDoesNotFitRefusesTheExport) {
  corre(3, 2e11);
  EXPECT_FALSE(motor_->ORDENEXPORTARDBFTOTALES());
  EXPECT_THAT(ui.texts(), ElementsAre("El total de Cab IMPORTE no cabe en el fichero de totales"));
}

TEST_F(InformeExportaTest, NoFileOrNoOverwriteChangesNothing) {
  corre();
  const std::string destino = dir.write("viejo.dbf", "viejo");
  GIMPEXPOR = "antes";
  ui.answerFile(std::nullopt);
  EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  ui.answerFile(destino).answerNo("viejo ya existe");
  EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  EXPECT_EQ(GIMPEXPOR, "antes");
  EXPECT_EQ(bytes(destino), "viejo");

  // Agreed: the old file goes to the trash, the new one takes its name.
  ui.answerFile(destino).answerYes("viejo ya existe");
  EXPECT_TRUE(motor_->ORDENEXPORTARDBF());
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash), ElementsAre(destino));
  EXPECT_EQ(compruebaTabla(destino), 0);

  // A trash that refuses: the old file stays and the user is told.
  const std::string otro = dir.write("otro.dbf", "otro");
  ui.trashWorks(false);
  ui.answerFile(otro).answerYes();
  EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  EXPECT_EQ(bytes(otro), "otro");
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No se ha podido sustituir el fichero otro.dbf: no se ha podido llevar el anterior a la papelera"));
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

std::vector<std::string> obras(const std::string& carpeta) {
  std::vector<std::string> out;
  for (const os::DirEntry& e : os::listDir(carpeta, std::string(os::kWorkFolderPrefix) + ".*")) out.push_back(e.name);
  return out;
}

// A table with one record, a memo and an order, as a company's.
std::string tablaIndexada(const std::string& ruta) {
  DBSERVER::DBCREATE(ruta, {{"N", 'N', 5, 0}, {"M", 'M', 10, 0}});
  DBSERVER s(ruta, DBSERVER::Share::Exclusive);
  s.APPEND();
  s.FIELDPUT(1, Value(1));
  s.FIELDPUT(2, Value("memo"));
  s.CREATEORDER("N", {}, "N");
  s.CLOSE();
  return ruta;
}

// Named where a table stands, the export replaces the table's files in one
// unit: the old index goes with the old table, and the new one opens and
// checks clean. Where another program holds any of its files, in any mode,
// nothing is replaced and the user is told which file.
TEST_F(InformeExportaTest, AnExportWhereATableStandsReplacesItsFilesOrIsRefusedWhole) {
  corre();
  const std::string destino = tablaIndexada(dir.file("Diario.dbf"));
  const auto antes = testsupport::snapshot(dir);
  for (const char* fichero : {"Diario.dbf", "Diario.fpt", "Diario.cdx"}) {
    for (const testsupport::Hold como :
         {testsupport::Hold::FlockEx, testsupport::Hold::FlockSh, testsupport::Hold::FcntlWrite,
          testsupport::Hold::FcntlRead, testsupport::Hold::RecordWrite, testsupport::Hold::RecordRead}) {
      SCOPED_TRACE(std::string(fichero) + " " + std::to_string(static_cast<int>(como)));
      auto otro = testsupport::holder(dir.file(fichero), como);
      ASSERT_EQ(otro->ask('o'), 0);
      ui.answerFile(destino).answerYes();
      EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
      EXPECT_EQ(ui.texts(ui::MessageKind::Error).back(),
                std::string("No se ha podido grabar el fichero Diario.dbf: lo está usando otro programa"));
      EXPECT_EQ(testsupport::snapshot(dir), antes);
    }
  }
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash), ::testing::IsEmpty());
  ui.answerFile(destino).answerYes();
  ASSERT_TRUE(motor_->ORDENEXPORTARDBF());
  EXPECT_FALSE(os::exists(dir.file("Diario.cdx")));
  EXPECT_EQ(compruebaTabla(destino), 0);
  EXPECT_EQ(DbfTable(destino).RECCOUNT(), 8);
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash), ElementsAre(destino));
  EXPECT_THAT(obras(dir.path()), ::testing::IsEmpty());
}

// Killed at each step of an export over an indexed table, the next open
// finds the old table with its index or the new one without, whole; the
// next export goes through, and then nothing of the dead one is left.
TEST_F(InformeExportaTest, AnExportOverATableKilledAtEachStepLeavesOneTableWhole) {
  corre();
  const std::string destino = dir.file("Diario.dbf");
  int vieja = 0, nueva = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 500) << "the export never ended";
    for (const char* f : {"Diario.dbf", "Diario.fpt", "Diario.cdx"}) std::filesystem::remove(dir.file(f));
    tablaIndexada(destino);
    testsupport::KilledAt muerte(testsupport::KilledAt::Step::Any, n);
    const bool matada = testsupport::killedIn(muerte, [&] {
      ui::ScriptedPresenter hijo;
      hijo.answerFile(destino).answerYes();
      ui::install(&hijo);
      motor_->ORDENEXPORTARDBF();
    });
    if (!matada) break;
    {
      // What the kill left, looked at in a copy: the old table or the new one, whole.
      testsupport::TempDir copia;
      std::filesystem::copy(dir.path(), copia.path(), std::filesystem::copy_options::recursive);
      const std::string tabla = copia.file("Diario.dbf");
      std::string salida;
      ASSERT_EQ(compruebaTabla(tabla, &salida), 0) << "killed at step " << n << ": " << salida;
      const long registros = DbfTable(tabla).RECCOUNT();
      if (registros == 1 && os::exists(copia.file("Diario.cdx"))) ++vieja;
      else if (registros == 8 && !os::exists(copia.file("Diario.cdx"))) ++nueva;
      else ADD_FAILURE() << "killed at step " << n << ": " << registros << " records";
    }
    // The user's next export, straight after the kill, goes through.
    ui.answerFile(destino).answerYes();
    EXPECT_TRUE(motor_->ORDENEXPORTARDBF()) << "killed at step " << n << ": "
                                            << ::testing::PrintToString(ui.texts(ui::MessageKind::Error));
    ui.clear();
    EXPECT_EQ(DbfTable(destino).RECCOUNT(), 8) << "killed at step " << n;
    DBSERVER(destino, DBSERVER::Share::Exclusive).CLOSE();
    std::set<std::string> quedan;
    for (const os::DirEntry& e : os::listDir(dir.path())) quedan.insert(e.name);
    for (const char* propio : {"Comun", "tmp", "Diario.dbf", "Diario.fpt", "Diario.cdx"}) quedan.erase(propio);
    EXPECT_THAT(quedan, ::testing::IsEmpty()) << "killed at step " << n;
  }
  EXPECT_GT(vieja, 5);
  EXPECT_GT(nueva, 0);
}

// A second name of a table (a hard link) takes no export: refused for that,
// not for the folder's permissions, and nothing changes.
TEST_F(InformeExportaTest, AnExportOntoASecondNameOfATableSaysWhyNot) {
  corre();
  std::filesystem::create_hard_link(tablaIndexada(dir.file("Diario.dbf")), dir.file("Enlace.dbf"));
  const auto antes = testsupport::snapshot(dir);
  ui.answerFile(dir.file("Enlace.dbf")).answerYes();
  EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No se ha podido grabar el fichero Enlace.dbf: Enlace.dbf tiene más de un nombre en el disco "
                          "(enlaces duros), y una tabla así no se sustituye: ponga una copia del fichero en lugar de "
                          "cada enlace"));
  EXPECT_EQ(testsupport::snapshot(dir), antes);
}

// A file written whole onto one file of a table, or onto a name the
// tables keep for themselves, is refused before anything is written, held
// by nobody: a text over the memo file or the index would leave a table
// that no program opens.
TEST_F(InformeExportaTest, AFileWrittenOntoATablesFileIsRefused) {
  tablaIndexada(dir.file("Diario.dbf"));
  dir.write("Diario.vrj", "diario");
  const auto antes = testsupport::snapshot(dir);
  const auto texto = [](const std::string& provisional) { std::ofstream(provisional) << "texto"; };
  for (const char* nombrado : {"Diario.dbf", "DIARIO.CDX", "diario.fpt"}) {
    SCOPED_TRACE(nombrado);
    ui.clear();
    EXPECT_FALSE(escribeEnSuSitio(nullptr, dir.file(nombrado), texto));
    EXPECT_THAT(ui.texts(ui::MessageKind::Error),
                ElementsAre(std::string("No se puede grabar el fichero ") + nombrado + ": es un fichero de la tabla Diario.dbf"));
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
  EXPECT_FALSE(escribeEnSuSitio(nullptr, dir.file("Diario.vrj"), texto));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ::testing::Contains("No se puede grabar el fichero Diario.vrj: es el diario de cambios de una tabla"));
  EXPECT_EQ(testsupport::snapshot(dir), antes);
}

// In the window, a DBF export named onto the memo file or the index of a
// table is refused before the question about replacing it, as is one onto
// a table whose journal name holds a file the table refuses to open with
// (the user's, here): in the words an open of the table uses, not as a
// failure of the system once the old table went to the trash.
TEST_F(InformeExportaTest, AnExportTheTableCannotTakeIsRefusedBeforeTheQuestion) {
  corre();
  tablaIndexada(dir.file("Diario.dbf"));
  const auto antes = testsupport::snapshot(dir);
  for (const char* nombrado : {"Diario.fpt", "DIARIO.CDX"}) {
    SCOPED_TRACE(nombrado);
    ui.clear();
    ui.answerFile(dir.file(nombrado));
    EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
    EXPECT_THAT(ui.texts(ui::MessageKind::Error),
                ElementsAre(std::string("No se puede grabar el fichero ") + nombrado + ": es un fichero de la tabla Diario.dbf"));
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
  dir.write("Diario.vrj", "hola");
  const auto conDiario = testsupport::snapshot(dir);
  ui.clear();
  ui.answerFile(dir.file("Diario.dbf"));
  EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  ASSERT_THAT(ui.texts(ui::MessageKind::Error), ::testing::SizeIs(1));
  const std::string dice = ui.texts(ui::MessageKind::Error)[0];
  EXPECT_THAT(dice, ::testing::StartsWith("No se puede grabar el fichero Diario.dbf: el diario de cambios Diario.vrj "
                                          "de la tabla Diario.dbf está dañado (su cabecera no es válida)"));
  EXPECT_THAT(dice, HasSubstr("\"dbftool journal Diario.dbf --discard\""));
  EXPECT_THAT(ui.texts(ui::MessageKind::Question), ::testing::IsEmpty());
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash), ::testing::IsEmpty());
  EXPECT_EQ(testsupport::snapshot(dir), conDiario);
  EXPECT_THAT(obras(dir.path()), ::testing::IsEmpty());
}

// In the window, a DBF export to a table whose journal's name is taken
// (by the user's text, a folder, a FIFO, a socket, a link), a new table's
// name or an old one's, is refused before the question, in the words an
// open of the table says, and nothing is written; a FIFO is never opened.
TEST_F(InformeExportaTest, AnExportWhoseJournalNameIsTakenIsRefusedBeforeTheQuestion) {
  corre();
  using testsupport::LookAlike;
  for (const LookAlike kind : {LookAlike::UsersText, LookAlike::Folder, LookAlike::Fifo, LookAlike::Socket,
                               LookAlike::LinkToFile, LookAlike::LinkToNothing}) {
    for (const bool hayTabla : {false, true}) {
      SCOPED_TRACE(std::string(testsupport::lookAlikeName(kind)) + (hayTabla ? ", over a table" : ", a new table"));
      testsupport::TempDir o;
      if (hayTabla) tablaIndexada(o.file("Nuevo.dbf"));
      testsupport::makeLookAlike(kind, o.file("Nuevo.vrj"), dir.file("Comun"));
      const auto antes = testsupport::lookAtFolder(o.path());
      ui.clear();
      const testsupport::OrdenHecha r = testsupport::ordenEnHijo(
          [&](std::ostream& err) {
            ui.answerFile(o.file("Nuevo.dbf"));
            const bool hecho = motor_->ORDENEXPORTARDBF();
            for (const std::string& t : ui.texts(ui::MessageKind::Error)) err << t << "\n";
            return (hecho ? 1 : 0) + (ui.texts(ui::MessageKind::Question).empty() ? 0 : 2);
          },
          dir.file("salida.txt"), std::chrono::seconds(30));
      ASSERT_FALSE(r.fin.colgado);
      EXPECT_EQ(r.fin.estado, 0) << "1: exported, 2: asked";
      EXPECT_THAT(r.err, ::testing::StartsWith("No se puede grabar el fichero Nuevo.dbf: el diario de cambios "
                                               "Nuevo.vrj de la tabla Nuevo.dbf " +
                                               testsupport::lookAlikeWords(kind)));
      EXPECT_EQ(testsupport::changedEntries(antes, testsupport::lookAtFolder(o.path())), "");
    }
  }
}

// The table a run lists, which it holds open, is no place for its export.
TEST_F(InformeExportaTest, AnExportOntoATableThisProgramReadsIsRefused) {
  corre();
  const std::string leida = dir.file("Leida.dbf");
  DBSERVER::DBCREATE(leida, std::vector<FieldDef>{{"N", 'N', 5, 0}});
  DBSERVER abierta(leida, DBSERVER::Share::Shared);
  const auto antes = testsupport::snapshot(dir);
  ui.answerFile(leida).answerYes();
  EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No se ha podido grabar el fichero Leida.dbf: lo está usando este mismo programa"));
  EXPECT_EQ(testsupport::snapshot(dir), antes);
}

// A chosen name that is a folder, that ends in a separator where no folder
// is, or that is longer than the file system takes is refused before the
// question about replacing it (a question would fail the scripted user); a
// folder that refuses the rename says why. Nothing is left beside.
TEST_F(InformeExportaTest, ANameThatCannotBeWrittenSaysWhy) {
  corre();
  std::filesystem::create_directory(dir.file("carpeta.dbf"));
  ui.answerFile(dir.file("carpeta.dbf"));
  EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  const std::string sinCarpeta = os::withSlash(dir.file("sin-carpeta"));
  ui.answerFile(sinCarpeta);
  EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  const std::string largo = std::string(252, 'l') + ".dbf";
  ui.answerFile(dir.file(largo));
  EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  {
    SinRenombrar sinRenombrar(dir.file("nuevo.dbf"));
    ui.answerFile(dir.file("nuevo.dbf"));
    EXPECT_FALSE(motor_->ORDENEXPORTARDBF());
  }
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No se puede grabar el fichero carpeta.dbf: es una carpeta",
                          "No se puede grabar el fichero " + sinCarpeta + ": no existe la carpeta " + sinCarpeta,
                          "No se puede grabar el fichero " + largo + ": el nombre es demasiado largo",
                          "No se ha podido grabar el fichero nuevo.dbf: no hay permiso para escribir en la carpeta " +
                              os::withSlash(dir.path())));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("carpeta.dbf")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("nuevo.dbf")));
  EXPECT_FALSE(std::filesystem::exists(sinCarpeta));
  EXPECT_THAT(obras(dir.path()), ::testing::IsEmpty());
}

// A name as long as the file system takes is exported: the scratch table
// and the rollback journal made beside it do not take their names from it.
TEST_F(InformeExportaTest, ANameAsLongAsTheFileSystemTakesIsExported) {
  corre();
  std::string enes;
  for (int i = 0; i < 124; ++i) enes += "ñ";
  for (const std::string& nombre : {enes + ".dbf", std::string(251, 'x') + ".dbf"}) {
    ui.answerFile(dir.file(nombre));
    EXPECT_TRUE(motor_->ORDENEXPORTARDBF()) << nombre.size() << " bytes";
    EXPECT_EQ(compruebaTabla(dir.file(nombre)), 0) << nombre.size() << " bytes";
  }
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ::testing::IsEmpty());
  EXPECT_THAT(obras(dir.path()), ::testing::IsEmpty());
}

// An export killed while it writes leaves its work folder, which the next
// export in that folder removes; the user's files beside it, names of the
// older scratch files and of ours included, stay byte for byte.
TEST_F(InformeExportaTest, TheNextExportRemovesWhatAKilledOneLeftAndNothingElse) {
  corre();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    escribeEnSuSitio(nullptr, dir.file("matado.dbf"), [](const std::string& provisional) {
      std::ofstream(provisional) << "a medias";
      ::raise(SIGKILL);
    });
    ::_exit(0);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
  const std::vector<std::string> dejada = obras(dir.path());
  ASSERT_EQ(dejada.size(), 1u);
  EXPECT_EQ(bytes(os::join(dir.file(dejada[0]), "exportacion.dbf")), "a medias");
  EXPECT_FALSE(std::filesystem::exists(dir.file("matado.dbf")));

  const std::map<std::string, std::string> delUsuario = {{"T_1.dbf", "tabla del usuario"},
                                                         {"matado.dbf.part", "del usuario"},
                                                         {".trasvase-obra.4242.abcdefgh/enero.txt", "ventas"}};
  std::filesystem::create_directory(dir.file(".trasvase-obra.4242.abcdefgh"));
  for (const auto& [nombre, contenido] : delUsuario) dir.write(nombre, contenido);
  ui.answerFile(dir.file("nuevo.dbf"));
  EXPECT_TRUE(motor_->ORDENEXPORTARDBF());
  EXPECT_EQ(compruebaTabla(dir.file("nuevo.dbf")), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file(dejada[0])));
  EXPECT_THAT(obras(dir.path()), ElementsAre(".trasvase-obra.4242.abcdefgh"));
  for (const auto& [nombre, contenido] : delUsuario) {
    EXPECT_TRUE(std::filesystem::exists(dir.file(nombre))) << nombre;
    EXPECT_EQ(bytes(dir.file(nombre)), contenido) << nombre;
  }
}

TEST(InformeCeldasTest, ExportFieldNames) {
  EXPECT_THAT(nombresCamposExportacion({"nombre", "Nombre cliente largo", "IMPORTE", "importe", "1A", "a-b",
                                        "ÑANDÚ", "", "NOMBRE_CLI", "NOMBRE_CLI"}),
              ElementsAre("NOMBRE", "NOMBRE_CLI", "IMPORTE", "IMPORTE_2", "F1A", "A_B", "_AND_", "F",
                          "NOMBRE_C_2", "NOMBRE_C_3"));
}

TEST(InformeCeldasTest, NumbersWithThousandsAreCpnumerosText) {
  std::vector<double> valores = {0, 0.001, 0.004, 0.005, -0.005, 0.015, 1, -1, 12.5, -12.345, 999.995, 1234.56,
                                 -1234.565, 1e6, 123456789.125, -99999999999.99, 99999999999.994, 2.675, 1.005,
                                 0.0049, -0.004, -0.0049, -0.4, 1e10, -9999999999.995, 1e11, 5e11, -7e11, 1e12, 123.456789};
  for (int i = 1; i < 300; ++i) valores.push_back((i % 2 ? 1 : -1) * std::pow(1.37, i % 80) * 0.37 * i);
  for (const auto& [decimal, miles] : std::vector<std::pair<std::string, std::string>>{{",", "."}, {".", ","}}) {
    GSIGNODECIMAL = decimal;
    const std::string antes = setThousandsSign(miles);
    for (double x : valores)
      for (int dec : {0, 1, 2, 3})
        for (int ancho : {0, 6, 20})
          ASSERT_EQ(cpNumeroInforme(Value(x), ancho, dec), CPNUMERO(Value(x), static_cast<unsigned>(ancho), dec))
              << x << " " << dec << " " << ancho;
    setThousandsSign(antes);
  }
  EXPECT_EQ(cpNumeroInforme(Value("texto"), 3, 2), "   ");
  resetCoreGlobals();
}

TEST(InformeCeldasTest, DatesAreDtocsText) {
  for (DateFormat formato : {DateFormat::DMY, DateFormat::MDY, DateFormat::YMD})
    for (bool siglo : {false, true}) {
      setDateFormat(formato);
      setCentury(siglo);
      for (Date d = Date::fromYmd(1899, 12, 25); d.year() < 2101; d = d + 13) ASSERT_EQ(fechaInforme(d), DToC(d));
      EXPECT_EQ(fechaInforme(Date::fromYmd(9, 1, 2)), DToC(Date::fromYmd(9, 1, 2)));
      EXPECT_EQ(fechaInforme(Date{}), "");
    }
  resetSettings();
}

TEST(InformeCeldasTest, NumbersReadBackWithTheConfiguredSigns) {
  GSIGNODECIMAL = ",";
  GSIGNOMILES = ".";
  EXPECT_EQ(numeroCelda("1.234,56"), 1234.56);
  EXPECT_EQ(numeroCelda("    "), 0.0);
  EXPECT_EQ(numeroCelda("12,50"), 12.5);
  GSIGNODECIMAL = ".";
  GSIGNOMILES = ",";
  EXPECT_EQ(numeroCelda("1,234.56"), 1234.56);
  resetCoreGlobals();
}

// The export in a child process killed at moments spread over its run: the
// chosen name holds the old file, byte for byte, or the whole new one.
TEST_F(InformeExportaTest, AKilledExportLeavesTheOldFileOrTheNewOne) {
  corre(3000);
  // How long a whole export takes here, to spread the kills over it.
  const std::string medida = dir.file("medida.dbf");
  ui.answerFile(medida);
  const auto inicio = std::chrono::steady_clock::now();
  ASSERT_TRUE(motor_->ORDENEXPORTARDBF());
  const auto duracion = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio);

  const std::string destino = dir.write("exporta.dbf", "contenido anterior");
  const std::string viejo = bytes(destino);
  int viejos = 0, nuevos = 0;
  constexpr int kIntentos = 16;
  for (int intento = 0; intento < kIntentos; ++intento) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ui::ScriptedPresenter hijo;
      hijo.answerFile(destino).answerYes();
      ui::install(&hijo);
      motor_->ORDENEXPORTARDBF();
      ::_exit(0);
    }
    // The last attempts are left to finish: the new file must then be whole.
    if (intento < kIntentos - 2) {
      std::this_thread::sleep_for(duracion * intento / (kIntentos - 4));
      ::kill(pid, SIGKILL);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    // As the next open finds it: a replacement the kill cut short, the new
    // table already under its name, is taken back first.
    dbf::recoverJournal(destino);
    const std::string ahora = bytes(destino);
    if (ahora == viejo) {
      ++viejos;
    } else {
      ++nuevos;
      std::string salida;
      ASSERT_EQ(compruebaTabla(destino, &salida), 0) << salida;
      DbfTable t(destino);
      EXPECT_EQ(t.RECCOUNT(), 2998);  // the two control rows left out
      t.CLOSE();
      std::ofstream(destino, std::ios::binary | std::ios::trunc) << viejo;
    }
  }
  EXPECT_GT(viejos, 0);
  EXPECT_GT(nuevos, 0);
  RecordProperty("viejos", viejos);
  RecordProperty("nuevos", nuevos);
}

}  // namespace
