// The application object is the program's own, logging into a scratch folder.
#include <gtest/gtest.h>

#include "app/Aplicacion.h"
#include "support/TempDir.h"

std::string gCarpetaRegistro;

int main(int argc, char** argv) {
  testsupport::TempDir carpeta;
  gCarpetaRegistro = carpeta.path() + "/";
  APLICACION app(argc, argv, gCarpetaRegistro);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
