// Opens a table and its memo file made of arbitrary bytes, reads every field
// of every record in both directions, then writes to it. Anything but a clean
// Error is a fault.
// links: platform_dbf platform_os platform_runtime
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dbf/DbfTable.h"
#include "platform/runtime/Error.h"

namespace {

const std::string& folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/dbf_fuzz_XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void readAll(DbfTable& t) {
  for (t.GOTOP(); !t.EOF_(); t.SKIP()) {
    for (int i = 1; i <= t.FCOUNT(); ++i) {
      try {
        (void)t.FIELDGET(i);
      } catch (const Error&) {
      }
    }
    (void)t.DELETED();
  }
  for (t.GOBOTTOM(); !t.BOF(); t.SKIP(-1)) (void)t.FIELDGET(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first two bytes say how much of the rest is the .dbf; the remainder is the .fpt.
  if (size < 2) return 0;
  const std::size_t split = std::min<std::size_t>(size - 2, std::size_t(data[0]) << 8 | data[1]);
  const std::string dbf = folder() + "/t.dbf", fpt = folder() + "/t.fpt";
  writeFile(dbf, data + 2, split);
  writeFile(fpt, data + 2 + split, size - 2 - split);
  try {
    DbfTable t(dbf);
    readAll(t);
    if (t.readOnly() || t.RECCOUNT() > 2000) return 0;
    t.GOTOP();
    if (!t.EOF_()) {
      t.DELETE();
      for (int i = 1; i <= t.FCOUNT(); ++i) {
        const char type = t.fieldDef(i).type;
        try {
          if (type == 'M' || type == 'C') t.FIELDPUT(i, Value(std::string(70, 'x')));
          if (type == 'N') t.FIELDPUT(i, Value(-12.5));
        } catch (const Error&) {
        }
      }
    }
    t.APPEND();
    t.PACK();
    readAll(t);
  } catch (const Error&) {
  }
  return 0;
}
