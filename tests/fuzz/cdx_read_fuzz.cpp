// Fuzzes reading a compound index: open, list the tags, walk every tag both
// ways, count, seek and go to key positions; then maintain it (insert and
// delete keys, walk again). Any input must give sound reads or Error,
// never a crash or a hang.
// links: platform_dbf platform_runtime

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dbf/CdxCursor.h"
#include "platform/dbf/CdxFile.h"
#include "platform/runtime/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/cdx_read_fuzz_" + std::to_string(::getpid()) + ".cdx";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  try {
    auto file = dbf::CdxFile::open(path, true, [](const dbf::TagInfo& t) {
      return t.keyLength == 8 ? dbf::KeyType::Numeric : dbf::KeyType::Character;
    });
    for (int i = 0; i < file->tagCount(); ++i) {
      dbf::CdxTag& t = file->tag(i);
      for (dbf::Pos p = t.first(); p.valid(); t.next(p)) t.keyAt(p);
      for (dbf::Pos p = t.last(); p.valid(); t.prev(p)) t.recnoAt(p);
      dbf::CdxCursor c(t);
      c.seek("A", true);
      c.seek("A", false, true);
      c.keyNo();
      c.keyGoto(c.keyCount() / 2 + 1);
      c.setScopeTop(std::string("B"));
      c.goBottom();
      c.prev();
    }
  } catch (const Error&) {
    return 0;
  }
  try {
    auto file = dbf::CdxFile::open(path, false);
    for (int i = 0; i < file->tagCount(); ++i) {
      dbf::CdxTag& t = file->tag(i);
      const std::string key(static_cast<std::size_t>(t.keyLength()), 'M');
      for (std::uint32_t r = 1; r <= 40; ++r) t.insertKey(key, r);
      for (std::uint32_t r = 1; r <= 40; r += 2) t.deleteKey(key, r);
      for (dbf::Pos p = t.first(); p.valid(); t.next(p)) t.keyAt(p);
    }
    file->flush();
  } catch (const Error&) {
  }
  return 0;
}
