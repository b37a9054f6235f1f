// tools/producto run again by root over a product another account owns:
// a file it writes besides the tables (the support contact bin/eMail) at
// whose name the owner left a link to a set-uid program of root's
// replaced that program, since the name was followed, and gave the new
// file the program's owner and mode. Now a link at a name the program
// writes by itself is refused, named, before anything is written, and the
// program stays as it was; once it is gone, a table of the owner's made
// set-uid keeps its owner and permissions but that bit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"
#include "support/UmaskFor.h"

namespace producto_en_carpeta_ajena {
namespace {

constexpr uid_t kDueno = 65534;
constexpr gid_t kGrupoDueno = 65534;

std::string bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using testsupport::octal;

int producto(const testsupport::TempDir& dir) {
  const std::string orden = std::string(PRODUCTO_EXE) + " " + dir.file("VRK") +
                            " 1 --soporte uno@ejemplo.es > /dev/null 2> " + dir.file("errores.txt");
  const int st = std::system(orden.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(ProductoEnCarpetaAjena, UnEnlaceDelDuenoSeRechazaSinSeguirloYNadaQuedaConSetId) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may act on another account's folder";
  testsupport::TempDir dir;
  ASSERT_EQ(producto(dir), 0) << dir.read("errores.txt");
  const std::string p = dir.file("VRK"), raiz = dir.file("de-root") + "/";
  for (const auto& e : std::filesystem::recursive_directory_iterator(p))
    ASSERT_EQ(::lchown(e.path().c_str(), kDueno, kGrupoDueno), 0);
  ASSERT_EQ(::chown(p.c_str(), kDueno, kGrupoDueno), 0);
  ASSERT_EQ(::chmod((p + "/VRK001/Cuentas.dbf").c_str(), 04750), 0);
  ASSERT_EQ(::mkdir(raiz.c_str(), 0700), 0);
  const std::string programa = raiz + "programa";
  std::ofstream(programa, std::ios::binary) << "#!/bin/sh\nid\n";
  ASSERT_EQ(::chmod(programa.c_str(), 04755), 0);
  const std::string enlace = p + "/bin/eMail";
  ASSERT_EQ(::unlink(enlace.c_str()), 0);
  ASSERT_EQ(::symlink(programa.c_str(), enlace.c_str()), 0);
  ASSERT_EQ(::lchown(enlace.c_str(), kDueno, kGrupoDueno), 0);

  EXPECT_EQ(producto(dir), 1);
  EXPECT_NE(dir.read("errores.txt").find("eMail"), std::string::npos) << dir.read("errores.txt");

  struct stat st {};
  ASSERT_EQ(::lstat(programa.c_str(), &st), 0);
  EXPECT_EQ(bytes(programa), "#!/bin/sh\nid\n");
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(octal(st.st_mode), "4755");
  EXPECT_EQ(st.st_nlink, 1u);
  ASSERT_EQ(::lstat(enlace.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the refusal changed the link";
  ASSERT_EQ(::lstat((p + "/VRK001/Cuentas.dbf").c_str(), &st), 0);
  EXPECT_EQ(octal(st.st_mode), "4750") << "a refused run changed a table";

  ASSERT_EQ(::unlink(enlace.c_str()), 0);
  ASSERT_EQ(producto(dir), 0) << dir.read("errores.txt");
  ASSERT_EQ(::lstat(enlace.c_str(), &st), 0);
  EXPECT_EQ(bytes(enlace), "uno@ejemplo.es");
  EXPECT_EQ(st.st_mode & 07000, 0u);
  ASSERT_EQ(::lstat((p + "/VRK001/Cuentas.dbf").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kDueno);
  EXPECT_EQ(octal(st.st_mode), "0750");
}

}  // namespace
}  // namespace producto_en_carpeta_ajena
