/*
 * Checks the os:: path and file calls: names written the Windows way, lookup without regard to
 * case, links, listings, wildcards, copies, removals and scratch names. A test that needs files
 * builds its own folder with TempDir, often asks by a spelling other than the one on disk, and
 * reads the folder back. Failures are told apart by os::lastOsError(), read right after the call.
 * Two copy tests fork a child, one to be killed and one to hold a lock from another process. The
 * scratch counter outlives a single call, so its test resets it before and after.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "support/TempDir.h"

namespace {

// Takes the date as people write it, in local time: 2005, 3, 12 becomes tm_year 105 and tm_mon 2,
// since the C library counts years from 1900 and months from 0. The listing tests expect the same
// local figures back.
void setModified(const std::string& path, int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime() work out whether summer time applied on that day; the 0 left by
  // tm{} would declare standard time and could shift a summer date by an hour.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  const struct utimbuf times{t, t};
  ::utime(path.c_str(), &times);
}

// Keeps the order of the entries, so comparing the result checks how the listing is sorted as well
// as what it holds.
std::vector<std::string> names(const std::vector<os::DirEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

}  // namespace

// Works on text alone, no file is made. The cases fix the edges: a join leaves one slash between
// the parts and adds none when either is empty; the parent of a path ending in a slash is one
// level up; an extension starts at the last dot of the last name, so the dot of "/a.d/b" does not
// count and neither does the leading one of ".hidden".
TEST(Path, NamesFromWindowsBecomeNative) {
  const struct {
    std::string got, want;
  } cases[] = {
      {os::native("Comun\\"), "Comun/"},
      {os::native("VRK005\\Modelos\\x.dbf"), "VRK005/Modelos/x.dbf"},
      {os::join("/a", "Comun\\"), "/a/Comun/"},
      {os::join("/a/", "/b"), "/a/b"},
      {os::join("/a\\", "b"), "/a/b"},
      {os::join("", "b"), "b"},
      {os::join("a", ""), "a"},
      {os::withSlash("/x/Comun"), "/x/Comun/"},
      {os::withSlash("/x/Comun\\"), "/x/Comun/"},
      {os::fileName("C:\\a\\b.tar.dbf"), "b.tar.dbf"},
      {os::fileName("b.dbf"), "b.dbf"},
      {os::parentDir("/a/b/c.dbf"), "/a/b/"},
      {os::parentDir("/a/b/"), "/a/"},
      {os::parentDir("c.dbf"), ""},
      {os::extension("/a/b.tar.DBF"), ".DBF"},
      {os::extension("/a.d/b"), ""},
      {os::extension("/a/.hidden"), ""},
      {os::changeExtension("/a/b.dbf", ".cdx"), "/a/b.cdx"},
      {os::changeExtension("/a.d/b", ".cdx"), "/a.d/b.cdx"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Path, ResolveIgnoresCaseOnEveryComponent) {
  testsupport::TempDir dir;
  // The names on disk mix cases and hold letters beyond ASCII, so a lookup that folds only A to Z
  // would miss the second file.
  dir.write("Comun/Datos/PARGEN.DBF", "x");
  dir.write("VRK005/Añadido/Ñame.dbf", "x");
  const std::string root = dir.path();
  const struct {
    std::string asked, found;
  } cases[] = {
      {root + "/COMUN/datos/pargen.dbf", root + "/Comun/Datos/PARGEN.DBF"},
      {root + "\\comun\\DATOS\\Pargen.DBF", root + "/Comun/Datos/PARGEN.DBF"},
      {root + "/comun/datos/", root + "/Comun/Datos/"},
      {root + "/vrk005/AÑADIDO/ñAME.DBF", root + "/VRK005/Añadido/Ñame.dbf"},
      // What does not exist keeps its spelling, after the part that does.
      {root + "/comun/nuevo.dbf", root + "/Comun/nuevo.dbf"},
      {root + "/comun/Nueva/Otra.dbf", root + "/Comun/Nueva/Otra.dbf"},
      {root + "/Comun/Datos/PARGEN.DBF", root + "/Comun/Datos/PARGEN.DBF"},
      // Only the last name differs: in a letter beyond ASCII, or in length.
      {root + "/VRK005/Añadido/ñAME.DBF", root + "/VRK005/Añadido/Ñame.dbf"},
      {root + "/Comun/Datos/pargen.dbf2", root + "/Comun/Datos/pargen.dbf2"},
      {root + "/Comun/Datos/pargen.db", root + "/Comun/Datos/pargen.db"},
  };
  for (const auto& c : cases) EXPECT_EQ(os::resolve(c.asked), c.found) << c.asked;
  EXPECT_TRUE(os::exists(root + "\\comun\\datos\\Pargen.dbf"));
  EXPECT_TRUE(os::isDirectory(root + "/COMUN/DATOS"));
  // The path does resolve, to PARGEN.DBF, so the answer is no because it is a file and not because
  // nothing was found.
  EXPECT_FALSE(os::isDirectory(root + "/COMUN/DATOS/pargen.dbf"));
  EXPECT_FALSE(os::exists(root + "/comun/otro.dbf"));
}

// A crowded folder is read in several passes: the name is found in any.
TEST(Path, ResolveFindsANameAmongMany) {
  testsupport::TempDir dir;
  // Sixty letters of padding make the folder large: the 600 names alone take over 37,000 bytes.
  const std::string relleno(60, 'x');
  dir.write("Muchos/Ultimo.DBF", "x");
  for (int i = 0; i < 600; ++i) dir.write("Muchos/" + relleno + std::to_string(i), "");
  EXPECT_EQ(os::resolve(dir.file("Muchos/ULTIMO.dbf")), dir.file("Muchos/Ultimo.DBF"));
  // Here the folder is the part in another case, and the name sought is the last one written,
  // number 599.
  EXPECT_EQ(os::resolve(dir.file("muchos/" + relleno + "599")), dir.file("Muchos/" + relleno + "599"));
}

// A link in the last component is followed to the file it leads to, in a
// folder without links; any other path is resolve()'s answer.
TEST(Path, FollowLinkFindsTheFileALinkLeadsTo) {
  testsupport::TempDir dir;
  dir.write("Datos/DIARIO.DBF", "x");
  // The temporary folder may itself be reached through a link. Answers that followed a link are
  // expected under this link-free root, the others under dir.file() as asked.
  const std::string root = std::filesystem::canonical(dir.path()).string();
  std::filesystem::create_directory(dir.file("otra"));
  // A relative target counts from the folder that holds the link, here "otra", and not from the
  // current one.
  std::filesystem::create_symlink("../Datos/DIARIO.DBF", dir.file("otra/ENLACE.dbf"));
  // A link to a link: CADENA.dbf leads to ENLACE.dbf, and that to DIARIO.DBF, so one step is not
  // enough.
  std::filesystem::create_symlink("ENLACE.dbf", dir.file("otra/CADENA.dbf"));
  std::filesystem::create_symlink(dir.file("Datos/DIARIO.DBF"), dir.file("otra/ABSOLUTO.dbf"));
  std::filesystem::create_symlink("../Datos/NUEVO.dbf", dir.file("otra/ROTO.dbf"));
  // A link to itself has no end to reach. The call must still return, and gives the link's own
  // path.
  std::filesystem::create_symlink("BUCLE.dbf", dir.file("otra/BUCLE.dbf"));
  std::filesystem::create_directory_symlink(dir.file("Datos"), dir.file("carpeta"));
  const struct {
    std::string asked, found;
  } cases[] = {
      {dir.file("otra/enlace.DBF"), root + "/Datos/DIARIO.DBF"},
      {dir.file("otra/CADENA.dbf"), root + "/Datos/DIARIO.DBF"},
      {dir.file("otra/ABSOLUTO.dbf"), root + "/Datos/DIARIO.DBF"},
      // Where a table made through it goes.
      {dir.file("otra/ROTO.dbf"), root + "/Datos/NUEVO.dbf"},
      {dir.file("otra/BUCLE.dbf"), root + "/otra/BUCLE.dbf"},
      // A linked folder is a folder like any other.
      {dir.file("carpeta/diario.dbf"), dir.file("carpeta/DIARIO.DBF")},
      {dir.file("datos/diario.dbf"), dir.file("Datos/DIARIO.DBF")},
      {dir.file("Datos/OTRO.dbf"), dir.file("Datos/OTRO.dbf")},
  };
  for (const auto& c : cases) EXPECT_EQ(os::followLink(c.asked), c.found) << c.asked;
}

// Needs a file system that tells case apart, or the second write would land on the first file.
// Both spellings are asked for, so taking the first match that ignores case would fail one of the
// two.
TEST(Path, ExactSpellingWinsOverAnotherCase) {
  testsupport::TempDir dir;
  dir.write("a.dbf", "lower");
  dir.write("A.DBF", "upper");
  EXPECT_EQ(os::resolve(dir.file("A.DBF")), dir.file("A.DBF"));
  EXPECT_EQ(os::resolve(dir.file("a.dbf")), dir.file("a.dbf"));
}

TEST(Path, ListingGivesSizeDateTimeAndFolderFlag) {
  testsupport::TempDir dir;
  setModified(dir.write("DIARIO.DBF", "12345"), 2005, 3, 12, 14, 5, 9);
  dir.write("Diario.CDX", "");
  dir.write("leeme", "abc");
  ::mkdir(dir.file("Sub.dir").c_str(), 0777);

  const auto all = os::listDir(dir.path());
  // The order goes by bytes, capitals first: "DIARIO.DBF" precedes "Diario.CDX" because 'I' sorts
  // before 'i', and "leeme" comes last. Sorting without regard to case would swap both pairs. The
  // checks by index below rely on this order, hence the assert.
  ASSERT_EQ(names(all), (std::vector<std::string>{"DIARIO.DBF", "Diario.CDX", "Sub.dir", "leeme"}));
  EXPECT_EQ(all[0].size, 5u);
  EXPECT_EQ(all[0].date, Date::fromYmd(2005, 3, 12));
  EXPECT_EQ(all[0].time, "14:05:09");
  EXPECT_FALSE(all[0].isDirectory);
  EXPECT_EQ(all[1].size, 0u);
  EXPECT_TRUE(all[2].isDirectory);

  const struct {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*", {"DIARIO.DBF", "Diario.CDX", "Sub.dir", "leeme"}},
      {"*.*", {"DIARIO.DBF", "Diario.CDX", "Sub.dir", "leeme"}},  // "*.*" is every file
      {"*.dbf", {"DIARIO.DBF"}},
      {"diario.*", {"DIARIO.DBF", "Diario.CDX"}},
      {"?????.dir", {}},
      {"???.dir", {"Sub.dir"}},
      {"L*", {"leeme"}},
      {"*.cdx", {"Diario.CDX"}},
      {"x*", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(os::listDir(dir.path(), c.pattern)), c.names) << c.pattern;
  // The pattern travels as the last part of the path, here after a backslash.
  EXPECT_EQ(names(os::listMatching(dir.path() + "\\*.DBF")), (std::vector<std::string>{"DIARIO.DBF"}));
  // A missing folder gives an empty list, just as a pattern without matches does; the error code
  // tells that it was missing.
  EXPECT_TRUE(os::listDir(dir.file("nothere")).empty());
  EXPECT_EQ(os::lastOsError(), 2);
}

TEST(Path, WildcardsMatchCharactersWithoutRegardToCase) {
  // The '?' has to take the whole letter Ñ, which is two bytes in UTF-8.
  EXPECT_TRUE(os::wildcardMatch("a?o.txt", "AÑO.TXT"));
  EXPECT_TRUE(os::wildcardMatch("*ñ*", "CAÑA"));
  EXPECT_TRUE(os::wildcardMatch("T_*.dbf", "t_12.DBF"));
  // One '?' cannot cover the two digits of "12".
  EXPECT_FALSE(os::wildcardMatch("T_?.dbf", "t_12.DBF"));
  EXPECT_TRUE(os::wildcardMatch("*", ""));
  EXPECT_FALSE(os::wildcardMatch("?", ""));
}

TEST(Path, CopyOverwritesAndKeepsTheModificationTime) {
  testsupport::TempDir dir;
  setModified(dir.write("origen.dbf", "nuevo"), 2004, 1, 2, 3, 4, 5);
  // Longer than the new content, so bytes of the old file left at the end would show.
  dir.write("Destino.dbf", "viejo y largo");
  ASSERT_TRUE(os::copyFile(dir.file("ORIGEN.DBF"), dir.file("destino.DBF")));
  EXPECT_EQ(dir.read("Destino.dbf"), "nuevo");
  // Exactly one match shows that the copy took the place of Destino.dbf and did not add a second
  // file spelled "destino.DBF".
  const auto entry = os::listDir(dir.path(), "destino.dbf");
  ASSERT_EQ(entry.size(), 1u);
  EXPECT_EQ(entry[0].date, Date::fromYmd(2004, 1, 2));
  EXPECT_EQ(entry[0].time, "03:04:05");
  // A new target is created as spelled.
  ASSERT_TRUE(os::copyFile(dir.file("origen.dbf"), dir.file("Copia.DBF")));
  EXPECT_EQ(dir.read("Copia.DBF"), "nuevo");
}

// The copy is written beside its target under a name of its own: a user's
// file that looks like that scratch file is neither emptied nor replaced.
TEST(Path, CopyLeavesAUsersFileNamedLikeItsScratchFile) {
  testsupport::TempDir dir;
  dir.write("origen.dbf", "nuevo");
  dir.write("destino.dbf.part~", "del usuario");
  ASSERT_TRUE(os::copyFile(dir.file("origen.dbf"), dir.file("destino.dbf")));
  EXPECT_EQ(dir.read("destino.dbf"), "nuevo");
  EXPECT_EQ(dir.read("destino.dbf.part~"), "del usuario");
  // The source, the copy and the user's file: the scratch file itself is gone.
  EXPECT_EQ(os::listDir(dir.path()).size(), 3u);
}

// Killed while it writes, a copy leaves the target as it was and its half
// in a work folder that the next copy into that folder removes; a user's
// file named like an older scratch copy stays.
TEST(Path, ACopyKilledWhileItWritesLeavesWhatTheNextCopyRemoves) {
  testsupport::TempDir dir;
  dir.write("origen.dbf", std::string(100000, 'x'));
  dir.write("destino.dbf", "anterior");
  dir.write("destino.dbf.4242.123.part~", "del usuario");
  const std::string destino = dir.file("destino.dbf");
  // The copy runs in a child because the signal ends the whole process that makes it.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Set after the fork, so the hook exists in the child alone and the parent's later copy runs
    // undisturbed. SIGKILL cannot be caught: no destructor or other cleanup gets to run.
    os::setCreateGapHookForTests([&](const std::string& p) {
      if (p == destino) ::raise(SIGKILL);
    });
    os::copyFile(dir.file("origen.dbf"), destino);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that came through the copy would exit with 0; the checks below would then say nothing
  // about an interrupted one.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed while it copied";
  EXPECT_EQ(dir.read("destino.dbf"), "anterior");
  // The target is another name on purpose: what the killed copy left is cleared by folder, not by
  // the file it was meant for.
  ASSERT_TRUE(os::copyFile(dir.file("origen.dbf"), dir.file("otra.dbf")));
  std::vector<std::string> names;
  for (const os::DirEntry& e : os::listDir(dir.path())) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"destino.dbf", "destino.dbf.4242.123.part~", "origen.dbf", "otra.dbf"}));
}

// Regression: copying an empty file used to fail because nothing was written.
TEST(Path, CopiesAnEmptyFile) {
  testsupport::TempDir dir;
  dir.write("vacio.dbf", "");
  EXPECT_TRUE(os::copyFile(dir.file("vacio.dbf"), dir.file("copia.dbf")));
  EXPECT_TRUE(os::exists(dir.file("copia.dbf")));
}

TEST(Path, FailedCopyLeavesTheTargetAndReportsCode2) {
  testsupport::TempDir dir;
  dir.write("destino.dbf", "viejo");
  EXPECT_FALSE(os::copyFile(dir.file("falta.dbf"), dir.file("destino.dbf")));
  EXPECT_EQ(os::lastOsError(), 2);
  EXPECT_EQ(dir.read("destino.dbf"), "viejo");
  EXPECT_EQ(os::listDir(dir.path()).size(), 1u);  // no half-written file left behind
  // A folder is not a file to copy.
  ::mkdir(dir.file("carpeta").c_str(), 0777);
  EXPECT_FALSE(os::copyFile(dir.file("carpeta"), dir.file("destino.dbf")));
  EXPECT_EQ(os::lastOsError(), 5);
  EXPECT_EQ(dir.read("destino.dbf"), "viejo");
  // Into a folder that does not exist.
  EXPECT_FALSE(os::copyFile(dir.file("destino.dbf"), dir.file("no/hay/x.dbf")));
  EXPECT_EQ(os::lastOsError(), 2);
}

// A file another program has open, in any mode (flock() shared or
// exclusive, an fcntl lock of a reader's or a writer's, on one record
// only), is not replaced: the copy fails as a file in use, and the file
// keeps its bytes and its name for that program. Read-only, the same.
TEST(Path, ACopyOverAFileAnotherProgramHasOpenInAnyModeIsRefused) {
  testsupport::TempDir dir;
  dir.write("origen.dbf", "nuevo");
  const std::string destino = dir.write("destino.dbf", "viejo del otro programa");
  // One way of holding the file. take() runs in the child on its own descriptor and says at once,
  // without waiting, whether the lock was obtained.
  struct Hold {
    const char* name;
    std::function<bool(int fd)> take;
  };
  // Makes a taker that locks the single byte at offset 100. The file has 23 bytes, and fcntl()
  // allows locks past the end, so a check limited to the bytes present would miss it.
  const auto record = [](short type) {
    return [type](int fd) {
      struct flock fl {};
      fl.l_type = type;
      fl.l_whence = SEEK_SET;
      fl.l_start = 100;
      fl.l_len = 1;
      return ::fcntl(fd, F_SETLK, &fl) == 0;
    };
  };
  const Hold holds[] = {
      {"flock exclusive", [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }},
      {"flock shared", [](int fd) { return ::flock(fd, LOCK_SH | LOCK_NB) == 0; }},
      {"a record locked to write", record(F_WRLCK)},
      {"a record locked to read", record(F_RDLCK)},
  };
  for (const bool readOnly : {false, true}) {
    ::chmod(destino.c_str(), readOnly ? 0444 : 0644);
    for (const Hold& h : holds) {
      SCOPED_TRACE(std::string(h.name) + (readOnly ? ", read-only" : ""));
      // Two pipes keep the processes in step: over "ready" the child says whether it holds the
      // file, over "done" the parent tells it to let go.
      int ready[2], done[2];
      ASSERT_EQ(::pipe(ready), 0);
      ASSERT_EQ(::pipe(done), 0);
      // Another process is needed because fcntl() locks belong to a process and never conflict
      // with those of the same one.
      const pid_t other = ::fork();
      ASSERT_GE(other, 0);
      if (other == 0) {
        const int fd = ::open(destino.c_str(), O_RDWR);
        const char ok = fd >= 0 && h.take(fd) ? 'y' : 'n';
        char c;
        // The read blocks, which keeps the descriptor open and the lock held until the parent has
        // made its checks; leaving then drops both.
        if (::write(ready[1], &ok, 1) != 1 || ::read(done[0], &c, 1) < 0) ::_exit(1);
        ::_exit(0);
      }
      char ok = 0;
      ASSERT_EQ(::read(ready[0], &ok, 1), 1);
      ASSERT_EQ(ok, 'y');
      // The inode number shows a replacement even where name and content look the same.
      struct stat before {};
      ::stat(destino.c_str(), &before);
      EXPECT_FALSE(os::copyFile(dir.file("origen.dbf"), destino));
      EXPECT_EQ(os::lastOsError(), 32);
      struct stat after {};
      ::stat(destino.c_str(), &after);
      EXPECT_EQ(after.st_ino, before.st_ino) << "replaced under the other program";
      EXPECT_EQ(dir.read("destino.dbf"), "viejo del otro programa");
      const char c = 'q';
      EXPECT_EQ(::write(done[1], &c, 1), 1);
      ::waitpid(other, nullptr, 0);
      // All four ends are closed in each of the eight rounds, after the child has been waited for,
      // so no lock of one round reaches the next.
      for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    }
  }
  // Let go, it is replaced.
  EXPECT_TRUE(os::copyFile(dir.file("origen.dbf"), destino));
  EXPECT_EQ(dir.read("destino.dbf"), "nuevo");
  EXPECT_EQ(os::listDir(dir.path()).size(), 2u);
}

TEST(Path, CopiesBigFilesWhole) {
  testsupport::TempDir dir;
  std::string big(300000, '\0');
  // The bytes repeat every 251 positions, which no power of two is a multiple of, so a block lost,
  // doubled or out of place changes the content: byte 0 is 0, byte 4096 is 58.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  dir.write("grande.dbf", big);
  ASSERT_TRUE(os::copyFile(dir.file("grande.dbf"), dir.file("copia.dbf")));
  EXPECT_EQ(dir.read("copia.dbf"), big);
}

TEST(Path, DeleteRenameAndFolders) {
  testsupport::TempDir dir;
  dir.write("Uno.dbf", "1");
  EXPECT_TRUE(os::renamePath(dir.file("UNO.DBF"), dir.file("Dos.dbf")));
  EXPECT_FALSE(os::exists(dir.file("uno.dbf")));
  EXPECT_EQ(dir.read("Dos.dbf"), "1");
  EXPECT_TRUE(os::removeFile(dir.file("DOS.DBF")));
  EXPECT_FALSE(os::exists(dir.file("dos.dbf")));
  EXPECT_FALSE(os::removeFile(dir.file("dos.dbf")));
  EXPECT_EQ(os::lastOsError(), 2);

  EXPECT_TRUE(os::makeDir(dir.file("Nueva")));
  EXPECT_TRUE(os::isDirectory(dir.file("NUEVA")));
  EXPECT_FALSE(os::makeDir(dir.file("nueva")));  // it exists, whatever the case
  dir.write("Nueva/x.txt", "x");
  // A folder with something in it is refused and its file stays; it goes only once emptied.
  EXPECT_FALSE(os::removeEmptyDir(dir.file("NUEVA")));
  EXPECT_TRUE(os::exists(dir.file("Nueva/x.txt")));
  EXPECT_TRUE(os::removeFile(dir.file("nueva/X.TXT")));
  EXPECT_TRUE(os::removeEmptyDir(dir.file("NUEVA")));
  EXPECT_FALSE(os::exists(dir.file("Nueva")));
  // Parent folders are not made along the way.
  EXPECT_FALSE(os::makeDir(dir.file("no/hay/padre")));
}

TEST(Path, ReadOnlyMeansNoWritePermission) {
  testsupport::TempDir dir;
  const std::string path = dir.write("pargen.dbf", "x");
  EXPECT_FALSE(os::isReadOnly(path));
  EXPECT_FALSE(os::isReadOnly(dir.file("missing.dbf")));
  // The two checks above hold for any account; the one below cannot, since permissions do not stop
  // root from writing.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write whatever the permissions";
  ::chmod(path.c_str(), 0444);
  EXPECT_TRUE(os::isReadOnly(dir.file("PARGEN.DBF")));
}

TEST(Path, ScratchNamesCountOnAndSkipExistingFiles) {
  testsupport::TempDir dir;
  // Earlier calls in the same process may have moved the counter, and the names below are exact.
  os::resetScratchCounter();
  EXPECT_EQ(os::scratchFileName(dir.path(), "dbf"), dir.path() + "/T_1.dbf");
  EXPECT_EQ(os::scratchFileName(dir.path() + "/", "dbf"), dir.path() + "/T_2.dbf");
  dir.write("t_3.DBF", "x");  // taken, whatever the case
  EXPECT_EQ(os::scratchFileName(dir.path(), "dbf"), dir.path() + "/T_4.dbf");
  // The counter is shared by every folder and extension and only grows.
  EXPECT_EQ(os::scratchFileName(dir.path() + "\\", "BMP"), dir.path() + "/T_5.BMP");
  // A new run starts again from 1 and skips the names still present.
  os::resetScratchCounter();
  dir.write("T_1.dbf", "x");
  // T_1 is taken by the file just written. T_2 was handed out before the reset but never created,
  // so it is free again.
  EXPECT_EQ(os::scratchFileName(dir.path(), "dbf"), dir.path() + "/T_2.dbf");
  EXPECT_FALSE(os::exists(dir.path() + "/T_2.dbf"));  // the file is not created
  os::resetScratchCounter();
}
