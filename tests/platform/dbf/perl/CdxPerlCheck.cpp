// Writes a table and its compound index with character, numeric and date
// tags, ascending and descending, one with a for-clause, partly built in
// bulk and partly maintained key by key; then has Perl's XBase::Index
// list every tag and compares that with the engine's own order (and the
// for-condition it reads with ours).
// Usage: cdx_perl_check path/to/cdx_keys.pl   (exit 0 when they agree)

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PerlKeyLists.h"
#include "platform/dbf/CdxCursor.h"
#include "platform/dbf/CdxFile.h"
#include "platform/runtime/Error.h"

using namespace dbf;

namespace {

struct Row {
  std::string name;  // Windows-1252, up to 10 bytes
  double amount;
  Date day;
  char kind;
};

// Rows follow from r alone, so each run builds the same data. Row 1 is "ALFAS1", -583.00,
// 2001-02-02, kind B. Names repeat after 7 * 53 = 371 rows (rows 1 and 372 match), which gives
// equal keys that differ only in record number. Each 50th name and each 40th date is empty.
std::vector<Row> makeRows(int n) {
  // The literal is split after \xD1 because the A that follows is a hex digit and would be read as
  // part of the escape.
  const char* stems[] = {"ALFA", "ALFAS", "BETA", "\xD1" "ANDU", "ZETA", "AL", "MU"};
  std::vector<Row> rows;
  for (int r = 1; r <= n; ++r) {
    Row row;
    row.name = r % 50 == 0 ? "" : std::string(stems[r % 7]) + std::to_string(r % 53);
    if (row.name.size() > 10) row.name.resize(10);
    row.amount = (r % 91 - 45) * 13.25;
    // Days stop at 28, so the date is valid in any month.
    row.day = r % 40 == 0 ? Date() : Date::fromYmd(2000 + r % 7, 1 + r % 12, 1 + r % 28);
    row.kind = r % 3 == 0 ? 'A' : 'B';
    rows.push_back(row);
  }
  return rows;
}

// Stores v low byte first: 161 becomes A1 00. The string must already reach past at + 1.
void put16(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// A minimal dBase III table: NAME C 10, AMOUNT N 12 2, DAY D 8, KIND C 1.
void writeDbf(const std::string& path, const std::vector<Row>& rows) {
  struct Field {
    const char* name;
    char type;
    int len, dec;
  };
  const Field fields[] = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 12, 2}, {"DAY", 'D', 8, 0}, {"KIND", 'C', 1, 0}};
  // The header is 32 bytes, four field descriptors of 32 and one end mark, 161 in all. A record
  // starts with its deletion flag, which makes 32 bytes. Both sums must follow any change to the
  // fields below.
  const unsigned headerLen = 32 + 32 * 4 + 1, recordLen = 1 + 10 + 12 + 8 + 1;
  std::string h(32, '\0');
  h[0] = 0x03;
  h[1] = 126;
  h[2] = 1;
  h[3] = 1;
  const unsigned n = static_cast<unsigned>(rows.size());
  // The record count, low byte first: 900 is written as 84 03 00 00.
  for (int i = 0; i < 4; ++i) h[4 + static_cast<std::size_t>(i)] = static_cast<char>(n >> (8 * i));
  put16(h, 8, headerLen);
  put16(h, 10, recordLen);
  h[29] = 0x03;
  for (const Field& f : fields) {
    std::string d(32, '\0');
    d.replace(0, std::string(f.name).size(), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.len);
    d[17] = static_cast<char>(f.dec);
    h += d;
  }
  h += '\x0D';
  for (const Row& r : rows) {
    std::string rec = " ";
    std::string name = r.name;
    name.resize(10, ' ');
    rec += name;
    char num[32];
    // Right-aligned to the field's full width, so -583 takes five spaces and "-583.00"; another
    // width would shift the fields after it.
    std::snprintf(num, sizeof num, "%12.2f", r.amount);
    rec += num;
    rec += r.day.isEmpty() ? std::string(8, ' ') : DToS(r.day);
    rec += r.kind;
    h += rec;
  }
  h += '\x1A';
  // The temporary stream closes at the end of this statement, so the table is complete on disk
  // when the function returns.
  std::ofstream(path, std::ios::binary) << h;
}

// field serves twice: as the tag's key expression and as the selector that keyOf and show go by.
struct TagCase {
  const char* tag;
  const char* field;
  bool descending;
  bool forKindA;
};

