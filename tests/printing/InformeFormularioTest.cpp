// The text form without windows, as the developer command runs it: its
// layouts read from the command line, the exports written, the exit codes.

#include <gmock/gmock.h>
#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/Globals.h"
#include "core/JServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/RecordingPrintDevice.h"
#include "printing/InformeFormulario.h"
#include "support/EsperaHijo.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

using ::testing::HasSubstr;

namespace {

TEST(InformeFormulario, Layouts) {
  const auto d = leeDiseno("10,C,I,CCONCEPTO;12,n,d,NIMPORTE; 3 ,C,X");
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, (DisenoFormulario{{10, "C", "I", "CCONCEPTO"}, {12, "N", "D", "NIMPORTE"}, {3, "C", "X", ""}}));
  for (const char* malo : {"", "10,C", "10,C,I,N,X", "0,C,I", "255,C,I", "a,C,I", "10,C,I,N"})
    EXPECT_FALSE(leeDiseno(malo)) << malo;
}

class InformeFormularioTest : public ::testing::Test {
 protected:
  InformeFormularioTest() {
    fichero = dir.file("Form.dbf");
    DbfTable::create(fichero, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 30, 0}});
    DbfTable t(fichero);
    t.APPEND();
    t.FIELDPUT(1, Value(1));
    t.FIELDPUT(3, Value("Venta         1.234,50"));
    t.CLOSE();
  }
  ~InformeFormularioTest() override {
    resetCoreGlobals();
    resetSettings();
  }
  int corre(const std::vector<std::string>& args, std::string* err = nullptr, const FabricaPdf& pdf = {}) {
    std::ostringstream e;
    const int r = ordenInformeFormulario(args, e, pdf);
    if (err) *err = e.str();
    return r;
  }
  testsupport::TempDir dir;
  std::string fichero;
};

TEST_F(InformeFormularioTest, ExportsAndPrint) {
  const std::string dbf = dir.file("sale.dbf"), txt = dir.file("sale.txt");
  std::string err;
  std::string pedido;
  auto pdf = [&](const std::string& f) {
    pedido = f;
    return std::unique_ptr<ui::PrintDevice>(std::make_unique<ui::RecordingPrintDevice>());
  };
  ASSERT_EQ(corre({fichero, "--diseno", "14,C,I,CCONCEPTO;8,N,D,NIMPORTE", "--dbf", dbf, "--txt", txt, "--pdf",
                   dir.file("x.pdf"), "--titulo", "Balance"},
                  &err, pdf),
            0)
      << err;
  EXPECT_EQ(pedido, dir.file("x.pdf"));
  JSERVER s(dbf);
  EXPECT_DOUBLE_EQ(s.FIELDGET("IMPORTE").toNumber(), 1234.5);
  s.CLOSE();
  std::ifstream f(txt, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "Venta         1.234,50\r\n");
}

TEST_F(InformeFormularioTest, ExitCodes) {
  std::string err;
  EXPECT_EQ(corre({fichero}, &err), 2);
  EXPECT_THAT(err, HasSubstr("uso: informe formulario"));
  EXPECT_EQ(corre({fichero, "--diseno", "10,C"}), 2);
  EXPECT_EQ(corre({fichero, "--diseno", "10,C,I", "--pdf", "x.pdf"}), 2);  // no PDF device here
  EXPECT_EQ(corre({fichero, "--diseno", "10,C,I", "--paginas", "2"}), 2);  // a page list needs --pdf
  EXPECT_EQ(corre({dir.file("NoHay.dbf"), "--diseno", "10,C,I", "--txt", dir.file("t.txt")}, &err), 1);
  EXPECT_THAT(err, HasSubstr("No existe el fichero"));
  EXPECT_FALSE(os::exists(dir.file("t.txt")));
}

// The form itself is no place for its export, nor one file for two of
// them, and a text file another program holds is not replaced: each
// refuses the run before the DBF export, named first, is written.
TEST_F(InformeFormularioTest, AnOutputTheRunCannotTakeRefusesItBeforeAnyIsWritten) {
  const std::string dbf = dir.write("sale.dbf", "dbf anterior"), txt = dir.write("sale.txt", "texto anterior");
  const auto antes = testsupport::snapshot(dir);
  const std::string diseno = "14,C,I,CCONCEPTO;8,N,D,NIMPORTE";
  std::string err;
  EXPECT_EQ(corre({fichero, "--diseno", diseno, "--dbf", dbf, "--txt", fichero}, &err), 1);
  EXPECT_EQ(err, "No se puede grabar el fichero " + fichero + ": el informe lo está leyendo\n");
  // One new file, spelled another way for the second output.
  EXPECT_EQ(corre({fichero, "--diseno", diseno, "--dbf", dir.file("m.dbf"), "--txt", dir.file("./M.DBF")}, &err), 1);
  EXPECT_EQ(err, "No se puede grabar el fichero " + dir.file("./M.DBF") + ": se ha nombrado para dos salidas\n");
  for (const testsupport::Hold como : {testsupport::Hold::FlockSh, testsupport::Hold::FcntlRead,
                                       testsupport::Hold::RecordWrite}) {
    SCOPED_TRACE(static_cast<int>(como));
    auto otro = testsupport::holder(txt, como);
    ASSERT_EQ(otro->ask('o'), 0);
    EXPECT_EQ(corre({fichero, "--diseno", diseno, "--dbf", dbf, "--txt", txt}, &err), 1);
    EXPECT_EQ(err, "No se puede grabar el fichero " + txt + ": lo está usando otro programa\n");
  }
  EXPECT_EQ(testsupport::snapshot(dir), antes);
  EXPECT_EQ(corre({fichero, "--diseno", diseno, "--dbf", dbf, "--txt", txt}, &err), 0) << err;
}

