/*
 * Converts tables to and from text in both directions. Going out, each record is visited by number
 * and every field passes through one formatter, so the JSON and tab-separated writers show the
 * same values. Coming in, a row reader hands plain rows to a visitor, prepareRow turns their named
 * values into typed values by field position, and appendRow writes them. Nothing touches a table
 * until appendRow, so a caller can prepare a whole file first and stop at the first Error. The
 * writers move the table's current record and do not put it back.
 */
#include "TableText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "platform/dbf/FieldCodec.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace dbftool {

namespace {

// Being noreturn, it lets the cases of fieldValueFrom end in a call to it without falling into the
// next case or needing a return.
[[noreturn]] void bad(const std::string& why) { throw Error(EG_DATATYPE, "dbftool", why); }

// An empty date gives empty text, which fieldValueFrom reads back as the empty date.
std::string isoDate(Date d) {
  if (d.isEmpty()) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
  return buf;
}

// Fixed notation, never an exponent, padded or rounded to the field's decimals: 3.5 with 2
// decimals gives 3.50. The JSON writer puts this text out unquoted, so it has to stay a plain
// number.
std::string numberText(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The text of one field of the current record, as both outputs show it.
std::string fieldText(DbfTable& t, int pos) {
  const FieldDef& f = t.fieldDef(pos);
  const Value v = t.FIELDGET(pos);
  switch (f.type) {
    case 'N':
    case 'F': return numberText(v.asNumber(), f.decimals);
    case 'D': return isoDate(v.asDate());
    case 'L': return v.asLogic() ? "true" : "false";
    // Memo text keeps its trailing blanks; the default case drops them because a character field
    // is padded to its width.
    case 'M': return v.asText();
    default: return trimRight(v.asText());
  }
}

// Lenient reading of the deletion mark: whatever is not listed, empty text included, means not
// deleted. Logic fields are stricter and go through fieldValueFrom, which refuses unknown text.
bool truthy(std::string_view s) {
  const std::string u = upperAscii(trimRight(s));
  return u == "*" || u == "TRUE" || u == "T" || u == "1" || u == ".T." || u == "Y";
}

}  // namespace

// Drops spaces only; trailing tabs and line breaks stay.
std::string trimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string tsvEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // The backslash itself must be escaped, or a value holding a real backslash followed by n
      // would read back as a line break.
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string tsvUnescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it is; this test also
    // keeps the ++i below inside the text.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    switch (s[++i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // An unknown escape keeps both characters, so \d stays \d.
      default: out += '\\'; out += s[i];
    }
  }
  return out;
}