// Has to agree with the key length and type that main sets for the tag: ten space-padded bytes for
// NAME, an encoded number or date otherwise. Deleting a key relies on getting the same bytes as
// when it was added.
std::string keyOf(const Row& r, const std::string& field) {
  if (field == "NAME") {
    std::string k = r.name;
    k.resize(10, ' ');
    return k;
  }
  if (field == "AMOUNT") return numericKey(r.amount);
  return dateKey(r.day);
}

// Turns a stored key into the text form used for the comparison: an amount with four decimals, as
// in "-583.0000", a date as a whole day number, a name without its padding.
std::string show(const std::string& field, const std::string& key) {
  char buf[64];
  if (field == "AMOUNT") {
    std::snprintf(buf, sizeof buf, "%.4f", decodeNumericKey(key));
    return buf;
  }
  if (field == "DAY") {
    std::snprintf(buf, sizeof buf, "%.0f", decodeNumericKey(key));
    return buf;
  }
  std::string k = key;
  while (!k.empty() && k.back() == ' ') k.pop_back();
  return k;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: cdx_perl_check cdx_keys.pl\n";
    return 2;
  }
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/cdx_perl_XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  const std::string dir = tmpl;
  const std::string dbf = dir + "/check.dbf", cdxPath = dir + "/check.cdx";
  const std::vector<Row> rows = makeRows(900);
  writeDbf(dbf, rows);
  const TagCase tagCases[] = {{"NAME", "NAME", false, false},     {"NAMEDESC", "NAME", true, false},
                        {"AMOUNT", "AMOUNT", false, false}, {"AMOUNTD", "AMOUNT", true, false},
                        {"DAY", "DAY", false, false},       {"DAYD", "DAY", true, false},
                        {"NAMEA", "NAME", false, true}};
  std::string expected;
  try {
    auto file = CdxFile::create(cdxPath);
    for (const TagCase& s : tagCases) {
      TagInfo info;
      info.name = s.tag;
      info.keyExpr = s.field;
      info.forExpr = s.forKindA ? "KIND=\"A\"" : "";
      info.keyLength = std::string(s.field) == "NAME" ? 10 : 8;
      info.keyType = std::string(s.field) == "NAME" ? KeyType::Character
                     : std::string(s.field) == "AMOUNT" ? KeyType::Numeric
                                                        : KeyType::Date;
      info.descending = s.descending;
      // Two thirds in bulk, the rest key by key; then every 17th goes away.
      std::vector<KeyEntry> keys;
      // With 900 rows, records 1 to 600 go in bulk and 601 to 900 one by one. Record numbers start
      // at 1, hence i + 1. The kind test is repeated in all three loops because the keys are
      // chosen here, and a tag must only lose keys it was given.
      for (std::size_t i = 0; i < rows.size() * 2 / 3; ++i)
        if (!s.forKindA || rows[i].kind == 'A') keys.emplace_back(keyOf(rows[i], s.field), i + 1);
      CdxTag& t = file->createTag(info, keys);
      for (std::size_t i = rows.size() * 2 / 3; i < rows.size(); ++i)
        if (!s.forKindA || rows[i].kind == 'A') t.insertKey(keyOf(rows[i], s.field), static_cast<std::uint32_t>(i + 1));
      // Removes the keys of records 17, 34 and so on up to 884, so both the bulk part and the
      // inserted part lose some. The table's records stay as they are.
      for (std::size_t i = 16; i < rows.size(); i += 17)
        if (!s.forKindA || rows[i].kind == 'A') t.deleteKey(keyOf(rows[i], s.field), static_cast<std::uint32_t>(i + 1));
    }
    // Perl reads the index from disk in another process, so the changes must be written out before
    // it starts.
    file->flush();
    for (int i = 0; i < file->tagCount(); ++i) {
      CdxCursor c(file->tag(i));
      const std::string field = file->tag(i).info().keyExpr;
      if (!file->tag(i).info().forExpr.empty())
        expected += file->tag(i).info().name + "\tFOR\t" + file->tag(i).info().forExpr + "\n";
      // The order within a tag is what gets compared, so lines are added just as the cursor walks,
      // with the FOR line ahead of them.
      for (bool ok = c.goTop(); ok; ok = c.next())
        expected += file->tag(i).info().name + "\t" + show(field, c.key()) + "\t" + std::to_string(c.recno()) + "\n";
    }
  } catch (const Error& e) {
    std::cerr << "engine error: " << e.fullText() << "\n";
    return 1;
  }
  std::vector<std::string> tags;
  for (const auto& t : tagCases) tags.push_back(t.tag);
  return perlcheck::compareWithPerl(argv[1], dir, cdxPath, dbf, tags, expected);
}
