/*
 * Carries index definitions between JSON, a table and its CDX index, and compares or recovers them
 * when the index is suspect. Definitions enter as OrderDefs through readOrders(), which also takes
 * what ordersJson() writes, and rebuildOrders() validates them all before the index is touched.
 * checkOrders() computes the keys the records should have and walks the index against them, giving
 * Faults that hold finished text. salvageOrders() opens the index normally first, and reads its
 * raw pages through the helpers in the unnamed namespace only when that reports corruption.
 */
#include "OrderTools.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_set>

#include "platform/runtime/AsciiCase.h"
#include "platform/dbf/CdxKey.h"
#include "platform/dbf/CdxNode.h"
#include "platform/expr/Expression.h"
#include "platform/os/Path.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"

namespace dbftool {

namespace {

constexpr int kMaxKeyLength = 240;  // the largest key a CDX page holds

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// All or nothing: the first bad entry throws. Positions in messages count from 1, and out.size() +
// 1 is right because each entry passed so far was added to out.
std::vector<OrderDef> readOrders(const Json& list) {
  if (list.kind() != Json::Kind::Array) throw Error(EG_DATATYPE, "dbftool", "orders: a list of orders expected");
  std::vector<OrderDef> out;
  for (const Json& o : list.items()) {
    const std::string where = "order " + std::to_string(out.size() + 1);
    if (o.kind() != Json::Kind::Object) throw Error(EG_DATATYPE, "dbftool", where + ": an object expected");
    const Json* tag = o.find("tag");
    if (!tag) tag = o.find("name");
    const Json* key = o.find("key");
    if (!tag || tag->kind() != Json::Kind::String || !key || key->kind() != Json::Kind::String)
      throw Error(EG_DATATYPE, "dbftool", where + ": \"tag\" and \"key\" texts expected");
    OrderDef d;
    // Upper case comes before the duplicate test below, so "name" and "NAME" count as the same
    // tag.
    d.tag = upperAscii(tag->text());
    d.key = key->text();
    // The optional members count only when they have the expected type: "for": null, for example,
    // leaves the condition empty, the same as leaving it out.
    if (const Json* f = o.find("for"); f && f->kind() == Json::Kind::String) d.forCondition = f->text();
    if (const Json* f = o.find("descending"); f && f->kind() == Json::Kind::Bool) d.descending = f->asBool();
    if (const Json* f = o.find("unique"); f && f->kind() == Json::Kind::Bool && f->asBool())
      throw Error(EG_UNSUPPORTED, "dbftool", where + " (" + d.tag + "): unique orders are not supported");
    // Tag names have 1 to 10 characters: letters, digits or underscores. The cast to unsigned char
    // is required, as isalnum() is undefined for negative values.
    bool ok = !d.tag.empty() && d.tag.size() <= 10;
    for (char c : d.tag) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok) throw Error(EG_DATATYPE, "dbftool", where + ": bad tag name \"" + tag->text() + "\"");
    for (const OrderDef& other : out)
      if (other.tag == d.tag) throw Error(EG_DATATYPE, "dbftool", where + ": tag " + d.tag + " given twice");
    out.push_back(std::move(d));
  }
  return out;
}

// The result can go back into readOrders(), which ignores the additional "type" and "length".
// Expressions are converted from ANSI because Json text is UTF-8.
Json ordersJson(dbf::CdxFile& cdx) {
  Json a = Json::array();
  for (int i = 0; i < cdx.tagCount(); ++i) {
    const dbf::TagInfo& info = cdx.tag(i).info();
    Json o = Json::object();
    o.set("tag", Json::string(info.name));
    o.set("key", Json::string(ansiToUtf8(info.keyExpr)));
    o.set("for", Json::string(ansiToUtf8(info.forExpr)));
    o.set("descending", Json::boolean(info.descending));
    o.set("unique", Json::boolean(info.unique));
    o.set("type", Json::string(std::string(1, static_cast<char>(info.keyType))));
    o.set("length", Json::number(info.keyLength));
    a.push(std::move(o));
  }
  return a;
}

void validateOrders(const DbfTable& table, const std::vector<OrderDef>& orders) {
  for (const OrderDef& d : orders) {
    try {
      const Expression key = Expression::compile(d.key, table);
      // The compiled condition is thrown away; the call is there for the error it throws when the
      // text does not compile against this table.
      if (!d.forCondition.empty()) Expression::compile(d.forCondition, table);
      const char type = key.resultType();
      if (type == 'C' && key.resultLength() <= 0) throw Error(EG_DATATYPE, "dbftool", "the key gives an empty text");
      if (type == 'C' && key.resultLength() > kMaxKeyLength)
        throw Error(EG_DATAWIDTH, "dbftool",
                    "the key is " + std::to_string(key.resultLength()) + " characters, at most 240");
      if (type != 'C' && type != 'N' && type != 'D' && type != 'L') {
        std::string why = "the key gives no value that can be indexed";
        if (key.blankError()) why += " (" + key.blankError()->DESCRIPTION + ")";
        throw Error(EG_DATATYPE, "dbftool", why);
      }
    } catch (Error& e) {
      // The caught error is changed in place and rethrown with a bare throw, so its code stays the
      // same and only the description gains the order's name.
      e.DESCRIPTION = "order " + d.tag + ": " + e.DESCRIPTION;
      throw;
    }
  }
}

// Validation comes first so that a bad definition throws while the old index is still whole. The
// table it uses is a temporary, destroyed at the end of that statement, before the rebuild begins.
void rebuildOrders(const std::string& file, const std::vector<OrderDef>& orders) {
  validateOrders(DbfTable(file, TableOptions{ShareMode::Shared, true}), orders);
  DBSERVER::rebuildOrders(file, orders);
  if (orders.empty()) {
    // No orders, no structural index: the table must not ask for one.
    DbfTable table(file, TableOptions{ShareMode::Exclusive, false});
    // Clears the lowest bit alone and keeps the other flags: 0x03 becomes 0x02.
    table.setHeaderFlags(static_cast<std::uint8_t>(table.headerFlags() & ~0x01));
    table.CLOSE();
  }
}

// Turns a stored key into text for messages. Numbers and dates are decoded only at their 8-byte
// size; a key of another size, or of a type not handled here, is shown as hex, so bytes 1F A0 give
// "1FA0". Texts lose their trailing blanks, which are padding up to the key length.
std::string readableKey(std::string_view key, dbf::KeyType type, CodePage cp) {
  if ((type == dbf::KeyType::Numeric || type == dbf::KeyType::Date) && key.size() == 8) {
    const double v = dbf::decodeNumericKey(key);
    if (type == dbf::KeyType::Numeric) return Json::number(v).text();
    const Date d = Date::fromJulian(static_cast<std::int64_t>(v));
    if (d.isEmpty()) return "(empty date)";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return buf;
  }
  if (type == dbf::KeyType::Character || type == dbf::KeyType::Logical) {
    std::size_t n = key.size();
    while (n > 0 && key[n - 1] == ' ') --n;
    return decodeText(key.substr(0, n), cp);
  }
  std::string hex;
  char buf[4];
  for (unsigned char c : key) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    hex += buf;
  }
  return hex;
}

