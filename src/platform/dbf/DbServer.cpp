// Opening and closing DBSERVER with its index, fields and structure, the
// record operations, and table creation.
#include "platform/dbf/DbServer.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbServerParts.h"
#include "platform/dbf/TableFiles.h"
#include "platform/dbf/TableCopy.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/AsciiCase.h"

using dbf::Order;

namespace {

std::vector<DBSERVER*>& registry() {
  static std::vector<DBSERVER*> servers;
  return servers;
}

}  // namespace

const std::vector<DBSERVER*>& DBSERVER::openServers() { return registry(); }

void DBSERVER::registerOpen() { registry().push_back(this); }

void DBSERVER::unregisterOpen() {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool DBSERVER::COMMITALL() {
  std::optional<Error> first;
  // A copy: nothing here opens or closes a server, but the list is not ours to hold.
  const std::vector<DBSERVER*> servers = registry();
  for (DBSERVER* s : servers) {
    try {
      s->COMMIT();
    } catch (const Error& e) {
      if (!first) first = e;
    }
  }
  if (first) throw *first;
  return true;
}

DBSERVER::DBSERVER(const std::string& file, const TableOptions& options) {
  open(file, options, true);
  registerOpen();
}

DBSERVER::DBSERVER(const std::string& file, NoIndex, const TableOptions& options) {
  open(file, options, false);
  registerOpen();
}

namespace {

// The intent of a writer that waits for the table, or nothing when another
// writer's is posted (this one waits all the same) or it cannot be taken.
os::File postIntent(const std::string& file) {
  os::OpenOptions o;
  o.lock = os::LockMode::Intent;
  try {
    return os::File(DbfTable::pathOf(file), o, "OPEN");
  } catch (const Error&) {
    return {};
  }
}

}  // namespace

DBSERVER::DBSERVER(const std::string& file, const TableOptions& options, const OpenRetry& retry) {
  os::File intent;  // held while this writer waits; it goes with the loop
  for (;;) {
    try {
      open(file, options, true);
      break;
    } catch (const Error& e) {
      // Whatever the attempt opened goes (and its locks with it) before
      // anyone is asked anything.
      if (table_ && keeper_) table_->removeObserver(keeper_.get());
      if (table_ && table_->journal()) table_->journal()->setOwner({}, {});
      orders_.clear();
      cdx_.reset();
      table_.reset();
      if (!retry) throw;
      if (e.OSCODE == OS_SHARING && !intent.isOpen() && DbfTable::writes(options)) intent = postIntent(file);
      if (!retry(e)) throw;
    }
  }
  registerOpen();
}

void DBSERVER::open(const std::string& file, const TableOptions& options, bool withIndex) {
  table_ = std::make_unique<DbfTable>(file, options);
  exclusive_ = table_->exclusive();
  deleted_ = std::make_unique<dbf::DeletedSet>();
  positions_ = std::make_unique<dbf::PositionCache>();
  keeper_ = std::make_unique<dbf::IndexKeeper>(orders_, *deleted_, [this](bool empty) { rebuildAll(empty); });
  if (withIndex) openIndex();
  table_->addObserver(keeper_.get());
  joinJournal();
  DBSERVER::GOTOP();
}

// The index is part of the table's unit: written before each commit,
// read again after a rollback.
void DBSERVER::joinJournal() {
  dbf::Journal* j = table_->journal();
  if (!j) return;
  j->setOwner(
      [this] {
        table_->writePending();
        if (cdx_) cdx_->flush();
      },
      [this] { reloadAfterRollback(); });
  // A savepoint writes the table's records but leaves the index's changed
  // pages in memory, marked: each entry of a long job would otherwise
  // write every page it touched again.
  j->setSavepointHooks(
      [this, j] {
        table_->writePending();
        // Nothing of the unit in the files yet: a mark could not tell the
        // index's pages from the file's, so they go out and open the unit.
        if (cdx_ && !j->active()) cdx_->flush();
      },
      [this] {
        if (cdx_) cdx_->mark();
      },
      [this] { backToSavepoint(); });
}

// The files are as at the savepoint again: the table reads them afresh,
// the index takes back its pages from memory.
void DBSERVER::backToSavepoint() {
  table_->reload();
  deleted_->forget();
  found_ = false;
  if (positions_) positions_->order = -1;
  if (cdx_) cdx_->backToMark();
}

void DBSERVER::closeIndex(bool discard) {
  orders_.clear();
  if (!cdx_) return;
  std::unique_ptr<dbf::CdxFile> f = std::move(cdx_);
  if (dbf::Journal* j = table_->journal()) j->detach(f->file());
  if (discard) f->discard();
  else f->flush();
}

void DBSERVER::reloadAfterRollback() {
  closeIndex(true);
  table_->reload();
  // The committed table may have deleted records: never taken to be none.
  deleted_->forget();
  found_ = false;
  openIndex();
}

bool DBSERVER::rollbackUnit() {
  noteMove();
  table_->rollbackUnit();  // reloads this server through the journal's hook
  DBSERVER::GOTOP();
  return true;
}

void DBSERVER::joinGroup(dbf::CommitGroup& group) {
  if (dbf::Journal* j = table_->journal()) group.join(*j);
}

DBSERVER::~DBSERVER() {
  try {
    // A server dropped by an error on its way out holds a unit that did not
    // finish: it is taken back, never committed half done.
    if (std::uncaught_exceptions() > 0 && isOpen()) closeAbandoning();
    DBSERVER::CLOSE();
  } catch (const Error&) {
    // Nothing to report to from a destructor; CLOSE reports it when called.
  }
  // Whatever CLOSE managed, the table must not tell a dead keeper, nor the
  // list keep a dead server.
  unregisterOpen();
  if (table_) table_->removeObserver(keeper_.get());
}

std::string DBSERVER::indexPath() const { return dbf::TableFiles::indexPath(table_->FILESPEC()); }

void DBSERVER::openIndex() {
  const std::string path = indexPath();
  if (!os::exists(path)) return;
  const DbfTable& t = *table_;
  // A tag whose key does not compile against this table cannot be kept.
  auto resolve = [&t, &path](const dbf::TagInfo& info) {
    try {
      return dbf::keyTypeOf(Expression::compile(info.keyExpr, t));
    } catch (const Error& e) {
      throw Error(EG_CORRUPTION, "OPEN",
                  "Índice dañado o ajeno: la clave \"" + info.keyExpr + "\" del orden " + info.name +
                      " no vale para la tabla (" + e.DESCRIPTION + ")",
                  path);
    }
  };
  // Locked as the table is: the writer alone, or readers together.
  cdx_ = dbf::CdxFile::open(path, table_->readOnly(), resolve,
                            table_->readOnly() ? os::LockMode::Read : os::LockMode::Write);
  if (dbf::Journal* j = table_->journal()) j->attach(cdx_->file());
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
    dbf::CdxTag& tag = cdx_->tag(i);
    const dbf::TagInfo& info = tag.info();
    try {
      orders_.push_back(std::make_unique<Order>(tag, dbf::OrderKey::forTag(info, *table_)));
    } catch (const Error& e) {
      throw Error(EG_CORRUPTION, "OPEN",
                  "Índice dañado o ajeno: el orden " + info.name + " no vale para la tabla (" + e.DESCRIPTION + ")",
                  cdx_->fileName());
    }
  }
  if (order_ > static_cast<int>(orders_.size())) order_ = 0;
}

