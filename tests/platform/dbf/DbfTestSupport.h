#pragma once
// Small tables made by code for the DBF tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dbf/DbfTable.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

namespace dbftest {

// Every field type the product uses.
inline std::vector<FieldDef> allTypes() {
  return {{"NOMBRE", 'C', 10, 0}, {"IMPORTE", 'N', 10, 2}, {"CANTIDAD", 'N', 5, 0},
          {"FECHA", 'D', 8, 0},   {"ACTIVO", 'L', 1, 0},   {"NOTAS", 'M', 10, 0}};
}

inline std::vector<FieldDef> numbered() { return {{"N", 'N', 5, 0}, {"T", 'C', 4, 0}}; }

// A table of n records numbered 1..n in N, with the records in `deleted` deleted.
inline std::string makeNumbered(const testsupport::TempDir& dir, const std::string& name, int n,
                                const std::vector<int>& deleted = {}) {
  const std::string path = dir.file(name + ".dbf");
  DbfTable::create(path, numbered(), CodePage::Windows1252);
  DbfTable t(path);
  for (int i = 1; i <= n; ++i) {
    t.APPEND();
    t.FIELDPUT("N", Value(i));
    t.FIELDPUT("T", Value("r" + std::to_string(i)));
    for (int d : deleted)
      if (d == i) t.DELETE();
  }
  t.CLOSE();
  return path;
}

class DbfTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
  testsupport::TempDir dir;
};

}  // namespace dbftest