// A Links fault concerns the tag's structure and carries record number 0, so its text leaves the
// record out.
std::string Fault::text() const {
  const std::string r = "record " + std::to_string(recno);
  switch (kind) {
    case Kind::Missing: return tag + ": " + r + " has no key (its key is " + quoted(expected) + ")";
    case Kind::Extra:
      return tag + ": extra key " + quoted(key) + " for " + r + (detail.empty() ? "" : " (" + detail + ")");
    case Kind::Stale:
      return tag + ": " + r + " has key " + quoted(key) + " but its record gives " + quoted(expected) +
             " (the index is older than the table)";
    case Kind::Misordered: return tag + ": key " + quoted(key) + " of " + r + " is out of order";
    case Kind::Links: return tag + ": " + detail;
  }
  return tag;
}

// Works in two steps: one pass over the table collects each record's key for each tag, then each
// tag is walked from its first entry and compared. An empty result means no faults, or no index at
// all. The server is left on the last record it visited, and memory grows with records times tags.
std::vector<Fault> checkOrders(DBSERVER& server) {
  dbf::CdxFile* index = server.indexFile();
  if (!index) return {};
  dbf::CdxFile& cdx = *index;
  const long count = server.RECCOUNT();
  const CodePage cp = server.table().codePage();
  const std::size_t nTags = static_cast<std::size_t>(cdx.tagCount());
  // expected[t][r]: the key record r gives tag t; nullopt outside its for-condition.
  std::vector<std::vector<std::optional<std::string>>> expected(nTags);
  // One slot more than there are records, so that record numbers, which start at 1, index
  // directly; slot 0 stays unused.
  for (auto& e : expected) e.resize(static_cast<std::size_t>(count) + 1);
  for (long r = 1; r <= count; ++r) {
    server.GOTO(r);
    // The tags sit in the inner loop so that one GOTO serves them all. orderKey() counts orders
    // from 1 and cdx.tag() counts from 0, hence the + 1.
    for (std::size_t t = 0; t < nTags; ++t)
      expected[t][static_cast<std::size_t>(r)] = server.orderKey(static_cast<int>(t) + 1);
  }

  // The overload with an error code does not throw: if the size cannot be read, the limit becomes
  // UINT64_MAX and the walk goes on without a practical bound. A file of 3072 bytes gives a limit
  // of 24577 entries.
  std::error_code ec;
  const auto fileSize = std::filesystem::file_size(cdx.fileName(), ec);
  // Every entry takes at least a few bits of a leaf: more entries than
  // bytes means a chain that loops.
  const std::uint64_t limit = ec ? UINT64_MAX : static_cast<std::uint64_t>(fileSize) * 8 + 1;

  std::vector<Fault> faults;
  for (std::size_t t = 0; t < nTags; ++t) {
    dbf::CdxTag& tag = cdx.tag(static_cast<int>(t));
    const dbf::KeyType type = tag.info().keyType;
    const bool unique = tag.info().unique;
    const std::string& name = tag.info().name;
    // Keys become readable text here, while the tag's type and the code page are at hand, so a
    // Fault needs nothing from the index afterwards.
    auto add = [&](Fault::Kind kind, long recno, std::string_view key, const std::optional<std::string>& want,
                   std::string detail = {}) {
      Fault f;
      f.kind = kind;
      f.tag = name;
      f.recno = recno;
      f.key = key.empty() && kind == Fault::Kind::Missing ? std::string() : readableKey(key, type, cp);
      f.expected = want ? readableKey(*want, type, cp) : std::string();
      f.detail = std::move(detail);
      faults.push_back(std::move(f));
    };

    // Counts the keys met for each record: it exposes a second key during the walk and a missing
    // one after it.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(count) + 1, 0);
    std::unordered_set<std::string> keysPresent;
    std::string prevKey;
    std::uint32_t prevRec = 0;
    bool first = true;
    std::uint64_t entries = 0;
    for (dbf::Pos p = tag.first(); p.valid(); tag.next(p)) {
      if (++entries > limit)
        throw Error(EG_CORRUPTION, "check", "tag " + name + ": the leaf chain does not end", cdx.fileName());
      const std::string key = tag.keyAt(p);
      const std::uint32_t rec = tag.recnoAt(p);
      // Entries must rise strictly by key and, for equal keys, by record number: ("A", 5) followed
      // by ("A", 3) is out of order. The comparison is with the entry just before, so A, C, B, D
      // gives one fault, at B.
      if (!first && (key < prevKey || (key == prevKey && rec <= prevRec))) add(Fault::Kind::Misordered, rec, key, {});
      first = false;
      prevKey = key;
      prevRec = rec;
      if (unique) keysPresent.insert(key);
      // Must come before the lookups below, which use rec as an index into seen and expected.
      if (rec == 0 || rec > static_cast<std::uint64_t>(count)) {
        add(Fault::Kind::Extra, rec, key, {}, "no such record");
        continue;
      }
      // Any further key for a record is reported as extra, whatever its value, and is not compared
      // with the expected key.
      if (seen[rec]++ > 0) {
        add(Fault::Kind::Extra, rec, key, {}, "a second key for the record");
        continue;
      }
      // No expected key means the record should not be in this tag at all; a different one means
      // the record changed without the index following.
      const auto& want = expected[t][rec];
      if (!want) add(Fault::Kind::Extra, rec, key, {}, "the record is outside the for-condition");
      else if (*want != key) add(Fault::Kind::Stale, rec, key, want);
    }
    for (long r = 1; r <= count; ++r) {
      const auto& want = expected[t][static_cast<std::size_t>(r)];
      // A record whose key was stale or extra has been seen, so it is not reported as missing too.
      if (!want || seen[static_cast<std::size_t>(r)]) continue;
      // A unique tag holds one entry for each key value. If records 2 and 7 both give "ANA" and
      // the entry points at 2, record 7 is rightly absent.
      if (unique && keysPresent.count(*want)) continue;  // another record holds the key
      add(Fault::Kind::Missing, r, {}, want);
    }
    for (std::string& why : tag.levelFaults()) add(Fault::Kind::Links, 0, {}, {}, std::move(why));
  }
  return faults;
}

