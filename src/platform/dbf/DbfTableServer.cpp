// DbfTable as a data server: key positions in natural order (the visible
// records counted), SEEK without an order, byte copies of fields, and
// COPYDB and APPENDDB through the routines every data server shares.
#include <cassert>
#include <cstring>

#include "platform/dbf/DbfTable.h"
#include "platform/dbf/TableCopy.h"
#include "platform/runtime/Error.h"

long DbfTable::ORDERKEYCOUNT() {
  requireOpen("ORDERKEYCOUNT");
  flush();
  long n = 0;
  for (long r = nextVisible(1, 1); r != 0; r = nextVisible(r + 1, 1)) ++n;
  return n;
}

long DbfTable::ORDERKEYNO() {
  requireOpen("ORDERKEYNO");
  flush();
  if (eof_ || hidden(recno_)) return 0;
  long n = 0;
  for (long r = nextVisible(1, 1); r != 0 && r <= recno_; r = nextVisible(r + 1, 1)) ++n;
  return n;
}

bool DbfTable::ORDERKEYGOTO(long position) {
  requireOpen("ORDERKEYGOTO");
  flush();
  // Like DBSERVER's: a position outside the records moves nothing.
  long r = position >= 1 ? nextVisible(1, 1) : 0;
  for (long i = 1; r != 0 && i < position; ++i) r = nextVisible(r + 1, 1);
  if (r == 0) return false;
  positionOn(r);
  return true;
}

bool DbfTable::SEEK(const Value&, bool, bool) {
  requireOpen("SEEK");
  positionOnPhantom();
  return false;
}

bool DbfTable::putFieldBytes(int pos, std::string_view bytes) {
  const FieldDef& f = field(pos);
  assert(f.type != 'M' && bytes.size() == static_cast<std::size_t>(f.length));
  requireWritable("FIELDPUT");
  if (eof_) return false;
  if (f.type == 'M' || bytes.size() != static_cast<std::size_t>(f.length))
    throw Error(EG_ARG, "FIELDPUT", "Contenido no válido para el campo " + f.name, path_);
  std::memcpy(rec_.data() + offsets_[static_cast<std::size_t>(pos - 1)], bytes.data(), bytes.size());
  dirty_ = true;
  return true;
}

bool DbfTable::COPYDB(const std::string& path) {
  requireOpen("COPYDB");
  dbf::copyTo(*this, path);
  return true;
}

bool DbfTable::APPENDDB(const std::string& path) {
  requireWritable("APPENDDB");
  dbf::appendFrom(*this, path);
  return true;
}