// Takes each field as an object or as a positional list, then applies the same checks to both. The
// first fault throws, so a returned list is complete: at least one field, names in upper case and
// unique.
std::vector<FieldDef> readStructure(const Json& fields) {
  if (fields.kind() != Json::Kind::Array) bad("structure: a list of fields expected");
  std::vector<FieldDef> out;
  for (const Json& f : fields.items()) {
    FieldDef d;
    // A pointer left null means the member was not given: fatal for name and type, a default for
    // length and decimals.
    const Json *name = nullptr, *type = nullptr, *len = nullptr, *dec = nullptr;
    if (f.kind() == Json::Kind::Object) {
      name = f.find("name");
      type = f.find("type");
      len = f.find("length");
      dec = f.find("decimals");
    } else if (f.kind() == Json::Kind::Array && f.items().size() >= 2) {
      name = &f.items()[0];
      type = &f.items()[1];
      if (f.items().size() > 2) len = &f.items()[2];
      if (f.items().size() > 3) dec = &f.items()[3];
    }
    // Every refused field throws, so the fields accepted so far plus one is the position of this
    // one in the list.
    const std::string where = "structure field " + std::to_string(out.size() + 1);
    if (!name || name->kind() != Json::Kind::String || !type || type->kind() != Json::Kind::String)
      bad(where + ": name and type expected");
    d.name = upperAscii(name->text());
    // A type longer than one letter becomes '?', which is not among the accepted types and so is
    // refused below.
    d.type = type->text().size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(type->text()[0]))) : '?';
    bool nameOk = !d.name.empty() && d.name.size() <= 10 && std::isalpha(static_cast<unsigned char>(d.name[0]));
    for (char c : d.name) nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!nameOk) bad(where + ": bad field name \"" + name->text() + "\"");
    const std::string types = "CNDLMF";
    if (types.find(d.type) == std::string::npos) bad(where + " (" + d.name + "): unknown type \"" + type->text() + "\"");
    auto integer = [&](const Json* j, int fallback) {
      if (!j || j->isNull()) return fallback;
      if (j->kind() != Json::Kind::Number) bad(where + " (" + d.name + "): length and decimals are numbers");
      const double v = j->asNumber();
      // The range is tested before the cast, so a huge number is refused without being converted
      // to int; the last test refuses fractions such as 2.5.
      if (v < 0 || v > 255 || v != static_cast<int>(v)) bad(where + " (" + d.name + "): bad length or decimals");
      return static_cast<int>(v);
    };
    // C, N and F have no default width: leaving it out gives 0, which the width check below
    // refuses.
    d.length = integer(len, d.type == 'D' ? 8 : d.type == 'L' ? 1 : d.type == 'M' ? 10 : 0);
    d.decimals = integer(dec, 0);
    // D, L and M have fixed widths, so another length that passed the number check is replaced,
    // not refused.
    if (d.type == 'D') d.length = 8;
    if (d.type == 'L') d.length = 1;
    if (d.type == 'M') d.length = 10;
    // Decimals need room for the point and one digit before it: N 5,2 passes since 4 fits in 5, N
    // 3,2 is refused.
    if (d.length < 1 || (d.type == 'C' && d.length > 254) || ((d.type == 'N' || d.type == 'F') && d.length > 20) ||
        (d.decimals > 0 && d.decimals + 2 > d.length))
      bad(where + " (" + d.name + "): bad length or decimals");
    // Names are already in upper case here, so "Code" and "CODE" count as the same field.
    for (const FieldDef& other : out)
      if (other.name == d.name) bad(where + ": field " + d.name + " given twice");
    out.push_back(d);
  }
  if (out.empty()) bad("structure: no fields");
  return out;
}

Json structureJson(const DbfTable& table) {
  Json a = Json::array();
  for (int i = 1; i <= table.FCOUNT(); ++i) {
    const FieldDef& f = table.fieldDef(i);
    Json o = Json::object();
    o.set("name", Json::string(f.name));
    o.set("type", Json::string(std::string(1, f.type)));
    o.set("length", Json::number(f.length));
    o.set("decimals", Json::number(f.decimals));
    a.push(std::move(o));
  }
  return a;
}

void writeRecordsJson(DbfTable& table, std::ostream& out) {
  std::vector<std::string> names;
  // Field names are the same in each record, so they are quoted and escaped once. Field positions
  // count from 1, this vector from 0.
  for (int i = 1; i <= table.FCOUNT(); ++i) {
    std::string n;
    appendJsonString(n, table.FIELDNAME(i));
    names.push_back(n);
  }
  std::string line;
  out << '[';
  for (long r = 1; r <= table.RECCOUNT(); ++r) {
    table.GOTO(r);
    line.clear();
    // The separator goes before each record but the first, so no comma trails; an empty table
    // still gives a valid empty list.
    line += r == 1 ? "\n{\"_recno\":" : ",\n{\"_recno\":";
    line += std::to_string(r);
    line += ",\"_deleted\":";
    line += table.DELETED() ? "true" : "false";
    for (int i = 1; i <= table.FCOUNT(); ++i) {
      line += ',';
      line += names[static_cast<std::size_t>(i - 1)];
      line += ':';
      const char type = table.fieldDef(i).type;
      const std::string text = fieldText(table, i);
      // Numbers and logic values are already valid JSON as text; quoting them would turn them into
      // strings.
      if (type == 'N' || type == 'F' || type == 'L') line += text;
      else appendJsonString(line, text);
    }
    line += '}';
    out << line;
  }
  out << "\n]\n";
}