const RecordSource& DBSERVER::recordSource() const { return *table_; }
DbfTable& DBSERVER::table() const { return *table_; }
bool DBSERVER::isOpen() const { return table_ && table_->isOpen(); }

void DBSERVER::requireOpen(const char* op) const {
  if (!isOpen()) throw Error(EG_CLOSE, op, "La tabla está cerrada", table_ ? table_->FILESPEC() : std::string());
}

void DBSERVER::closeAbandoning() {
  try {
    DBSERVER::rollbackUnit();  // the whole group's unit when in one
  } catch (const Error&) {
    // The files cannot be written now: the journal stays for the next open.
  }
  unregisterOpen();
  if (!isOpen()) return;
  if (dbf::Journal* j = table_->journal()) j->setOwner({}, {});
  table_->removeObserver(keeper_.get());
  try {
    closeIndex(true);
  } catch (const Error&) {
  }
  table_->closeAbandoning();
}

bool DBSERVER::CLOSE() {
  unregisterOpen();
  if (!isOpen()) return true;
  // Everything closes, and every lock goes, even when a last write fails;
  // the first failure is then reported.
  std::exception_ptr failure;
  try {
    // The table's last record write reaches the index, and the unit commits
    // (this table's part of a group too), before the index closes.
    table_->flush();
    if (dbf::Journal* j = table_->journal()) {
      if (dbf::CommitGroup* g = j->group()) g->drop(*j);
    }
    table_->COMMIT();
  } catch (...) {
    failure = std::current_exception();
    table_->abandonChanges();  // with the index gone, it must not be written after all
    // Half a unit must not commit without the index's part: it goes back
    // (or stays on disk for the next open), lost to the group it was in.
    if (dbf::Journal* j = table_->journal()) j->abandon(true);
  }
  table_->removeObserver(keeper_.get());
  try {
    // After a failed commit the index's pages belong to the unit rolled back.
    closeIndex(failure != nullptr);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) {
    table_->closeAbandoning();  // the half unit must not commit on the way out
    std::rethrow_exception(failure);
  }
  table_->CLOSE();
  return true;
}

