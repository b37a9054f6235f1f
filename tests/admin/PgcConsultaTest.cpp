// The chart-of-accounts lookup.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EmpresaContaPrueba.h"
#include "admin/PgcConsulta.h"
#include "admin/PgcPlanBasico.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "support/DrivenChild.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace pruebaconta {
namespace {

// The tests build small charts with plan, open them through CONSULTAPGC and look at the name and
// text found. Others have escribePlanPgcBasico write its chart over an existing one, and check the
// outcome through the same lookup or by comparing the files byte by byte.
class PgcConsultaTest : public EmpresaConta {
 protected:
  // A chart at `fichero` (a path under the product folder) with the rows
  // {code, name, text} in that order.
  void plan(const std::string& fichero, const std::vector<std::array<const char*, 3>>& filas) {
    const std::string ruta = os::join(producto->producto(), fichero);
    // The charts go into "bin" or "LOCAL", so the folder is made before the table is created in
    // it.
    os::makeDir(os::parentDir(ruta));
    // TEXTO is a memo field, so the chart is two files: the table and its memo file beside it,
    // "pgc.fpt".
    DBSERVER::DBCREATE(ruta, Array{Array{"CUENTA", "C", 12, 0}, Array{"NOMBRE", "C", 80, 0}, Array{"TEXTO", "M", 10, 0}});
    DBSERVER t(ruta, DBSERVER::Share::Exclusive);
    for (const auto& f : filas) {
      t.APPEND();
      t.FIELDPUT("CUENTA", Value(f[0]));
      t.FIELDPUT("NOMBRE", Value(f[1]));
      t.FIELDPUT("TEXTO", Value(f[2]));
    }
    // The table was opened for exclusive use; it is closed here so that the lookup can open it.
    t.CLOSE();
  }
};

TEST_F(PgcConsultaTest, TheLongestBeginningOfTheCodeThatBeginsAChartCodeWins) {
  // The code is shortened from its end until it matches. "4310000" finds nothing down to "431" and
  // then stops at "43", while "4300123" already stops at "4300" and never gets to the shorter
  // codes.
  plan("bin/pgc.dbf", {{"4", "Acreedores y deudores", "Grupo cuatro"},
                       {"43", "Clientes", "Subgrupo"},
                       {"430", "Clientes", "Cuenta"},
                       {"4300", "Clientes (euros)", "Subcuenta"}});
  auto c = CONSULTAPGC::abre(nullptr);
  ASSERT_TRUE(c);
  struct Caso {
    const char* codigo;
    bool encontrada;
    const char* nombre;
    const char* texto;
  };
  for (const Caso& k : {Caso{"4300123", true, "4300. Clientes (euros)", "Subcuenta"},
                        Caso{"4310000", true, "43. Clientes", "Subgrupo"}, Caso{"4", true, "4. Acreedores y deudores", "Grupo cuatro"},
                        Caso{"  430  ", true, "430. Clientes", "Cuenta"},
                        Caso{"5720001", false, "5720001", "No encontrada"},
                        Caso{" 9 ", false, " 9 ", "No encontrada"}}) {
    SCOPED_TRACE(k.codigo);
    const RESULTADOPGC r = c->BUSCAR(k.codigo);
    EXPECT_FALSE(r.vacio);
    EXPECT_EQ(r.encontrada, k.encontrada);
    EXPECT_EQ(r.nombre, k.nombre);
    EXPECT_EQ(r.texto, k.texto);
  }
  // A code of blanks only is reported as empty, which is different from not found.
  EXPECT_TRUE(c->BUSCAR("   ").vacio);
  EXPECT_TRUE(c->BUSCAUNA("43", 2));
  // BUSCAUNA does not shorten: "44" fails although "4" is in the chart.
  EXPECT_FALSE(c->BUSCAUNA("44", 2));
}

TEST_F(PgcConsultaTest, TheLocalChartIsReadBeforeTheOneInBinWhateverTheCaseOfItsName) {
  plan("bin/pgc.dbf", {{"1", "De bin", ""}});
  // The extension is in capitals here and in small letters in "bin", so the local chart has to be
  // found whatever its case, or the answer would be "De bin".
  plan("LOCAL/pgc.DBF", {{"1", "De local", ""}});
  auto c = CONSULTAPGC::abre(nullptr);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->BUSCAR("1").nombre, "1. De local");
}

