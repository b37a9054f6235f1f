// Opening and closing DBSERVER with its index, fields and structure, the
// record operations, and table creation.
#include "platform/dbf/DbServer.h"

#include <algorithm>

#include "platform/dbf/DbServerParts.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

using dbserver::Order;

namespace {

// Opens the table with the share mode asked for, whatever the setting.
std::unique_ptr<dbserver::Table> openTable(const std::string& file, DBSERVER::Share share, bool readOnly) {
  if (share == DBSERVER::Share::Default) return std::make_unique<dbserver::Table>(file, readOnly);
  const bool previous = setExclusive(share == DBSERVER::Share::Exclusive);
  try {
    auto t = std::make_unique<dbserver::Table>(file, readOnly);
    setExclusive(previous);
    return t;
  } catch (...) {
    setExclusive(previous);
    throw;
  }
}

}  // namespace

DBSERVER::DBSERVER(const std::string& file, Share share, bool readOnly, const std::string& /*driver*/)
    : table_(openTable(file, share, readOnly)),
      exclusive_(share == Share::Exclusive || (share == Share::Default && settings().exclusive)) {
  keeper_ = std::make_unique<dbserver::IndexKeeper>(*this);
  deleted_ = std::make_unique<dbserver::DeletedSet>();
  positions_ = std::make_unique<dbserver::PositionCache>();
  openIndex();
  table_->attach(this);
  table_->addObserver(keeper_.get());
  GOTOP();
}

DBSERVER::DBSERVER(const std::string& file, NoIndex, Share share)
    : table_(openTable(file, share, false)),
      exclusive_(share == Share::Exclusive || (share == Share::Default && settings().exclusive)) {
  keeper_ = std::make_unique<dbserver::IndexKeeper>(*this);
  deleted_ = std::make_unique<dbserver::DeletedSet>();
  positions_ = std::make_unique<dbserver::PositionCache>();
  table_->attach(this);
  table_->addObserver(keeper_.get());
  GOTOP();
}

DBSERVER::~DBSERVER() {
  try {
    DBSERVER::CLOSE();
  } catch (const Error&) {
    // Nothing to report to from a destructor; CLOSE reports it when called.
  }
  // Whatever CLOSE managed, the table must not call back into a dead server.
  if (table_) {
    table_->attach(nullptr);
    table_->removeObserver(keeper_.get());
  }
}

std::string DBSERVER::indexPath() const { return os::resolve(os::changeExtension(table_->FILESPEC(), ".cdx")); }

void DBSERVER::openIndex() {
  const std::string path = indexPath();
  if (!os::exists(path)) return;
  const DbfTable& t = *table_;
  // A tag whose key does not compile against this table cannot be kept.
  auto resolve = [&t, &path](const cdx::TagInfo& info) {
    try {
      return dbserver::keyTypeOf(Expression::compile(info.keyExpr, t));
    } catch (const Error& e) {
      throw Error(EG_CORRUPTION, "OPEN",
                  "Índice dañado o ajeno: la clave \"" + info.keyExpr + "\" del orden " + info.name +
                      " no vale para la tabla (" + e.DESCRIPTION + ")",
                  path);
    }
  };
  cdx_ = cdx::CdxFile::open(path, table_->readOnly(), resolve);
  lockIndex();
  loadOrders();
  // Touch both ends of every tag, so a broken tree is reported now.
  for (auto& o : orders_) {
    o->tag->first();
    o->tag->last();
  }
}

void DBSERVER::loadOrders() {
  orders_.clear();
  if (positions_) positions_->order = -1;  // new tags may repeat an old version number
  if (!cdx_) return;
  for (int i = 0; i < cdx_->tagCount(); ++i) {
    cdx::CdxTag& tag = cdx_->tag(i);
    const cdx::TagInfo& info = tag.info();
    try {
      orders_.push_back(std::make_unique<Order>(tag, dbserver::OrderKey::forTag(info, *table_)));
    } catch (const Error& e) {
      throw Error(EG_CORRUPTION, "OPEN",
                  "Índice dañado o ajeno: el orden " + info.name + " no vale para la tabla (" + e.DESCRIPTION + ")",
                  cdx_->fileName());
    }
  }
  if (order_ > static_cast<int>(orders_.size())) order_ = 0;
}

