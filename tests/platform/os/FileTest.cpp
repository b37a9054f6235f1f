#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "support/DrivenChild.h"
#include "support/TempDir.h"

namespace {

// Runs `child` in a forked process and returns its exit status.
template <class F>
int inChild(F child) {
  const pid_t pid = ::fork();
  if (pid == 0) _exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

os::OpenOptions locked(os::LockMode lock) {
  os::OpenOptions o;
  o.write = lock == os::LockMode::Write;
  o.lock = lock;
  return o;
}

int tryOpen(const std::string& path, os::LockMode lock = os::LockMode::Write) {
  try {
    os::File f(path, locked(lock));
    return 0;
  } catch (const Error& e) {
    return e.OSCODE;
  }
}

}  // namespace

// Writers exclude everyone, readers only writers: both ways, between processes.
TEST(FileLock, WriteAndReadLocksRefuseEachOtherWithTheSharingError) {
  using os::LockMode;
  struct Case {
    LockMode held, asked;
    int code;
  };
  const Case cases[] = {{LockMode::Write, LockMode::Write, 32}, {LockMode::Write, LockMode::Read, 32},
                        {LockMode::Read, LockMode::Write, 32},  {LockMode::Read, LockMode::Read, 0},
                        {LockMode::Write, LockMode::None, 0},   {LockMode::None, LockMode::Write, 0}};
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.held) * 10 + static_cast<int>(c.asked));
    {
      os::File held(path, locked(c.held));
      EXPECT_EQ(inChild([&] { return tryOpen(path, c.asked); }), c.code);
    }
    EXPECT_EQ(inChild([&] { return tryOpen(path, c.asked); }), 0) << "closing releases the lock";
  }
}

TEST(FileLock, MovingTheHandleKeepsTheLockAndClosingReleasesIt) {
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  os::File moved;
  {
    os::File held(path, locked(os::LockMode::Write));
    moved = std::move(held);
  }
  EXPECT_TRUE(moved.isOpen());
  EXPECT_EQ(inChild([&] { return tryOpen(path); }), 32);
  moved.close();
  EXPECT_EQ(inChild([&] { return tryOpen(path); }), 0);
}

TEST(FileLock, SharingErrorCarriesCodeCallAndFile) {
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  os::File held(path, locked(os::LockMode::Write));
  const int code = inChild([&] {
    try {
      os::File f(path, locked(os::LockMode::Write), "USE");
      return 0;
    } catch (const Error& e) {
      const bool ok = e.GENCODE == EG_SHARED && e.FUNCSYM == "USE" && e.FILENAME == path && e.CANRETRY &&
                      !e.DESCRIPTION.empty();
      return ok ? 1 : 2;
    }
  });
  EXPECT_EQ(code, 1);
}

TEST(FileLock, MissingFileIsCode2) {
  testsupport::TempDir dir;
  EXPECT_EQ(tryOpen(dir.file("missing.dbf")), 2);
  EXPECT_EQ(tryOpen(dir.file("nofolder/missing.dbf")), 2);
}

TEST(FileLock, NoPermissionIsCode5) {
  if (::geteuid() == 0) GTEST_SKIP() << "root passes every permission check";
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(tryOpen(path), 5);
  EXPECT_EQ(tryOpen(path, os::LockMode::Read), 0);  // reading is still allowed
  ::chmod(path.c_str(), 0000);
  EXPECT_EQ(tryOpen(path, os::LockMode::Read), 5);
}

