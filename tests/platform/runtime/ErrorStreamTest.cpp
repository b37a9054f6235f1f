/*
 * Checks that text sent to std::cerr while a PlainErrorStream exists comes out as plain lines.
 * Carriage returns become line breaks and other control characters become blanks, while tabs and
 * UTF-8 bytes pass.
 */
#include "platform/runtime/ErrorStream.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string throughPlainErrors(const std::string& text) {
  std::ostringstream caught;
  // The capture buffer goes in before the object is built, and the inner block destroys the object
  // before the old buffer returns, so whatever it writes up to its end is caught.
  std::streambuf* was = std::cerr.rdbuf(caught.rdbuf());
  {
    const PlainErrorStream plain;
    std::cerr << text;
  }
  std::cerr.rdbuf(was);
  return caught.str();
}

TEST(PlainErrorStream, LeavesOnlyPlainLinesOnTheErrorStream) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"No se ha podido grabar el fichero o/d.dbf\r\nNo queda espacio\n", "No se ha podido grabar el fichero o/d.dbf\nNo queda espacio\n"},
      {"uno\rdos\n", "uno\ndos\n"},
      {"al final\r", "al final\n"},
      {"bytes\x01\x1b[31m del fichero\x7f\n", "bytes  [31m del fichero \n"},
      {"tab\tse queda, y la \xc3\xb1 tambi\xc3\xa9n\n", "tab\tse queda, y la \xc3\xb1 tambi\xc3\xa9n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(throughPlainErrors(c.in), c.out) << c.in;
}

TEST(PlainErrorStream, ACarriageReturnSplitAcrossWritesIsOneLineBreak) {
  std::ostringstream caught;
  std::streambuf* was = std::cerr.rdbuf(caught.rdbuf());
  {
    const PlainErrorStream plain;
    std::cerr << "a\r";
    std::cerr << "\nb\n";
  }
  std::cerr.rdbuf(was);
  EXPECT_EQ(caught.str(), "a\nb\n");
}

}  // namespace