// Another process must not open the index of a table held exclusively
// (its own descriptor stays unlocked: the lock is on this description).
void DBSERVER::lockIndex() {
  if (exclusive_ && cdx_) cdxLock_ = os::ExclusiveFile(cdx_->fileName(), table_->readOnly(), true, "OPEN");
}

const RecordSource& DBSERVER::recordSource() const { return *table_; }
DbfTable& DBSERVER::table() const { return *table_; }
bool DBSERVER::isOpen() const { return table_ && table_->isOpen(); }

bool DBSERVER::CLOSE() {
  if (!isOpen()) return true;
  table_->attach(nullptr);
  // The table's last record write reaches the index before the index closes.
  table_->flush();
  table_->removeObserver(keeper_.get());
  orders_.clear();
  if (cdx_) {
    std::unique_ptr<cdx::CdxFile> f = std::move(cdx_);
    f->flush();
  }
  cdxLock_.close();
  table_->CLOSE();
  return true;
}

bool DBSERVER::COMMIT() {
  table_->COMMIT();
  if (cdx_) cdx_->flush();
  return true;
}

long DBSERVER::RECNO() const { return table_->RECNO(); }
bool DBSERVER::BOF() const { return table_->BOF(); }
bool DBSERVER::EOF_() const { return table_->EOF_(); }
bool DBSERVER::DELETED() const { return table_->DELETED(); }
long DBSERVER::RECCOUNT() const { return table_->RECCOUNT(); }

int DBSERVER::FCOUNT() const { return table_->FCOUNT(); }
int DBSERVER::FIELDPOS(std::string_view name) const { return table_->FIELDPOS(name); }
std::string DBSERVER::FIELDNAME(int pos) const { return table_->FIELDNAME(pos); }
Array DBSERVER::DBSTRUCT() const { return table_->DBSTRUCT(); }
Value DBSERVER::FIELDGET(int pos) { return table_->FIELDGET(pos); }
bool DBSERVER::FIELDPUT(int pos, const Value& value) { return table_->FIELDPUT(pos, value); }
Value DBSERVER::INFO(int query) const { return table_->INFO(query); }
std::string DBSERVER::NAME() const { return table_->NAME(); }
std::string DBSERVER::ALIAS() const { return table_->ALIAS(); }
std::string DBSERVER::FILESPEC() const { return table_->FILESPEC(); }

bool DBSERVER::APPEND() {
  noteMove();
  return table_->APPEND();
}

bool DBSERVER::DELETE() { return table_->DELETE(); }
bool DBSERVER::RECALL() { return table_->RECALL(); }

bool DBSERVER::PACK() {
  noteMove();
  return table_->PACK();
}

bool DBSERVER::ZAP() {
  noteMove();
  return table_->ZAP();
}

bool DBSERVER::COPYDB(const std::string& file) { return table_->COPYDB(file); }

bool DBSERVER::APPENDDB(const std::string& file) {
  noteMove();
  return table_->APPENDDB(file);
}

void DBSERVER::DBCREATE(const std::string& file, const std::vector<FieldDef>& fields) {
  DbfTable::create(file, fields);
}

void DBSERVER::DBCREATE(const std::string& file, const Array& structure) {
  std::vector<FieldDef> fields;
  for (std::size_t i = 1; i <= structure.size(); ++i) {
    const Value& row = structure.at(i);
    if (!row.isArray() || row.asArray().size() < 2)
      throw Error(EG_ARG, "DBCREATE", "Fila " + std::to_string(i) + " de la estructura no válida", file);
    const Array& r = row.asArray();
    FieldDef f;
    f.name = r.at(1).toText();
    const std::string type = r.at(2).toText();
    f.type = type.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
    f.length = r.size() >= 3 ? static_cast<int>(r.at(3).toNumber()) : 0;
    f.decimals = r.size() >= 4 ? static_cast<int>(r.at(4).toNumber()) : 0;
    fields.push_back(std::move(f));
  }
  DbfTable::create(file, fields);
}