bool DBSERVER::COMMIT() {
  table_->COMMIT();  // the table's journal writes the index's pages first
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

// Both replace the table whole and rebuild the orders: one unit, committed
// here (with its group, when the table is in one).
bool DBSERVER::PACK() {
  noteMove();
  table_->PACK();
  // The table stood on its natural top; the server's top is in its order.
  DBSERVER::GOTOP();
  return COMMIT();
}

bool DBSERVER::ZAP() {
  noteMove();
  table_->ZAP();
  return COMMIT();
}

bool DBSERVER::COPYDB(const std::string& file) {
  dbf::copyTo(*this, file);
  return true;
}

bool DBSERVER::APPENDDB(const std::string& file) {
  noteMove();
  dbf::appendFrom(*this, file);
  return true;
}

void DBSERVER::COPYSTRUCTURE(const std::string& file) {
  requireOpen("COPYSTRUCTURE");
  const DbfTable& t = table();
  std::vector<FieldDef> fields;
  bool memo = false;
  for (int i = 1; i <= t.FCOUNT(); ++i) {
    fields.push_back(t.fieldDef(i));
    memo = memo || fields.back().type == 'M';
  }
  const std::string target = os::extension(file).empty() ? file + ".dbf" : file;
  // What the name holds is replaced only when no other process uses it.
  dbf::TableFiles taken(os::resolve(target), dbf::TableFiles::Writes{memo, false}, "COPYSTRUCTURE");
  // Made whole in a work folder beside the target, and put in its place in
  // one unit.
  os::ScratchFolder work = taken.workFolder();
  const std::string scratch = work.path() + os::fileName(taken.tablePath());
  try {
    dbf::TableFiles::build(scratch, DbfTable::emptyTable(scratch, fields, t.codePage()), "COPYSTRUCTURE");
  } catch (Error& e) {
    // Told by the user's file of that name, not by the work folder's.
    if (e.FILENAME.starts_with(work.path())) e.FILENAME = os::parentDir(taken.tablePath()) + e.FILENAME.substr(work.path().size());
    throw;
  }
  taken.replaceWith(scratch);
}

void DBSERVER::DBCREATE(const std::string& file, const std::vector<FieldDef>& fields) {
  DbfTable::create(file, fields);
}

// The new table is made whole in a work folder beside the old one, its
// orders built there (a bad one refuses now), and put in place of the old
// table's files in one unit only once all of them are held.
void DBSERVER::DBCREATE(const std::string& file, const std::vector<FieldDef>& fields,
                        const std::vector<OrderDef>& orders, const OrderCheck& check) {
  const dbf::TableFiles::Contents contents = DbfTable::emptyTable(file, fields, DbfTable::defaultCodePage());
  dbf::TableFiles taken(DbfTable::pathOf(file), dbf::TableFiles::Writes{contents.memo.has_value(), !orders.empty()},
                        "CREATE");
  if (orders.empty()) {
    taken.replace(contents);
    return;
  }
  os::ScratchFolder work = taken.workFolder();
  const std::string scratch = work.path() + os::fileName(taken.tablePath());
  dbf::TableFiles::build(scratch, contents, "CREATE");
  if (check) check(DbfTable(scratch, TableOptions{ShareMode::Shared, true}));
  rebuildOrders(scratch, orders);
  taken.replaceWith(scratch);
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
    f.type = type.empty() ? '?' : upperAscii(type[0]);
    f.length = r.size() >= 3 ? static_cast<int>(r.at(3).toNumber()) : 0;
    f.decimals = r.size() >= 4 ? static_cast<int>(r.at(4).toNumber()) : 0;
    fields.push_back(std::move(f));
  }
  DbfTable::create(file, fields);
}
