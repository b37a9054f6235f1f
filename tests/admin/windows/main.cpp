#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

// The child run of the entry-password test: the host as administra starts
// it, in a process of its own (EntradaAdministraTest.cpp).
int hijoEntradaAdministra(int argc, char** argv);

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--hijo-entrada") == 0) return hijoEntradaAdministra(argc, argv);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