// A scratch file made only where nothing is: a file already there, empty
// or not, a link or a folder, is refused with code 80 and left as it was;
// a new one is made and held under its lock from the start.
TEST(FileLock, AnExclusiveCreationNeverOpensWhatIsThere) {
  testsupport::TempDir dir;
  os::OpenOptions o = locked(os::LockMode::Write);
  o.create = o.truncate = o.exclusive = true;
  dir.write("LLENO.tmp", "del usuario");
  dir.write("VACIO.tmp", "");
  ::symlink(dir.file("LLENO.tmp").c_str(), dir.file("ENLACE.tmp").c_str());
  ::mkdir(dir.file("CARPETA.tmp").c_str(), 0755);
  for (const char* name : {"LLENO.tmp", "VACIO.tmp", "ENLACE.tmp", "CARPETA.tmp"}) {
    SCOPED_TRACE(name);
    try {
      os::File f(dir.file(name), o, "CREA");
      ADD_FAILURE() << "opened what was there";
    } catch (const Error& e) {
      EXPECT_EQ(e.OSCODE, 80);
      EXPECT_EQ(e.FUNCSYM, "CREA");
    }
  }
  EXPECT_EQ(dir.read("LLENO.tmp"), "del usuario");
  EXPECT_EQ(dir.read("VACIO.tmp"), "");
  EXPECT_TRUE(os::isDirectory(dir.file("CARPETA.tmp")));

  os::File nuevo(dir.file("NUEVO.tmp"), o);
  EXPECT_EQ(inChild([&] { return tryOpen(dir.file("NUEVO.tmp")); }), 32);
  nuevo.writeAt("x", 1, 0);
  EXPECT_EQ(dir.read("NUEVO.tmp"), "x");

  // Made with its bytes in one step, on the same terms.
  try {
    os::createFile(dir.file("LLENO.tmp"), "nuestro", "CREA");
    ADD_FAILURE() << "written over what was there";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 80);
  }
  EXPECT_EQ(dir.read("LLENO.tmp"), "del usuario");
  os::createFile(dir.file("CON.tmp"), "cabecera", "CREA");
  EXPECT_EQ(dir.read("CON.tmp"), "cabecera");
}

TEST(FileLock, CopyDoesNotReplaceATableHeldByAnotherProcess) {
  testsupport::TempDir dir;
  dir.write("origen.dbf", "nuevo");
  const std::string target = dir.write("TABLA.DBF", "en uso");
  {
    os::File held(target, locked(os::LockMode::Write));
    const int code = inChild([&] {
      return os::copyFile(dir.file("origen.dbf"), target) ? 0 : os::lastOsError();
    });
    EXPECT_EQ(code, 32);
    EXPECT_EQ(dir.read("TABLA.DBF"), "en uso");
  }
  EXPECT_TRUE(os::copyFile(dir.file("origen.dbf"), target));
  EXPECT_EQ(dir.read("TABLA.DBF"), "nuevo");
}

namespace {

// A process holding `path` under `lock` from the word 'o' (it answers the
// open's OSCODE, 0 when held) until 'q'; 'a' opens it once more for
// reading beside what it holds, closes it and answers that open's code.
std::unique_ptr<testsupport::Driven> holder(const std::string& path, os::LockMode lock) {
  return std::make_unique<testsupport::Driven>([path, lock](testsupport::Driven& d) {
    std::unique_ptr<os::File> held;
    for (char c = d.command(); c == 'o' || c == 'a'; c = d.command()) {
      try {
        if (c == 'o') held = std::make_unique<os::File>(path, locked(lock));
        else os::File(path, locked(os::LockMode::Read));
        d.answer(0);
      } catch (const Error& e) {
        d.answer(static_cast<char>(e.OSCODE));
      }
    }
  });
}

}  // namespace

// A waiting writer's intent: a new read lock of another process is refused
// as in use, one of a process already reading the file is not (it would
// only hold the writer up longer by waiting for itself), a second intent is
// refused, and the locks already held, the writer's own included, are
// untouched. Copying onto the file does not take it for a lock on its bytes.
TEST(FileLock, AnIntentTurnsAwayNewReadersOfOtherProcesses) {
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  auto reader = holder(path, os::LockMode::Read);
  ASSERT_EQ(reader->ask('o'), 0);
  auto writer = holder(path, os::LockMode::Intent);
  ASSERT_EQ(writer->ask('o'), 0);
  EXPECT_EQ(inChild([&] { return tryOpen(path, os::LockMode::Read); }), 32);
  EXPECT_EQ(inChild([&] { return tryOpen(path, os::LockMode::Intent); }), 32);
  EXPECT_EQ(reader->ask('a'), 0);
  EXPECT_EQ(writer->ask('a'), 0) << "the writer reads what it waits for";
  reader.reset();
  // Writers are not held up by it: the waiting one takes the file so.
  EXPECT_EQ(inChild([&] { return tryOpen(path, os::LockMode::Write); }), 0);
  EXPECT_TRUE(os::copyFile(dir.write("origen.dbf", "y"), path));
  writer.reset();
  EXPECT_EQ(inChild([&] { return tryOpen(path, os::LockMode::Read); }), 0) << "the intent went with its holder";
}