// A missing chart fell to the table server's failure handling.
TEST_F(PgcConsultaTest, AMissingOrDamagedChartIsToldAndOpensNothing) {
  EXPECT_FALSE(CONSULTAPGC::abre(nullptr));
  const std::string ruta = os::join(producto->producto(), "bin/pgc.dbf");
  os::makeDir(os::parentDir(ruta));
  // The first call had no file at all. This one finds a file with the right name whose content is
  // no table, and must end with the same message and not with an exception.
  FILE* f = std::fopen(ruta.c_str(), "wb");
  std::fputs("no es una tabla", f);
  std::fclose(f);
  EXPECT_FALSE(CONSULTAPGC::abre(nullptr));
  const auto textos = ui.texts(ui::MessageKind::Error);
  ASSERT_EQ(textos.size(), 2u);
  for (const std::string& t : textos) {
    EXPECT_THAT(t, HasSubstr("No se encuentra el plan general contable\r\n"));
    EXPECT_THAT(t, HasSubstr("PGC.dbf"));
    EXPECT_THAT(t, HasSubstr("pgc"));
  }
}

TEST_F(PgcConsultaTest, TheSmallChartOfTheProductFolderAnswersTheLookupAndReplacesAnOldOne) {
  const std::string bin = os::join(producto->producto(), "bin");
  os::makeDir(bin);
  // An older chart is put in place first, so that the names below can come only from the new one.
  plan("bin/pgc.dbf", {{"4", "Viejo", ""}});
  // The path has no extension, because the chart is made of more than one file.
  escribePlanPgcBasico(os::join(bin, "pgc"));
  // "pgc_nuevo" must not stay behind once the new chart has taken its place.
  EXPECT_FALSE(os::exists(os::join(bin, "pgc_nuevo.dbf")));
  auto c = CONSULTAPGC::abre(nullptr);
  ASSERT_TRUE(c);
  // This chart has "430" but no "4300", so the search goes one digit shorter than with the chart
  // of the first test.
  EXPECT_EQ(c->BUSCAR("4300123").nombre, "430. Clientes");
  EXPECT_EQ(c->BUSCAR("4").nombre, "4. Acreedores y deudores por operaciones comerciales");
  EXPECT_EQ(c->BUSCAR("9").nombre, "9. Ingresos imputados al patrimonio neto");
}

// While another program has the chart open (its memo file, here), the
// small chart does not replace it, and nothing of its own is left aside.
TEST_F(PgcConsultaTest, AChartAnotherProgramHasOpenIsNotReplaced) {
  const std::string bin = os::join(producto->producto(), "bin");
  plan("bin/pgc.dbf", {{"4", "Viejo", "Texto viejo"}});
  // Takes the name and the whole content of each file that starts with "pgc", so comparing two
  // results shows a changed byte as well as a file added or lost.
  const auto ficheros = [&] {
    std::vector<std::string> v;
    for (const os::DirEntry& e : os::listDir(bin, "pgc*")) {
      std::ifstream in(os::join(bin, e.name), std::ios::binary);
      v.push_back(e.name + "=" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return v;
  };
  const std::vector<std::string> antes = ficheros();
  const std::string memos = os::join(bin, "pgc.fpt");
  testsupport::Driven otro([&](testsupport::Driven& d) {
    // The other process keeps the memo file open with a shared lock, taken without waiting. It
    // does not close the descriptor while it answers commands, so the lock lasts through the
    // attempt below.
    const int fd = ::open(memos.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    while (d.command() == 'o') d.answer(ok ? 0 : 1);
  });
  // Waiting for this answer makes sure that the lock is held before the replacement is tried;
  // otherwise the two processes would race.
  ASSERT_EQ(otro.ask('o'), 0);
  try {
    escribePlanPgcBasico(os::join(bin, "pgc"));
    // Reached only if the replacement raised no error. It marks the test as failed but lets it go
    // on to compare the files.
    ADD_FAILURE() << "replaced while in use";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 32);
    // The error names the memo file, which is the one in use, and not the table.
    EXPECT_EQ(e.FILENAME, memos);
  }
  // Only the memo file was held, yet the table must be unchanged too: a new table beside the old
  // memo file would not belong together.
  EXPECT_EQ(ficheros(), antes);
}

}  // namespace
}  // namespace pruebaconta
