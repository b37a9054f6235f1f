/*
 * Checks that guarded returns false for a thrown Error and keeps its fields for lastGuardedError,
 * while other exceptions pass through.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Error.h"

TEST(Error, GuardedSectionTurnsAnErrorIntoFalseAndKeepsIt) {
  int ran = 0;
  EXPECT_TRUE(guarded([&] { ++ran; }));
  EXPECT_FALSE(guarded([&] {
    Error e(EG_OPEN, "USE", "El fichero no existe", "/x/PARGEN.DBF", OS_NOTFOUND);
    e.OPERATION = "campo CUENTA";
    throw e;
  }));
  EXPECT_EQ(ran, 1);
  const Error& last = lastGuardedError();
  EXPECT_EQ(last.GENCODE, EG_OPEN);
  EXPECT_EQ(last.OSCODE, 2);
  EXPECT_EQ(last.FUNCSYM, "USE");
  // The operation set after construction appears in brackets, between the file and the system
  // code.
  EXPECT_EQ(last.fullText(), "El fichero no existe (USE): /x/PARGEN.DBF [campo CUENTA] OS 2");
  // Other exceptions are not the runtime's to swallow.
  EXPECT_THROW(guarded([] { throw std::runtime_error("x"); }), std::runtime_error);
}
