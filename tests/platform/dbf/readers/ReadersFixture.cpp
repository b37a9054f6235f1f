// Helper of the independent-reader check (check_readers.py):
//   ReadersFixture write DIR   writes tables with our code into DIR and prints,
//                              as JSON, the values it wrote (from its own data,
//                              not read back);
//   ReadersFixture dump FILE   prints, as JSON, every record of a table as our
//                              code reads it.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

namespace {

std::string quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

// Gives one value as JSON. Empty dates and types without a case of their own become null.
std::string json(const Value& v) {
  switch (v.type()) {
    case 'C': return quote(v.asText());
    case 'N': {
      std::ostringstream o;
      // 17 significant digits are enough for a double to be read back as exactly the same value.
      o.precision(17);
      o << v.asNumber();
      return o.str();
    }
    case 'L': return v.asLogic() ? "true" : "false";
    case 'D': {
      if (v.asDate().isEmpty()) return "null";
      const std::string s = DToS(v.asDate());
      // Cuts the eight digits into an ISO date: 20240229 becomes "2024-02-29".
      return quote(s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2));
    }
    default: return "null";
  }
}

std::string fieldsJson(const std::vector<FieldDef>& fields) {
  std::string out = "[";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i];
    // The std::string in the middle is needed: without it the + would join two plain character
    // pointers, which does not compile.
    out += (i ? "," : "") + std::string("{\"name\":") + quote(f.name) + ",\"type\":" + quote(std::string(1, f.type)) +
           ",\"length\":" + std::to_string(f.length) + ",\"decimals\":" + std::to_string(f.decimals) + "}";
  }
  return out + "]";
}

struct Row {
  bool deleted;
  std::vector<Value> values;  // NIL: left blank
};

// Each row needs at least as many values as there are fields, in field order, as they are paired
// by index. Surplus values are ignored.
std::string rowsJson(const std::vector<FieldDef>& fields, const std::vector<Row>& rows) {
  std::string out = "[";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out += (r ? "," : "") + std::string("{\"deleted\":") + (rows[r].deleted ? "true" : "false") + ",\"values\":{";
    for (std::size_t i = 0; i < fields.size(); ++i)
      out += (i ? "," : "") + quote(fields[i].name) + ":" + (rows[r].values[i].isNil() ? "null" : json(rows[r].values[i]));
    out += "}}";
  }
  return out + "]";
}

int writeTables(const std::string& dir) {
  const std::vector<FieldDef> all = {{"NOMBRE", 'C', 20, 0}, {"IMPORTE", 'N', 14, 2}, {"ASIENTO", 'N', 7, 0},
                                     {"FECHA", 'D', 8, 0},   {"ACTIVO", 'L', 1, 0},   {"NOTAS", 'M', 10, 0}};
  // Many lines with accents and line ends, so that a memo far longer than the other texts is
  // written as well.
  const std::string longMemo = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "Línea " + std::to_string(i) + " con año y acentos: áéíóú ÁÉÍÓÚ ñÑ ü ç\r\n";
    return s;
  }();
  // The rows cover the edges: a leap day, negative numbers, a deleted record, an empty date and a
  // row left wholly blank. 99999999999.99 takes all 14 places of IMPORTE and 9999999 all 7 of
  // ASIENTO, so wider values would not fit.
  const std::vector<Row> rows = {
      {false, {Value("Cañería Núñez S.L."), Value(1234.56), Value(1), Value(Date::fromYmd(2024, 2, 29)), Value(true),
               Value("Nota con acentos: áéíóú")}},
      {false, {Value("plain"), Value(-0.5), Value(-42), Value(Date::fromYmd(1999, 12, 31)), Value(false),
               Value(longMemo)}},
      {true, {Value("borrado"), Value(7.0), Value(7), Value(Date::fromYmd(2000, 1, 1)), Value(true), Value("x")}},
      {false, {Value("ÇÜÉ"), Value(99999999999.99), Value(9999999), Value(Date()), Value(false), Value("")}},
      {false, {Value(), Value(), Value(), Value(), Value(), Value()}},
  };
  // Drops the last field, NOTAS, to get a table without a memo. The rows keep their sixth value,
  // which the loops over sample.fields never reach.
  const std::vector<FieldDef> plain(all.begin(), all.end() - 1);
  struct Sample {
    std::string name;
    std::vector<FieldDef> fields;
    CodePage cp;
  };
  const std::vector<Sample> samples = {{"ansi", all, CodePage::Windows1252},
                                   {"oem", all, CodePage::Dos850},
                                   {"dos437", all, CodePage::Dos437},
                                   {"plain", plain, CodePage::Windows1252}};
  std::cout << "{";
  for (std::size_t s = 0; s < samples.size(); ++s) {
    const Sample& sample = samples[s];
    const std::string path = os::join(dir, sample.name + ".dbf");
    DbfTable::create(path, sample.fields, sample.cp);
    DbfTable t(path);
    std::vector<Row> written;
    for (const Row& row : rows) {
      t.APPEND();
      Row w{row.deleted, {}};
      for (std::size_t i = 0; i < sample.fields.size(); ++i) {
        // Field numbers start at 1, the vector at 0. A NIL value is not put at all, so the field
        // stays as APPEND left it, and the JSON says null.
        if (!row.values[i].isNil()) t.FIELDPUT(static_cast<int>(i + 1), row.values[i]);
        // What the code page can hold: a character it lacks is stored as "?".
        const Value& v = row.values[i];
        // Encoding and decoding again yields the text a reader should find. "Á" exists in code
        // page 850 but not in 437, so the long memo is expected with "?" in its place for dos437
        // only.
        w.values.push_back(v.isText() ? Value(decodeText(encodeText(v.asText(), sample.cp), sample.cp)) : v);
      }
      if (row.deleted) t.DELETE();
      written.push_back(w);
    }
    // Closed before its JSON is printed and before the next table is begun.
    t.CLOSE();
    // Output is printed table by table, so an error halfway leaves the JSON unfinished; the exit
    // status of 1 tells the caller not to use it.
    std::cout << (s ? "," : "") << quote(sample.name) << ":{\"fields\":" << fieldsJson(sample.fields)
              << ",\"records\":" << rowsJson(sample.fields, written) << "}";
  }
  std::cout << "}\n";
  return 0;
}

// Collects all records before printing, so an error while reading leaves standard output empty.
// Deleted records that the navigation returns are listed with their flag.
int dump(const std::string& path) {
  DbfTable t(path, true);
  std::vector<FieldDef> fields;
  for (int i = 1; i <= t.FCOUNT(); ++i) fields.push_back(t.fieldDef(i));
  std::vector<Row> rows;
  for (t.GOTOP(); !t.EOF_(); t.SKIP()) {
    Row r{t.DELETED(), {}};
    for (int i = 1; i <= t.FCOUNT(); ++i) r.values.push_back(t.FIELDGET(i));
    rows.push_back(r);
  }
  std::cout << "{\"fields\":" << fieldsJson(fields) << ",\"records\":" << rowsJson(fields, rows)
            << ",\"ansi\":" << (t.isAnsi() ? "true" : "false") << "}\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ReadersFixture write DIR | dump FILE\n";
    return 2;
  }
  try {
    // Comes before either mode runs, so that both start from the same settings.
    resetSettings();
    const std::string mode = argv[1];
    if (mode == "write") return writeTables(argv[2]);
    if (mode == "dump") return dump(argv[2]);
  } catch (const Error& e) {
    std::cerr << e.fullText() << "\n";
    return 1;
  }
  // Reached when the mode is neither write nor dump.
  return 2;
}