namespace {

// Another xBase program, which takes its open modes with flock(): a child
// that opens `path` and holds flock(`how`) from 'o' (answering 0, or 32 when
// refused) until 'q'.
std::unique_ptr<testsupport::Driven> flockHolder(const std::string& path, int how) {
  return std::make_unique<testsupport::Driven>([path, how](testsupport::Driven& d) {
    int fd = -1;
    for (char c = d.command(); c == 'o'; c = d.command()) {
      fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      d.answer(fd >= 0 && ::flock(fd, how | LOCK_NB) == 0 ? 0 : 32);
    }
  });
}

}  // namespace

// Linux keeps flock() apart from fcntl locks: our opens take both, so that
// such a program and we exclude each other both ways, as two of ours do.
TEST(FileLock, AnotherProgramsFlockAndOurOpensExcludeEachOther) {
  using os::LockMode;
  struct Case {
    int flock;
    LockMode ours;
    int code;  // of whichever side comes second
  };
  const Case cases[] = {{LOCK_EX, LockMode::Read, 32},  {LOCK_EX, LockMode::Write, 32},
                        {LOCK_SH, LockMode::Read, 0},   {LOCK_SH, LockMode::Write, 32},
                        {LOCK_EX, LockMode::None, 0},   {LOCK_EX, LockMode::Intent, 0}};
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flock) + "/" + std::to_string(static_cast<int>(c.ours)));
    {
      auto other = flockHolder(path, c.flock);
      ASSERT_EQ(other->ask('o'), 0);
      EXPECT_EQ(tryOpen(path, c.ours), c.code) << "theirs first";
    }
    if (c.ours == LockMode::Intent) continue;  // an intent holds no bytes, and no open of the file
    {
      os::File ours(path, locked(c.ours));
      auto other = flockHolder(path, c.flock);
      EXPECT_EQ(other->ask('o'), c.code) << "ours first";
    }
    auto other = flockHolder(path, c.flock);
    EXPECT_EQ(other->ask('o'), 0) << "closing releases the flock too";
  }
}

// Where flock() becomes a byte-range lock on a server, only the fcntl lock
// is taken: the server already sets it against the others' flock(), and a
// flock() of ours could meet our own intent there.
TEST(FileLock, FlockIsTakenWhereItStaysApartFromFcntlLocks) {
  struct Case {
    unsigned long type;
    const char* options;
    bool takes;
  };
  const Case cases[] = {
      {0xEF53, "rw,errors=remount-ro", true},  // ext4
      {0x01021994, "rw,size=100k", true},      // tmpfs
      {os::kNfsMagic, "rw,vers=4.2,rsize=1048576,local_lock=none,addr=10.0.0.1", false},
      {os::kNfsMagic, "", false},
      {os::kNfsMagic, "rw,vers=3,local_lock=flock,addr=10.0.0.1", true},
      {os::kNfsMagic, "local_lock=all", true},
      {os::kNfsMagic, "rw,local_lock=posix", false},
      {os::kNfsMagic, "rw,nolocal_lock=flock", false},
      {os::kCifsMagic, "rw,vers=3.1.1", false},
      {os::kSmb2Magic, "rw", false},
      {os::kSmbMagic, "rw", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.options);
    EXPECT_EQ(os::takesFlock(c.type, c.options), c.takes);
  }
}

// A copy onto a table another program holds with flock() is refused as one
// onto a table of ours.
TEST(FileLock, CopyDoesNotReplaceATableAnotherProgramHoldsWithFlock) {
  testsupport::TempDir dir;
  dir.write("origen.dbf", "nuevo");
  const std::string target = dir.write("TABLA.DBF", "en uso");
  {
    auto other = flockHolder(target, LOCK_EX);
    ASSERT_EQ(other->ask('o'), 0);
    EXPECT_FALSE(os::copyFile(dir.file("origen.dbf"), target));
    EXPECT_EQ(os::lastOsError(), 32);
    EXPECT_EQ(dir.read("TABLA.DBF"), "en uso");
  }
  EXPECT_TRUE(os::copyFile(dir.file("origen.dbf"), target));
  EXPECT_EQ(dir.read("TABLA.DBF"), "nuevo");
}
