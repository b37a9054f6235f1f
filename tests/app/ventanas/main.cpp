// The windows with the program's own start-up around them.
#include <gtest/gtest.h>

#include "app/InicioPrograma.h"

int main(int argc, char** argv) {
  InicioPrograma inicio(argc, argv, std::string());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
