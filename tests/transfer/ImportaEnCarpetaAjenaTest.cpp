// tools/importa run by root over a product another account owns, whose
// company lacks the table Extra.* and holds the owner's link at Extra.fpt
// to a set-uid program of root's. Root's import remade the table from the
// models through the link: the new memo was root:root 4755, and the
// remade Extra.dbf and Extra.cdx were root:root 0644, so the owner's next
// import failed "permiso denegado". Now the program stays as it was, the
// table is the owner's, as open as the company's other tables, and the
// owner's next import runs.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/UmaskFor.h"

namespace importa_en_carpeta_ajena {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uid_t kDueno = 65534;
constexpr gid_t kGrupoDueno = 65534;

struct Salida {
  int codigo = -1;
  std::string err;
};

std::string bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program with its arguments as root or, with `dueno`, as the
// product's owner; its standard error to a file.
Salida ejecuta(const testsupport::TempDir& dir, const std::vector<std::string>& args, bool dueno = false) {
  const std::string err = dir.file("errores.txt");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fo = ::open("/dev/null", O_WRONLY);
    const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fo < 0 || fe < 0 || ::dup2(fo, 1) < 0 || ::dup2(fe, 2) < 0) ::_exit(126);
    if (dueno && (::setgroups(0, nullptr) != 0 || ::setgid(kGrupoDueno) != 0 || ::setuid(kDueno) != 0)) ::_exit(125);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Salida s;
  int st = 0;
  if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return s;
  s.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  s.err = bytes(err);
  return s;
}

using testsupport::octal;

TEST(ImportaEnCarpetaAjena, LaTablaRehechaEsDelDuenoYElEnlaceNoSeSigue) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may act on another account's folder";
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
  const std::string producto = dir.file("producto"), origen = dir.file("origen") + "/",
                    empresa = producto + "/VRK005/", raiz = dir.file("de-root") + "/";
  ASSERT_EQ(ejecuta(dir, {PRODUCTO_BIN, producto, "5"}).codigo, 0);
  ASSERT_EQ(ejecuta(dir, {PAQUETE_BIN, origen, "1", "12"}).codigo, 0);
  // The owner's product, its company's files private to the owner's group.
  for (const auto& e : std::filesystem::recursive_directory_iterator(producto)) {
    ASSERT_EQ(::lchown(e.path().c_str(), kDueno, kGrupoDueno), 0);
    if (e.is_regular_file() && e.path().parent_path() == std::filesystem::path(empresa).parent_path()) {
      ASSERT_EQ(::chmod(e.path().c_str(), 0640), 0);
    }
  }
  ASSERT_EQ(::chown(producto.c_str(), kDueno, kGrupoDueno), 0);
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) ASSERT_EQ(::unlink((empresa + "Extra" + ext).c_str()), 0);
  ASSERT_EQ(::mkdir(raiz.c_str(), 0700), 0);
  const std::string programa = raiz + "programa";
  std::ofstream(programa, std::ios::binary) << "#!/bin/sh\nid\n";
  ASSERT_EQ(::chmod(programa.c_str(), 04755), 0);
  ASSERT_EQ(::symlink(programa.c_str(), (empresa + "Extra.fpt").c_str()), 0);
  ASSERT_EQ(::lchown((empresa + "Extra.fpt").c_str(), kDueno, kGrupoDueno), 0);

  const std::vector<std::string> importa = {IMPORTA_BIN, producto, "5", "1", "asientos",
                                            "--origen", origen, "--numeros", "1", "300"};
  const Salida deRoot = ejecuta(dir, importa);
  ASSERT_EQ(deRoot.codigo, 0) << deRoot.err;

  struct stat st {};
  ASSERT_EQ(::lstat(programa.c_str(), &st), 0);
  EXPECT_EQ(bytes(programa), "#!/bin/sh\nid\n");
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(octal(st.st_mode), "4755");
  EXPECT_EQ(st.st_nlink, 1u);
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    SCOPED_TRACE(std::string("Extra") + ext);
    ASSERT_EQ(::lstat((empresa + "Extra" + ext).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is still there";
    EXPECT_EQ(st.st_uid, kDueno);
    EXPECT_EQ(st.st_gid, kGrupoDueno);
    EXPECT_EQ(octal(st.st_mode), "0640");
  }

  const Salida delDueno = ejecuta(dir, importa, true);
  EXPECT_EQ(delDueno.codigo, 0) << delDueno.err;
  EXPECT_THAT(delDueno.err, Not(HasSubstr("permiso")));
}

}  // namespace
}  // namespace importa_en_carpeta_ajena
