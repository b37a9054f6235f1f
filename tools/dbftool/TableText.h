#pragma once
// Tables as text for the table tool: the structure as JSON (the form
// `create` reads back), records as JSON or tab-separated UTF-8 (record number,
// deleted flag, every field, memo texts included), and data files read into
// plain rows before anything is written to a table.
// Tab-separated text escapes \t \n \r and \\ inside values; its first line
// names the columns. Functions throw Error with the row and field at fault.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Json.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"

namespace dbftool {

// Fields as [{"name","type","length","decimals"}]; rows ["NAME","C",10,0]
// are accepted too. Error on a bad name, type or width.
std::vector<FieldDef> readStructure(const Json& fields);
Json structureJson(const DbfTable& table);

void writeRecordsJson(DbfTable& table, std::ostream& out);
void writeRecordsTsv(DbfTable& table, std::ostream& out);

// One record to append: values by field name (any case) and the deleted flag.
// TSV values arrive as strings; each is converted by its field's type.
struct DataRow {
  std::vector<std::pair<std::string, Json>> values;
  bool deleted = false;
};
using RowVisitor = std::function<void(const DataRow& row, std::size_t number)>;  // number from 1
// A JSON array of objects; the members "_recno" (ignored) and "_deleted".
// Objects are parsed one at a time, so memory stays that of the text.
void forEachJsonRow(std::string_view text, const RowVisitor& visit);
// A header line of column names, then one line per record; the columns
// "_recno" (ignored) and "_deleted" ("*", "true", "T" or "1" mark deletion).
// Rows are made one at a time, so memory stays that of the text.
void forEachTsvRow(std::string_view text, const RowVisitor& visit);
std::vector<DataRow> readDataJson(std::string_view text);
std::vector<DataRow> readDataTsv(std::string_view text);

// The value a field takes from a data value: C/M text, N number (or its
// text), D "YYYY-MM-DD" or "YYYYMMDD" ("" the empty date), L true/false or
// T/F/Y/N; null is the blank value. Error (EG_DATATYPE) otherwise.
Value fieldValueFrom(const FieldDef& field, const Json& v);

// A row converted to field values: an unknown field or a bad value is an
// Error naming the row and the field. Loading checks every row before it
// writes the first, so bad data changes nothing.
struct PreparedRow {
  std::vector<std::pair<int, Value>> values;  // field position, value
  bool deleted = false;
};
PreparedRow prepareRow(const DbfTable& table, const DataRow& row, std::size_t number);

// Appends the row through the data server, which keeps every order.
void appendRow(DBSERVER& server, const PreparedRow& row);

// Helpers shared by the commands.
std::string tsvEscape(std::string_view s);
std::string tsvUnescape(std::string_view s);
std::string trimRight(std::string_view s);

}  // namespace dbftool
