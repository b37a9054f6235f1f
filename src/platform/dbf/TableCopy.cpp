#include "platform/dbf/TableCopy.h"

#include <vector>

#include "platform/dbf/DbfTable.h"
#include "platform/dbf/FieldCodec.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"

namespace dbf {

namespace {

// The file a path leads to, as FILESPEC names it: a link to the table is the table.
std::string dbfPath(const std::string& path) {
  return os::followLink(os::extension(path).empty() ? path + ".dbf" : path);
}

// The checks a DBF table behind the server needs before anything is created
// or opened: a closed table or a copy onto itself would otherwise leave a
// file behind before failing.
void check(DbfTable* table, const std::string& path, const char* op, bool writes) {
  if (!table) return;
  if (!table->isOpen()) throw Error(EG_CLOSE, op, "La tabla está cerrada", table->FILESPEC());
  if (writes && table->readOnly())
    throw Error(EG_READONLY, op, "La tabla está abierta en modo de solo lectura", table->FILESPEC());
  if (dbfPath(path) == table->FILESPEC())
    throw Error(EG_ARG, op, "La tabla de origen y la de destino son la misma", table->FILESPEC());
  table->flush();
}

std::vector<FieldDef> structureOf(DataServer& s) {
  std::vector<FieldDef> fields;
  if (const DbfTable* t = s.dbfTable()) {
    for (int i = 1; i <= t->FCOUNT(); ++i) fields.push_back(t->fieldDef(i));
    return fields;
  }
  const Array rows = s.DBSTRUCT();
  for (std::size_t i = 1; i <= rows.size(); ++i) {
    const Array& r = rows.at(i).asArray();
    FieldDef f;
    f.name = r.at(1).toText();
    const std::string type = r.at(2).toText();
    f.type = type.empty() ? '?' : type[0];
    f.length = r.size() >= 3 ? static_cast<int>(r.at(3).toNumber()) : 0;
    f.decimals = r.size() >= 4 ? static_cast<int>(r.at(4).toNumber()) : 0;
    fields.push_back(std::move(f));
  }
  return fields;
}

}  // namespace

// The copy is made whole in a work folder beside the target, with every
// file of the target taken first, and put in its place in one unit: a
// table another program has open is refused, and a kill leaves the old
// target or the whole copy, never a part of it.
void copyTo(DataServer& source, const std::string& path) {
  DbfTable* const bytes = source.dbfTable();
  check(bytes, path, "COPYDB", false);
  const std::vector<FieldDef> fields = structureOf(source);
  const CodePage cp = bytes ? bytes->codePage() : DbfTable::defaultCodePage();
  const TableFiles::Contents empty = DbfTable::emptyTable(path, fields, cp);
  TableFiles taken(dbfPath(path), TableFiles::Writes{empty.memo.has_value(), false}, "COPYDB");
  os::ScratchFolder work = taken.workFolder();
  const std::string built = work.path() + os::fileName(taken.tablePath());
  TableFiles::build(built, empty, "COPYDB");
  DbfTable target(built, TableOptions{ShareMode::Exclusive, false});
  const int n = static_cast<int>(fields.size());
  const long saved = source.RECNO();
  const bool savedEof = source.EOF_();
  for (source.GOTOP(); !source.EOF_(); source.SKIP(1)) {
    target.APPEND();
    for (int i = 1; i <= n; ++i) {
      // Stored bytes, where there are some: no round trip through a value.
      if (bytes && fields[static_cast<std::size_t>(i - 1)].type != 'M') target.putFieldBytes(i, bytes->fieldBytes(i));
      else target.FIELDPUT(i, source.FIELDGET(i));
    }
    if (source.DELETED()) target.DELETE();
  }
  target.CLOSE();
  taken.replaceWith(built);
  if (savedEof) source.GOTO(source.RECCOUNT() + 1);
  else source.GOTO(saved);
}

void appendFrom(DataServer& target, const std::string& path) {
  DbfTable* const table = target.dbfTable();
  check(table, path, "APPENDDB", true);
  DbfTable source(path, TableOptions{ShareMode::Shared, true});
  const std::vector<FieldDef> fields = structureOf(target);
  std::vector<int> from(fields.size(), 0);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int j = source.FIELDPOS(fields[i].name);
    if (j > 0 && source.fieldDef(j).type == fields[i].type) from[i] = j;
  }
  for (source.GOTOP(); !source.EOF_(); source.SKIP(1)) {
    // A number wider than the target's field stops the copy before its
    // record is added, not half way through filling it.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const FieldDef& f = fields[i];
      if (from[i] <= 0 || (f.type != 'N' && f.type != 'F')) continue;
      const double n = source.FIELDGET(from[i]).toNumber();
      if (!fitsNumber(n, f.length, f.decimals))
        throw Error(EG_DATAWIDTH, "APPENDDB",
                    "Error de ancho de datos: el registro " + std::to_string(source.RECNO()) + " de " + path +
                        " tiene en el campo " + f.name + " un número que no cabe en el de la tabla (N " +
                        std::to_string(f.length) + "," + std::to_string(f.decimals) + ")",
                    path);
    }
    target.APPEND();
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (from[i] > 0) target.FIELDPUT(static_cast<int>(i + 1), source.FIELDGET(from[i]));
    if (source.DELETED()) target.markDeleted(true);
  }
  if (table) table->flush();
}

}  // namespace dbf
