// The program's own start-up, logging into a scratch folder.
#include <gtest/gtest.h>

#include "app/InicioPrograma.h"
#include "support/TempDir.h"

std::string gCarpetaRegistro;

int main(int argc, char** argv) {
  testsupport::TempDir carpeta;
  gCarpetaRegistro = carpeta.path() + "/";
  InicioPrograma inicio(argc, argv, gCarpetaRegistro);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
