// producto run by root over a product whose bin folder another account
// (nobody) owns, where that account put something else than a file at
// bin/eMail: a link to a file only root may write, a FIFO, a folder. The
// run refuses before it changes anything, naming what it found there, and
// what the link leads to keeps its bytes; a plain file of the account's
// there is replaced whole, as any file the run replaces.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "support/OtherAccount.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace correodesoporte {

using testsupport::OtherAccount;

struct Salida {
  int estado = -1;
  std::string errores;
};

Salida producto(const std::string& carpeta, const std::string& errores, const std::string& opciones) {
  // Bounded: a FIFO opened to be written waits for a reader.
  const std::string orden = "timeout 120 " + std::string(PRODUCTO_EXE) + " " + carpeta + " 1" + opciones +
                            " > /dev/null 2> " + errores;
  const int st = std::system(orden.c_str());
  std::ifstream in(errores);
  std::stringstream texto;
  texto << in.rdbuf();
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, texto.str()};
}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CorreoDeSoporte, WhatAnotherAccountPutAtItsNameIsRefusedBeforeAnythingChanges) {
  if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
  testsupport::TempDir base;
  OtherAccount account(base.path(), {"eMail"});
  const std::string vrk = account.file("VRK"), bin = vrk + "/bin", correo = bin + "/eMail";
  const std::string errores = base.file("errores.txt");
  ASSERT_EQ(producto(vrk, errores, "").estado, 0);
  OtherAccount::giveAway(vrk, 0755);
  OtherAccount::giveAway(bin, 0755);
  const std::string deRoot = base.path() + "/carpeta-de-root/secreto.txt";
  const struct {
    const char* caso;
    const char* causa;
    std::function<void()> planta;
  } casos[] = {
      {"a link to root's file", "es un enlace simbólico, que el programa no sigue",
       [&] { ASSERT_EQ(::symlink(deRoot.c_str(), correo.c_str()), 0); }},
      {"a FIFO", "es una FIFO, no un fichero", [&] { ASSERT_EQ(::mkfifo(correo.c_str(), 0666), 0); }},
      {"a folder", "es una carpeta, no un fichero", [&] { ASSERT_EQ(::mkdir(correo.c_str(), 0755), 0); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ::unlink(correo.c_str());
    ::rmdir(correo.c_str());
    c.planta();
    const std::string pgc = contentOf(bin + "/pgc.dbf");
    const Salida r = producto(vrk, errores, " --soporte otro@ejemplo.es");
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(r.errores, "producto: No se puede escribir " + correo + ": " + c.causa + "\n");
    EXPECT_EQ(account.harm(), std::vector<std::string>{});
    EXPECT_EQ(contentOf(bin + "/pgc.dbf"), pgc) << "the run changed the product";
  }
  // The account's own file there is replaced, keeping its owner.
  ::unlink(correo.c_str());
  ::rmdir(correo.c_str());
  std::ofstream(correo, std::ios::binary) << "viejo@ejemplo.es";
  OtherAccount::giveAway(correo, 0644);
  ASSERT_EQ(producto(vrk, errores, " --soporte otro@ejemplo.es").estado, 0);
  EXPECT_EQ(contentOf(correo), "otro@ejemplo.es");
  struct stat st {};
  ASSERT_EQ(::lstat(correo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_uid, testsupport::kOtherAccount);
  EXPECT_EQ(account.harm(), std::vector<std::string>{});
}

}  // namespace correodesoporte
