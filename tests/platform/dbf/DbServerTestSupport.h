#pragma once
// Tables with orders made by code for the DBSERVER tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/DbServer.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

namespace dbstest {

using Row = std::vector<Value>;

// A table `name` in dir with the given fields and rows (values by field
// order), and the orders built in turn; returned open.
inline std::unique_ptr<DBSERVER> makeServer(const testsupport::TempDir& dir, const std::string& name,
                                            const std::vector<FieldDef>& fields, const std::vector<Row>& rows,
                                            const std::vector<OrderDef>& orders = {}) {
  const std::string path = dir.file(name + ".dbf");
  DBSERVER::DBCREATE(path, fields);
  auto s = std::make_unique<DBSERVER>(path);
  for (const Row& r : rows) {
    s->APPEND();
    for (std::size_t i = 0; i < r.size(); ++i) s->FIELDPUT(static_cast<int>(i + 1), r[i]);
  }
  for (const OrderDef& o : orders) {
    s->SETORDERCONDITION(o.forCondition, o.descending);
    s->CREATEORDER(o.tag, {}, o.key);
  }
  s->SETORDER(0);
  s->GOTOP();
  return s;
}

// The record numbers in navigation order, from the top.
inline std::vector<long> walk(DBSERVER& s) {
  std::vector<long> out;
  for (s.GOTOP(); !s.EOF_(); s.SKIP(1)) out.push_back(s.RECNO());
  return out;
}

// The same from the bottom up.
inline std::vector<long> walkBack(DBSERVER& s) {
  std::vector<long> out;
  for (s.GOBOTTOM(); !s.BOF(); s.SKIP(-1)) {
    out.push_back(s.RECNO());
    if (s.EOF_()) break;
  }
  return out;
}

class DbServerTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
  testsupport::TempDir dir;
};

}  // namespace dbstest