namespace {

// A file that cannot be opened gives an empty string and no error; the callers' minimum size tests
// then treat it as unreadable. Binary mode keeps offsets equal to those on disk.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Does no bounds check: callers must first prove that the bytes they will read lie inside the
// file. The pointer is valid while the string is alive and unchanged.
const unsigned char* at(const std::string& bytes, std::uint64_t offset) {
  return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
}

// A tag header's definition from raw bytes; nullopt when the pages are not
// in the file or do not read as a header.
std::optional<dbf::TagInfo> headerAt(const std::string& bytes, std::uint64_t offset) {
  // A tag header takes two pages, so both must fit. The offset is 64 bits wide, which keeps the
  // sum from wrapping for any 32-bit offset read from the file.
  if (offset % dbf::kPageSize != 0 || offset + 2 * dbf::kPageSize > bytes.size()) return std::nullopt;
  dbf::TagInfo info;
  if (dbf::readTagHeader(at(bytes, offset), info) || info.keyExpr.empty()) return std::nullopt;
  return info;
}

using DirEntries = std::vector<std::pair<std::string, std::uint32_t>>;  // tag name, header offset

// The entries of a directory leaf: blank-padded names whose "record numbers"
// are offsets of tag headers. nullopt when the page is no such leaf; with
// `strict` also when a header does not read (a page found by scanning must
// prove itself; one reached from the directory's header need not).
std::optional<DirEntries> directoryLeaf(const std::string& bytes, std::uint64_t page, int keyLen, bool strict) {
  dbf::Node n;
  n.page = static_cast<std::uint32_t>(page);
  n.keyLen = keyLen;
  // A page that does not decode is an ordinary answer here, since the scan tries every page of the
  // file; the Error becomes nullopt.
  try {
    dbf::decodeNode(at(bytes, page), n, "");
  } catch (const Error&) {
    return std::nullopt;
  }
  if (!n.leaf || n.count() == 0) return std::nullopt;
  DirEntries out;
  for (int i = 0; i < n.count(); ++i) {
    std::string name(reinterpret_cast<const char*>(n.key(i)), static_cast<std::size_t>(keyLen));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    const std::uint32_t header = n.recnos[static_cast<std::size_t>(i)];
    // One bad entry rejects the whole page, because a partly believable page is more likely other
    // data than a directory.
    if (name.empty() || (strict && !headerAt(bytes, header))) return std::nullopt;
    out.emplace_back(std::move(name), header);
  }
  return out;
}

// The directory through its header at offset 0: its tree, page by page.
std::optional<DirEntries> directoryByHeader(const std::string& bytes) {
  if (bytes.size() < 2 * dbf::kPageSize) return std::nullopt;
  // The key length comes from the damaged file itself, so it is range-checked before it is used to
  // cut names out of pages.
  const int keyLen = dbf::getLe16(at(bytes, dbf::kHdrKeyLen));
  if (keyLen < 1 || keyLen > dbf::kMaxKeyLength) return std::nullopt;
  DirEntries out;
  std::vector<std::uint32_t> level{dbf::getLe32(at(bytes, dbf::kHdrRoot))};
  // Goes down the tree one level at a time, with level holding the pages of the current depth. The
  // depth limit ends the walk when damaged child links form a loop.
  for (int depth = 0; !level.empty() && depth < dbf::kMaxDepth; ++depth) {
    std::vector<std::uint32_t> below;
    for (std::uint32_t page : level) {
      // Widened to 64 bits before adding, as a page number near the 32-bit maximum would otherwise
      // wrap and pass the test.
      if (page % dbf::kPageSize != 0 || page + std::uint64_t{dbf::kPageSize} > bytes.size()) return std::nullopt;
      dbf::Node n;
      n.page = page;
      n.keyLen = keyLen;
      try {
        dbf::decodeNode(at(bytes, page), n, "");
      } catch (const Error&) {
        // One unreadable page gives up the whole directory: a shorter list would look complete and
        // lose tags silently.
        return std::nullopt;
      }
      if (!n.leaf) {
        below.insert(below.end(), n.children.begin(), n.children.end());
        continue;
      }
      // An empty leaf is tolerated in the tree, and must be skipped here because directoryLeaf()
      // answers nullopt for it.
      if (n.count() == 0) continue;
      auto entries = directoryLeaf(bytes, page, keyLen, false);
      if (!entries) return std::nullopt;
      out.insert(out.end(), entries->begin(), entries->end());
    }
    level.swap(below);
  }
  // Pages still waiting mean that the depth limit was reached. That and a directory without
  // entries both count as lost, which sends the caller to the scan by leaves.
  if (!level.empty() || out.empty()) return std::nullopt;
  return out;
}

// The directory found by its leaves when its header is lost: every page that
// reads as a leaf of tag names pointing at tag headers. A name that two such
// pages give different headers (an old leaf left on a freed page) makes the
// answer unsure: nullopt.
std::optional<DirEntries> directoryByLeaves(const std::string& bytes) {
  std::map<std::string, std::uint32_t> byName;
  // Starts after the first two pages, which belong to the directory's own header. Names are cut at
  // the standard length, since the header that would give it is not relied on.
  for (std::uint64_t page = 2 * dbf::kPageSize; page + dbf::kPageSize <= bytes.size(); page += dbf::kPageSize) {
    const auto entries = directoryLeaf(bytes, page, dbf::kTagNameLength, true);
    if (!entries) continue;
    for (const auto& [name, header] : *entries) {
      // emplace() keeps the first offset when the name is known. The same name with the same
      // offset again does no harm; only a different offset makes the result unsure.
      const auto [it, added] = byName.emplace(name, header);
      if (!added && it->second != header) return std::nullopt;
    }
  }
  if (byName.empty()) return std::nullopt;
  return DirEntries(byName.begin(), byName.end());
}

}  // namespace

