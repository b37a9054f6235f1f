// Builds a table through DBSERVER with character, numeric and date orders,
// ascending and descending, one with a for-condition: some orders built
// over existing records, then records appended, changed and deleted with
// the orders kept in step. Perl's XBase::Index then lists every tag, and
// its lists must equal DBSERVER's own navigation in each order.
// Usage: dbserver_perl_check path/to/cdx_keys.pl   (exit 0 when they agree)

#include <stdlib.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PerlKeyLists.h"
#include "platform/dbf/DbServer.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

const OrderDef kOrders[] = {
    {"NAME", "NAME", "", false},   {"NAMEDESC", "NAME", "", true}, {"AMOUNT", "AMOUNT", "", false},
    {"AMOUNTD", "AMOUNT", "", true}, {"DAY", "DAY", "", false},     {"DAYD", "DAY", "", true},
    {"NAMEA", "NAME", "KIND=\"A\"", false},
};

void fill(DBSERVER& s, int r) {
  const char* stems[] = {"ALFA", "ALFAS", "BETA", "ÑANDU", "ZETA", "AL", "MU"};
  s.FIELDPUT("NAME", Value(r % 50 == 0 ? std::string() : std::string(stems[r % 7]) + std::to_string(r % 53)));
  s.FIELDPUT("AMOUNT", Value((r % 91 - 45) * 13.25));
  s.FIELDPUT("DAY", Value(r % 40 == 0 ? Date() : Date::fromYmd(2000 + r % 7, 1 + r % 12, 1 + r % 28)));
  s.FIELDPUT("KIND", Value(r % 3 == 0 ? "A" : "B"));
}

// One line per key, as cdx_keys.pl prints it.
std::string listOrder(DBSERVER& s, const OrderDef& o) {
  std::string out;
  if (!o.forCondition.empty()) out += o.tag + "\tFOR\t" + o.forCondition + "\n";
  s.SETORDER(o.tag);
  for (s.GOTOP(); !s.EOF_(); s.SKIP(1)) {
    char buf[64];
    std::string key;
    if (o.key == "AMOUNT") {
      std::snprintf(buf, sizeof buf, "%.4f", s.FIELDGET("AMOUNT").asNumber());
      key = buf;
    } else if (o.key == "DAY") {
      std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(s.FIELDGET("DAY").asDate().julian()));
      key = buf;
    } else {
      key = utf8ToAnsi(RTrim(s.FIELDGET("NAME").asText()));
    }
    out += o.tag + "\t" + key + "\t" + std::to_string(s.RECNO()) + "\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dbserver_perl_check cdx_keys.pl\n";
    return 2;
  }
  char tmpl[] = "/tmp/dbserver_perl_XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  const std::string dir = tmpl;
  const std::string dbf = dir + "/check.dbf";
  std::string expected;
  try {
    setAnsi(true);
    DBSERVER::DBCREATE(dbf, std::vector<FieldDef>{
                                {"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 12, 2}, {"DAY", 'D', 8, 0}, {"KIND", 'C', 1, 0}});
    DBSERVER s(dbf);
    // Half the records before the orders are built, half after.
    for (int r = 1; r <= 450; ++r) {
      s.APPEND();
      fill(s, r);
    }
    for (const OrderDef& o : kOrders) {
      s.SETORDERCONDITION(o.forCondition, o.descending);
      s.CREATEORDER(o.tag, {}, o.key);
    }
    for (int r = 451; r <= 900; ++r) {
      s.APPEND();
      fill(s, r);
    }
    // Changes move keys between and out of tags; deleted records keep theirs.
    for (long r = 5; r <= 900; r += 11) {
      s.GOTO(r);
      fill(s, static_cast<int>(r * 7 % 900 + 1));
      if (r % 2 == 0) s.DELETE();
    }
    s.COMMIT();
    for (const OrderDef& o : kOrders) expected += listOrder(s, o);
    s.CLOSE();
  } catch (const Error& e) {
    std::cerr << "engine error: " << e.fullText() << "\n";
    return 1;
  }
  std::vector<std::string> tags;
  for (const auto& t : kOrders) tags.push_back(t.tag);
  return perlcheck::compareWithPerl(argv[1], dir, dir + "/check.cdx", dbf, tags, expected);
}