void writeRecordsTsv(DbfTable& table, std::ostream& out) {
  out << "_recno\t_deleted";
  for (int i = 1; i <= table.FCOUNT(); ++i) out << '\t' << table.FIELDNAME(i);
  out << '\n';
  std::string line;
  for (long r = 1; r <= table.RECCOUNT(); ++r) {
    table.GOTO(r);
    line = std::to_string(r);
    // A live record gets an empty cell, not a missing one, so the column count matches the header;
    // truthy reads it back as not deleted.
    line += table.DELETED() ? "\t*" : "\t";
    for (int i = 1; i <= table.FCOUNT(); ++i) {
      line += '\t';
      line += tsvEscape(fieldText(table, i));
    }
    line += '\n';
    out << line;
  }
}

// One DataRow is reused for the whole run: the visitor must copy what it wants to keep, as
// readDataJson does.
void forEachJsonRow(std::string_view text, const RowVisitor& visit) {
  std::size_t p = 0;
  while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
  if (p == text.size() || text[p] != '[') bad("data: a list of records expected");
  std::size_t number = 0;
  DataRow row;
  Json::forEachItem(text, [&](const Json& rec) {
    ++number;
    if (rec.kind() != Json::Kind::Object) bad("data row " + std::to_string(number) + ": an object expected");
    row.values.clear();
    row.deleted = false;
    for (const auto& [name, v] : rec.members()) {
      if (name == "_recno") continue;
      if (name == "_deleted") {
        row.deleted = v.kind() == Json::Kind::Bool ? v.asBool() : truthy(v.text());
        continue;
      }
      row.values.emplace_back(name, v);
    }
    visit(row, number);
  });
}

// The header and cells are views into the text, which must outlive the call. As in the JSON
// reader, one row is reused between visits.
void forEachTsvRow(std::string_view text, const RowVisitor& visit) {
  // Empty cells count, a trailing one too: n tabs always give n + 1 cells.
  auto split = [](std::string_view l, std::vector<std::string_view>& cells) {
    cells.clear();
    std::size_t s = 0;
    for (;;) {
      const std::size_t t = l.find('\t', s);
      cells.push_back(l.substr(s, t == std::string_view::npos ? std::string_view::npos : t - s));
      if (t == std::string_view::npos) return;
      s = t + 1;
    }
  };
  std::vector<std::string_view> header, cells;
  std::size_t p = 0, lineNo = 0, number = 0;
  DataRow row;
  while (p < text.size()) {
    std::size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    std::string_view l = text.substr(p, e - p);
    // At the last line this steps past the end and stops the loop, so a final line break does not
    // produce an extra row.
    p = e + 1;
    ++lineNo;
    // Files with CR LF line ends would otherwise carry the CR into the last column's name and
    // values.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (lineNo == 1) {
      split(l, header);
      continue;
    }
    if (l.empty()) continue;
    split(l, cells);
    if (cells.size() != header.size())
      bad("data line " + std::to_string(lineNo) + ": " + std::to_string(cells.size()) + " columns, the header has " +
          std::to_string(header.size()));
    row.values.clear();
    row.deleted = false;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (header[c] == "_recno") continue;
      if (header[c] == "_deleted") {
        row.deleted = truthy(cells[c]);
        continue;
      }
      // Unescaping comes after the split, so an escaped tab inside a value cannot be taken for a
      // column break.
      row.values.emplace_back(std::string(header[c]), Json::string(tsvUnescape(cells[c])));
    }
    visit(row, ++number);
  }
  if (lineNo == 0) bad("data: a header line of field names expected");
}

std::vector<DataRow> readDataJson(std::string_view text) {
  std::vector<DataRow> rows;
  forEachJsonRow(text, [&rows](const DataRow& r, std::size_t) { rows.push_back(r); });
  return rows;
}

std::vector<DataRow> readDataTsv(std::string_view text) {
  std::vector<DataRow> rows;
  forEachTsvRow(text, [&rows](const DataRow& r, std::size_t) { rows.push_back(r); });
  return rows;
}