// Returns the definitions of all tags or throws, so a rebuild from the result cannot quietly drop
// an order. The message tells the user how to supply the list by hand.
std::vector<OrderDef> salvageOrders(const std::string& cdxPath, const std::string& dbfFile) {
  const std::string how =
      "indíquelas con: dbftool reindex " + dbfFile +
      " --orders ORDENES.json (una lista [{\"tag\":..., \"key\":..., \"for\":..., \"descending\":...}], "
      "como la que da \"dbftool tags\" con una copia sana del índice)";
  try {
    const auto index = dbf::CdxFile::open(cdxPath, true, {}, os::LockMode::Read);
    return readOrders(ordersJson(*index));
  } catch (const Error& e) {
    // Only corruption leads on to the raw bytes. Other errors go to the caller, among them the
    // refusal of unique orders by readOrders().
    if (e.GENCODE != EG_CORRUPTION) throw;
  }
  const std::string bytes = fileBytes(cdxPath);
  std::optional<DirEntries> dir = directoryByHeader(bytes);
  if (!dir) dir = directoryByLeaves(bytes);
  if (!dir)
    throw Error(EG_CORRUPTION, "dbftool",
                "El índice " + cdxPath + " está dañado y no se pueden leer las definiciones de sus órdenes; " + how,
                dbfFile);
  // Tags go in the order of their headers in the file, as the index keeps them.
  std::sort(dir->begin(), dir->end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<OrderDef> orders;
  std::string unreadable;
  // Collects the names of all unreadable tags before throwing, so the user sees the full list at
  // once. These can arise only from directoryByHeader(), as the scan by leaves accepts a name only
  // when its header reads.
  for (const auto& [name, header] : *dir) {
    const auto info = headerAt(bytes, header);
    if (!info) {
      unreadable += (unreadable.empty() ? "" : ", ") + name;
      continue;
    }
    OrderDef d;
    d.tag = name;
    d.key = ansiToUtf8(info->keyExpr);
    d.forCondition = ansiToUtf8(info->forExpr);
    d.descending = info->descending;
    orders.push_back(std::move(d));
  }
  if (!unreadable.empty())
    throw Error(EG_CORRUPTION, "dbftool",
                "El índice " + cdxPath + " está dañado y no se puede leer la definición de " + unreadable +
                    "; se pueden leer las demás, pero hay que dar todas: " + how,
                dbfFile);
  return orders;
}

// Compares the size the header promises with the real one. With a 97-byte header and 10 records of
// 20 bytes, 297 or 298 bytes pass; a file of 260 bytes holds 8 records and 3 bytes over, reported
// as a piece of a record. An empty string means no fault, or a header that cannot be judged.
std::string recordCountFault(const std::string& dbfFile) {
  const std::string bytes = fileBytes(os::resolve(dbfFile));
  if (bytes.size() < 12) return {};
  const std::uint64_t count = dbf::getLe32(at(bytes, 4));
  const std::uint64_t headerLen = dbf::getLe16(at(bytes, 8)), recLen = dbf::getLe16(at(bytes, 10));
  // Guards the arithmetic below: a record length of 0 would divide by zero, and a header longer
  // than the file would wrap the unsigned subtraction.
  if (recLen == 0 || headerLen > bytes.size()) return {};
  const std::uint64_t want = headerLen + count * recLen;
  // The end-of-file mark after the last record is optional.
  if (bytes.size() == want || bytes.size() == want + 1) return {};
  const std::uint64_t fits = (bytes.size() - headerLen) / recLen;
  return "fallo: la cabecera de " + dbfFile + " dice " + std::to_string(count) +
         " registros y el tamaño del fichero da " + std::to_string(fits) + (bytes.size() - headerLen - fits * recLen > 1 ? " y un trozo de registro" : "");
}

}  // namespace dbftool
