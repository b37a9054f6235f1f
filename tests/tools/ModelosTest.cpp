// The "Modelos" writer: every slot table with a catalogue row, empty, as
// any reader of the formats and the tables' own structure check accept it.
#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Commands.h"
#include "core/DocHtm.h"
#include "core/Globals.h"
#include "core/Modelos.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablaCatalogo.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/DrivenChild.h"
#include "support/TempDir.h"

namespace {

// Settings and core globals are shared by the whole process, so they are reset around each test.
// ANSI is set first because the writer refuses to work under OEM.
class ModelosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    setAnsi(true);
  }
  void TearDown() override {
    resetSettings();
    resetCoreGlobals();
  }
  testsupport::TempDir dir;
};

// Past the end, or with no file to open, get() gives EOF and the result is 0xFF, which fails a
// comparison with the expected mark.
std::uint8_t byteEn(const std::string& path, std::size_t offset) {
  std::ifstream f(os::native(path), std::ios::binary);
  f.seekg(static_cast<std::streamoff>(offset));
  return static_cast<std::uint8_t>(f.get());
}

TEST_F(ModelosTest, EverySlotTableWithARowIsWrittenSoundAndEmpty) {
  const std::string carpeta = dir.file("Modelos") + "/";
  const std::vector<std::string> escritos = escribeModelos(carpeta);
  // Counted apart from the writer, so a table it skipped shows as a difference. The check above
  // zero keeps the loop below from passing with nothing to examine.
  int conFila = 0;
  for (const TABLASERVIDOR& t : tablasServidores()) conFila += filaTabla(t.clase) ? 1 : 0;
  ASSERT_EQ(static_cast<int>(escritos.size()), conFila);
  ASSERT_GT(conFila, 0);

  for (const TABLASERVIDOR& t : tablasServidores()) {
    const FilaCatalogo* fila = filaTabla(t.clase);
    if (!fila) continue;
    SCOPED_TRACE(std::string(t.clase));
    const std::string dbf = carpeta + std::string(t.fichero) + ".dbf";
    // A memo file must exist exactly when the row has a field of type M, and an index file exactly
    // when it lists orders. A surplus file fails as a missing one does.
    const bool memos = std::any_of(fila->campos.begin(), fila->campos.end(), [](const CampoCatalogo& c) { return c.tipo == 'M'; });
    EXPECT_EQ(os::exists(os::changeExtension(dbf, ".fpt")), memos);
    EXPECT_EQ(os::exists(os::changeExtension(dbf, ".cdx")), !fila->ordenes.empty());
    EXPECT_EQ(byteEn(dbf, 29), 0x03);  // the ANSI (Windows-1252) mark

    std::ostringstream out, err;
    EXPECT_EQ(dbftool::runDbfTool({"check", dbf}, out, err), 0) << out.str() << err.str();

    TablaCatalogo tabla(*fila, dbf);
    EXPECT_EQ(tabla.RECCOUNT(), 0);
    ASSERT_EQ(tabla.orderCount(), static_cast<int>(fila->ordenes.size()));
    // Orders are numbered from 1 while the catalogue's list starts at 0, so entry 0 is asked for
    // as order 1.
    for (std::size_t i = 0; i < fila->ordenes.size(); ++i)
      EXPECT_EQ(tabla.ORDERINFO(OrderQuery::Name, Value(static_cast<int>(i + 1))), Value(std::string(fila->ordenes[i].etiqueta)));
    DOCHTM doc(dir.file("fd.htm"), "FD");
    EXPECT_FALSE(tabla.COMPRUEBAFD(doc, carpeta).has_value());
    tabla.CLOSE();
  }
}

// Written again while another program has one of the models open: that
// table stays as it was, its records, memos and index alike.
TEST_F(ModelosTest, AModelInUseIsNotReplaced) {
  const std::string carpeta = dir.file("Modelos") + "/";
  escribeModelos(carpeta);
  const FilaCatalogo* fila = nullptr;
  std::string dbf, memo;
  // Takes the first table with both a memo field and an order, so that the .dbf, .fpt and .cdx
  // files all exist to be compared.
  for (const TABLASERVIDOR& t : tablasServidores()) {
    const FilaCatalogo* f = filaTabla(t.clase);
    if (!f || f->ordenes.empty()) continue;
    const auto m = std::find_if(f->campos.begin(), f->campos.end(), [](const CampoCatalogo& c) { return c.tipo == 'M'; });
    if (m == f->campos.end()) continue;
    fila = f;
    dbf = carpeta + std::string(t.fichero) + ".dbf";
    memo = m->nombre;
    break;
  }
  ASSERT_NE(fila, nullptr);
  {
    // A record, so that an emptied table would show.
    DBSERVER t(dbf, DBSERVER::Share::Exclusive);
    // The memo text puts content in the .fpt as well as the .dbf. The table is closed before
    // files() reads it, so the snapshot holds the finished record and this test keeps no hold of
    // its own.
    t.APPEND();
    t.FIELDPUT(memo, Value("una nota"));
    t.CLOSE();
  }
  // Reads the three files whole, in a fixed order, so two snapshots compare byte for byte.
  auto files = [&] {
    std::vector<std::string> v;
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
      std::ifstream in(os::native(os::changeExtension(dbf, ext)), std::ios::binary);
      v.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return v;
  };
  const std::vector<std::string> before = files();
  const std::string indice = os::changeExtension(dbf, ".cdx");
  // The other program locks only the index, with a shared flock, and keeps the descriptor open
  // while it answers commands. LOCK_NB makes a lock it can't get fail at once instead of waiting.
  testsupport::Driven other([&](testsupport::Driven& d) {
    const int fd = ::open(indice.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    while (d.command() == 'o') d.answer(ok ? 0 : 1);
  });
  // The answer is 0 only once the lock is held, so the writer can't start before it.
  ASSERT_EQ(other.ask('o'), 0);
  try {
    escribeModelos(carpeta);
    ADD_FAILURE() << "a model in use was written over";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 32);
    // The error names the index, the file really held, not the table it belongs to.
    EXPECT_EQ(e.FILENAME, indice);
  }
  // Had the writer replaced the .dbf or .fpt before meeting the held index, the record or its note
  // would be missing here.
  EXPECT_EQ(files(), before);
}

TEST_F(ModelosTest, OemSettingIsRefusedRatherThanSpreadToEveryCompany) {
  // Overrides the ANSI mode chosen in SetUp; TearDown resets it, so later tests don't inherit it.
  setAnsi(false);
  EXPECT_THROW(escribeModelos(dir.file("Modelos")), Error);
}

}  // namespace