Value fieldValueFrom(const FieldDef& field, const Json& v) {
  const std::string where = "field " + field.name + ": ";
  switch (field.type) {
    case 'C':
    case 'M':
      if (v.isNull()) return Value(std::string());
      if (v.kind() == Json::Kind::String || v.kind() == Json::Kind::Number) return Value(v.text());
      bad(where + "text expected");
    case 'N':
    case 'F': {
      if (v.isNull()) return Value(0.0);
      // Checked with the rest of the rows, before anything is written.
      const auto fits = [&](double d) {
        if (!dbf::fitsNumber(d, field.length, field.decimals))
          bad(where + v.dump() + " does not fit N " + std::to_string(field.length) + "," +
              std::to_string(field.decimals));
        return Value(d);
      };
      if (v.kind() == Json::Kind::Number) return fits(v.asNumber());
      if (v.kind() == Json::Kind::String) {
        std::string t = trimRight(v.text());
        std::size_t s = 0;
        while (s < t.size() && t[s] == ' ') ++s;
        t = t.substr(s);
        if (t.empty()) return Value(0.0);
        char* end = nullptr;
        const double d = std::strtod(t.c_str(), &end);
        // The whole text has to be consumed: "12x" stops at the x and falls through to the error.
        if (end && *end == '\0') return fits(d);
      }
      bad(where + "number expected, not " + v.dump());
    }
    case 'D': {
      if (v.isNull()) return Value(Date{});
      if (v.kind() == Json::Kind::String) {
        const std::string t = trimRight(v.text());
        if (t.empty()) return Value(Date{});
        std::string digits;
        for (char c : t)
          if (c != '-') digits += c;
        // Eight characters left and a length of 8 means no dashes; a length of 10 means exactly
        // two, which must stand at the fifth and eighth places. "2024-01-15" and "20240115" pass,
        // "2024-0115" does not.
        bool ok = digits.size() == 8 && (t.size() == 8 || (t.size() == 10 && t[4] == '-' && t[7] == '-'));
        for (char c : digits) ok = ok && std::isdigit(static_cast<unsigned char>(c));
        if (ok) {
          const Date d = Date::fromYmd(std::atoi(digits.substr(0, 4).c_str()), std::atoi(digits.substr(4, 2).c_str()),
                                       std::atoi(digits.substr(6, 2).c_str()));
          // An empty result from eight valid digits is refused here, not stored as a blank date.
          if (!d.isEmpty()) return Value(d);
        }
      }
      bad(where + "date expected (YYYY-MM-DD), not " + v.dump());
    }
    case 'L': {
      if (v.isNull()) return Value(false);
      if (v.kind() == Json::Kind::Bool) return Value(v.asBool());
      if (v.kind() == Json::Kind::String) {
        const std::string u = upperAscii(trimRight(v.text()));
        if (u.empty() || u == "F" || u == ".F." || u == "FALSE" || u == "N" || u == "0") return Value(false);
        if (u == "T" || u == ".T." || u == "TRUE" || u == "Y" || u == "1") return Value(true);
      }
      bad(where + "logic expected, not " + v.dump());
    }
    default: bad(where + "unsupported type");
  }
}

// Looks fields up by name and keeps their positions, so appendRow needs no lookup. Only the
// table's structure is used, not its records.
PreparedRow prepareRow(const DbfTable& table, const DataRow& row, std::size_t number) {
  PreparedRow p;
  p.deleted = row.deleted;
  for (const auto& [name, v] : row.values) {
    const int pos = table.FIELDPOS(name);
    if (pos == 0) bad("row " + std::to_string(number) + ": the table has no field \"" + name + "\"");
    try {
      p.values.emplace_back(pos, fieldValueFrom(table.fieldDef(pos), v));
    } catch (Error& e) {
      // fieldValueFrom knows the field but not the row, so the row number is put in front here;
      // the bare throw passes on the same Error with its code intact.
      e.DESCRIPTION = "row " + std::to_string(number) + ", " + e.DESCRIPTION;
      throw;
    }
  }
  return p;
}

void appendRow(DBSERVER& server, const PreparedRow& row) {
  // APPEND has to come first: the FIELDPUT and DELETE calls act on the server's current record,
  // which is then the new one. Fields the row does not name are left as APPEND made them.
  server.APPEND();
  for (const auto& [pos, v] : row.values) server.FIELDPUT(pos, v);
  if (row.deleted) server.DELETE();
}

}  // namespace dbftool
