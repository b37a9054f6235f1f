// The one way a whole file is replaced: never under another program that
// holds it in any mode, nothing written before the refusal, every file of
// a run taken before any is written, and a holder that is this program
// told as such.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/os/WholeFile.h"
#include "platform/runtime/Error.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace {

using testsupport::Hold;

constexpr Hold kEveryHold[] = {Hold::FlockEx,    Hold::FlockSh,     Hold::FcntlWrite,
                               Hold::FcntlRead, Hold::RecordWrite, Hold::RecordRead};

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// Held by another program in any mode, writable or read-only, the file
// keeps its bytes and its inode, and nothing is left beside it; let go, it
// is replaced.
TEST(Replacement, AFileAnotherProgramHoldsInAnyModeIsNotReplaced) {
  testsupport::TempDir dir;
  const std::string fichero = dir.write("salida.pdf", "del otro programa");
  for (const bool readOnly : {false, true}) {
    ::chmod(fichero.c_str(), readOnly ? 0444 : 0644);
    for (const Hold how : kEveryHold) {
      SCOPED_TRACE(std::to_string(static_cast<int>(how)) + (readOnly ? ", read-only" : ""));
      auto other = testsupport::holder(fichero, how);
      ASSERT_EQ(other->ask('o'), 0);
      const auto before = testsupport::snapshot(dir);
      const ino_t inode = inodeOf(fichero);
      try {
        os::replaceWhole(fichero, "nuevo", "GRABAR");
        ADD_FAILURE() << "replaced under the other program";
      } catch (const Error& e) {
        EXPECT_EQ(e.GENCODE, EG_SHARED);
        EXPECT_EQ(e.OSCODE, 32);
        EXPECT_EQ(e.FILENAME, fichero);
        EXPECT_EQ(os::failureCause(e.OSCODE, fichero), "lo está usando otro programa");
      }
      EXPECT_EQ(testsupport::snapshot(dir), before);
      EXPECT_EQ(inodeOf(fichero), inode);
    }
  }
  os::replaceWhole(fichero, "nuevo", "GRABAR");
  EXPECT_EQ(dir.read("salida.pdf"), "nuevo");
  EXPECT_EQ(os::listDir(dir.path()).size(), 1u);
}

// A run that writes two files takes both first: the second, held
// elsewhere, refuses the run before the first is written; taken, nobody
// else gets in, while the run's own replacements go through.
TEST(Replacement, ARunTakesEveryFileBeforeItWritesAny) {
  testsupport::TempDir dir;
  const std::string primero = dir.write("uno.txt", "uno viejo");
  const std::string segundo = dir.write("dos.txt", "dos viejo");
  {
    auto other = testsupport::holder(segundo, Hold::FlockSh);
    ASSERT_EQ(other->ask('o'), 0);
    os::TakenTargets taken;
    taken.take(primero, "EXPORTAR");
    EXPECT_THROW(taken.take(segundo, "EXPORTAR"), Error);
  }
  EXPECT_EQ(dir.read("uno.txt"), "uno viejo");

  os::TakenTargets taken;
  taken.take(primero, "EXPORTAR");
  taken.take(segundo, "EXPORTAR");
  taken.take(dir.file("tres.txt"), "EXPORTAR");  // not there yet: nothing to hold
  for (const std::string& f : {primero, segundo}) {
    auto other = testsupport::holder(f, Hold::FlockSh);
    EXPECT_NE(other->ask('o'), 0) << f << " taken by another program meanwhile";
  }
  os::replaceWhole(primero, "uno nuevo", "EXPORTAR");
  os::replaceWhole(segundo, "dos nuevo", "EXPORTAR");
  os::replaceWhole(dir.file("tres.txt"), "tres", "EXPORTAR");
  EXPECT_EQ(dir.read("uno.txt"), "uno nuevo");
  EXPECT_EQ(dir.read("dos.txt"), "dos nuevo");
  EXPECT_EQ(os::listDir(dir.path()).size(), 3u);
}

// A file this program itself has open is refused all the same, and the
// cause says whose it is.
TEST(Replacement, AFileThisProgramHasOpenIsToldAsItsOwn) {
  testsupport::TempDir dir;
  const std::string fichero = dir.write("tabla.dbf", "leida");
  os::OpenOptions o;
  o.lock = os::LockMode::Read;
  os::File leida(fichero, o, "OPEN");
  try {
    os::replaceWhole(fichero, "nueva", "EXPORTAR");
    ADD_FAILURE() << "replaced while this program reads it";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 32);
    EXPECT_EQ(os::failureCause(e.OSCODE, fichero), "lo está usando este mismo programa");
  }
  leida.close();
  EXPECT_EQ(dir.read("tabla.dbf"), "leida");
  EXPECT_EQ(os::failureCause(32, fichero), "lo está usando otro programa");
}

// What stands in the work folder under the written file's name when the
// job puts it in place must be the file it wrote: a link there (to a file
// of another account's, say) or a file with a second name is refused as
// not the job's, and the target and the linked file stay as they were.
TEST(Replacement, AWrittenFileThatIsNotTheJobsIsRefused) {
  struct Caso {
    const char* nombre;
    void (*planta)(const std::string& written, const std::string& ajeno);
  };
  const Caso casos[] = {
      {"a symbolic link", [](const std::string& w, const std::string& a) { ASSERT_EQ(::symlink(a.c_str(), w.c_str()), 0); }},
      {"a second name of another file", [](const std::string& w, const std::string& a) {
         ASSERT_EQ(::link(a.c_str(), w.c_str()), 0);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    testsupport::TempDir dir;
    dir.write("salida.txt", "anterior");
    const std::string ajeno = dir.write("ajeno.txt", "de otra cuenta");
    ::chmod(ajeno.c_str(), 0600);
    os::Replacement r(dir.file("salida.txt"), "PRUEBA");
    const std::string written = r.scratchFile("nuevo");
    c.planta(written, ajeno);
    try {
      r.commit(written);
      ADD_FAILURE() << "put in place";
    } catch (const Error& e) {
      EXPECT_EQ(e.OSCODE, OS_SWAPPED);
      EXPECT_EQ(e.FILENAME, dir.file("salida.txt"));
      EXPECT_NE(os::failureCause(e.OSCODE, e.FILENAME).find("otra cuenta"), std::string::npos);
    }
    EXPECT_EQ(dir.read("salida.txt"), "anterior");
    EXPECT_EQ(dir.read("ajeno.txt"), "de otra cuenta");
    struct stat st {};
    ASSERT_EQ(::lstat(ajeno.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

}  // namespace