// A DBF export onto a table whose journal name holds a file that is not
// the program's journal (the user's, which the tables keep) ended as a
// failure of the system. Now it is refused before any output is written,
// in the words an open of the table uses, and the user's file stays.
TEST_F(InformeFormularioTest, AnExportOntoATableWithTheUsersFileAsItsJournalSaysSo) {
  const std::string tabla = dir.file("d.dbf"), txt = dir.file("x.txt");
  DbfTable::create(tabla, {{"N", 'N', 5, 0}});
  dir.write("d.vrj", "hola");
  const auto antes = testsupport::snapshot(dir);
  std::string err;
  EXPECT_EQ(corre({fichero, "--diseno", "14,C,I,CCONCEPTO;8,N,D,NIMPORTE", "--txt", txt, "--dbf", tabla}, &err), 1);
  EXPECT_THAT(err, ::testing::StartsWith("No se puede grabar el fichero " + tabla +
                                         ": el diario de cambios d.vrj de la tabla d.dbf está dañado (su cabecera no "
                                         "es válida)"));
  EXPECT_THAT(err, HasSubstr("\"dbftool journal d.dbf --undo\""));
  EXPECT_EQ(testsupport::snapshot(dir), antes);
}

// Two outputs named through two mounts of one folder (a bind mount), their
// files not there yet, are one file when their names differ only in
// letter case, or when one is the memo file of the table the other makes:
// refused before anything is written, as any two names of one file are,
// not once the second finds the first. In a child with mounts of its own.
TEST_F(InformeFormularioTest, TwoOutputsThroughTwoMountsOfOneFolderAreOneFile) {
  std::filesystem::create_directory(dir.file("a"));
  std::filesystem::create_directory(dir.file("b"));
  const std::string diseno = "14,C,I,CCONCEPTO;8,N,D,NIMPORTE";
  const struct {
    std::string dbf, txt;
  } casos[] = {
      {dir.file("a/sale.dbf"), dir.file("b/SALE.DBF")},
      {dir.file("a/sale.dbf"), dir.file("b/Sale.fpt")},
      {dir.file("b/sale.dbf"), dir.file("a/sale.CDX")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.dbf + " " + c.txt);
    const auto r = testsupport::ordenEnHijo(
        [&](std::ostream& err) {
          if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
              ::mount(dir.file("a").c_str(), dir.file("b").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return 77;
          return ordenInformeFormulario({fichero, "--diseno", diseno, "--dbf", c.dbf, "--txt", c.txt}, err);
        },
        dir.file("salida.txt"), std::chrono::seconds(60));
    ASSERT_FALSE(r.fin.colgado) << r.err;
    if (r.fin.estado == 77) GTEST_SKIP() << "no se puede montar una carpeta en otra aquí";
    EXPECT_EQ(r.fin.estado, 1);
    EXPECT_EQ(r.err, "No se puede grabar el fichero " + c.txt + ": se ha nombrado para dos salidas\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("a")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("b")));
  }
}

// The form file held by another program was asked about without end in a
// run nobody answers; now it is waited for a bounded time and named, or,
// let go meanwhile, printed. Each run is a child process, bounded.
TEST_F(InformeFormularioTest, UnFormularioRetenidoSeEsperaUnTiempoYSeNombra) {
  const std::string txt = dir.file("sale.txt");
  auto corre = [&](testsupport::Hold como, int suelta) {
    return testsupport::ordenEnHijo(
        [&](std::ostream& err) {
          auto otro = testsupport::holder(fichero, como);
          if (otro->ask('o') != 0) return 98;
          int pausas = 0, esperado = 0;
          ponPausaApertura([&](int ms) {
            esperado += ms;
            if (++pausas == suelta) otro.reset();
          });
          const int r = ordenInformeFormulario({fichero, "--diseno", "14,C,I", "--txt", txt}, err);
          err << "[" << esperado << " ms]";
          return r;
        },
        dir.file("salida.txt"), std::chrono::seconds(60));
  };
  for (const auto como : {testsupport::Hold::Exclusive, testsupport::Hold::FlockEx, testsupport::Hold::FcntlWrite}) {
    SCOPED_TRACE(static_cast<int>(como));
    const auto r = corre(como, 0);
    ASSERT_FALSE(r.fin.colgado) << r.err;
    EXPECT_EQ(r.fin.estado, 1);
    EXPECT_EQ(r.err, textoEsperaEnUso(fichero, 5000) + "\n" + textoSigueEnUso(fichero, 5000) + "\n[5000 ms]");
    EXPECT_FALSE(os::exists(txt));
  }
  const auto r = corre(testsupport::Hold::Exclusive, 1);
  ASSERT_FALSE(r.fin.colgado) << r.err;
  EXPECT_EQ(r.fin.estado, 0) << r.err;
  EXPECT_EQ(r.err, textoEsperaEnUso(fichero, 5000) + "\n[1000 ms]");
  EXPECT_TRUE(os::exists(txt));
}

}  // namespace
