// Opening, creating and the record I/O of DbfTable: header checks, the read
// record cache, the append tail and the header's count and date.
#include "platform/dbf/DbfTable.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/DbfFile.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbfFormat.h"
#include "platform/dbf/JournalNames.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/dbf/FptFormat.h"
#include "platform/os/Path.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/AsciiCase.h"

using namespace dbf;

namespace {

// A name without any folder lives on the search path; ".dbf" when it has no extension.
std::string withDbfExtension(const std::string& path) {
  const std::string& folder = settings().searchPath;
  const std::string placed =
      folder.empty() || path.find_first_of("/\\") != std::string::npos ? path : os::join(folder, path);
  return os::extension(placed).empty() ? placed + ".dbf" : placed;
}

bool validNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

CodePage codePageOfMark(std::uint8_t mark) {
  switch (mark) {
    case kMarkDos437: return CodePage::Dos437;
    case kMarkDos850: return CodePage::Dos850;
    default: return CodePage::Windows1252;  // 0x03, 0x57, and unmarked tables
  }
}

std::uint8_t markOf(CodePage cp) {
  switch (cp) {
    case CodePage::Dos437: return kMarkDos437;
    case CodePage::Dos850: return kMarkDos850;
    case CodePage::Windows1252: break;
  }
  return kMarkWindows1252;
}

// A structure's problem, or "" when it is sound. Also upper-cases the names.
std::string checkStructure(std::vector<FieldDef>& fields) {
  if (fields.empty()) return "la tabla no tiene campos";
  if (fields.size() > static_cast<std::size_t>(kMaxFields)) return "demasiados campos";
  long recLen = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    FieldDef& f = fields[i];
    f.name = upperAscii(f.name);
    const std::string where = "campo " + std::to_string(i + 1) + " (" + f.name + "): ";
    if (f.name.empty() || f.name.size() > 10 || !(f.name[0] >= 'A' && f.name[0] <= 'Z') ||
        !std::all_of(f.name.begin(), f.name.end(), validNameChar))
      return where + "nombre no válido";
    for (std::size_t j = 0; j < i; ++j)
      if (fields[j].name == f.name) return where + "nombre repetido";
    if (f.type == 'F') f.type = 'N';
    switch (f.type) {
      case 'C': if (f.length < 1 || f.length > 254 || f.decimals != 0) return where + "longitud no válida"; break;
      case 'N':
        if (f.length < 1 || f.length > 20 || f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2))
          return where + "longitud o decimales no válidos";
        break;
      case 'D': f.length = 8; f.decimals = 0; break;
      case 'L': f.length = 1; f.decimals = 0; break;
      case 'M': f.length = kMemoFieldLength; f.decimals = 0; break;
      default: return where + "tipo '" + std::string(1, f.type) + "' no admitido";
    }
    recLen += f.length;
  }
  if (recLen > 65535) return "registro demasiado largo";
  return {};
}

void putDate(std::uint8_t* ymd) {
  const Date d = Date::today();
  ymd[0] = static_cast<std::uint8_t>(std::clamp(d.year() - 1900, 0, 255));
  ymd[1] = static_cast<std::uint8_t>(d.month());
  ymd[2] = static_cast<std::uint8_t>(d.day());
}

}  // namespace

DbfTable::DbfTable(const std::string& path, const TableOptions& options, std::string alias)
    : path_(pathOf(path)), alias_(std::move(alias)) {
  name_ = upperAscii(os::changeExtension(os::fileName(os::resolve(withDbfExtension(path))), ""));
  if (alias_.empty()) alias_ = name_;
  open(options);
}

DbfTable::~DbfTable() {
  try {
    CLOSE();
  } catch (const Error&) {
    // Nothing to report to from a destructor; COMMIT/CLOSE report it when called.
  }
}

// Every path to a table leads to one set of files: a journal left beside a
// link would be missed by an open through the file's own name.
std::string DbfTable::pathOf(const std::string& path) { return os::followLink(withDbfExtension(path)); }

bool DbfTable::writes(const TableOptions& options) {
  const bool exclusive =
      options.share == ShareMode::Exclusive || (options.share == ShareMode::Default && settings().exclusive);
  return exclusive && !options.readOnly;
}

void DbfTable::open(const TableOptions& options) {
  exclusive_ = options.share == ShareMode::Exclusive || (options.share == ShareMode::Default && settings().exclusive);
  // Only an exclusive opener writes: whoever else has the table open only reads.
  const bool readOnly = !writes(options);
  openUnderLock(readOnly);
  if (!readOnly) {
    sweepScratch();
  } else {
    // Where the table is only ever read (a common folder's copies), nobody
    // would clear what dead jobs left. A folder we may not write keeps it.
    try {
      sweepScratch();
    } catch (const Error&) {
    }
  }
  const std::uint64_t size = file_.size();
  if (size < sizeof(DbfHeader)) corrupt(path_, "cabecera incompleta", size);
  DbfHeader h{};
  readAt(file_, &h, sizeof h, 0);
  version_ = h.version;
  if (version_ == kVersionDbase3Memo)
    throw Error(EG_UNSUPPORTED, "OPEN", "Tabla con memos DBT (dBase III), formato no admitido", path_);
  if (version_ != kVersionDbase3 && version_ != kVersionFoxProMemo && version_ != kVersionVisualFoxPro &&
      version_ != kVersionVisualFoxProAutoinc)
    corrupt(path_, "no es una tabla DBF (versión " + std::to_string(version_) + ")", 0);
  vfp_ = version_ == kVersionVisualFoxPro || version_ == kVersionVisualFoxProAutoinc;
  readOnly_ = readOnly || vfp_;
  headerLen_ = getLe16(h.headerLength);
  recLen_ = getLe16(h.recordLength);
  tableFlags_ = h.tableFlags;
  codePageMark_ = h.codePageMark;
  codePage_ = codePageOfMark(codePageMark_);
  if (headerLen_ < 32 + 32 + 1) corrupt(path_, "longitud de cabecera " + std::to_string(headerLen_) + " no válida", 8);
  if (static_cast<std::uint64_t>(headerLen_) > size) corrupt(path_, "cabecera incompleta", size);
  if (recLen_ < 2) corrupt(path_, "longitud de registro " + std::to_string(recLen_) + " no válida", 10);

  descriptors_.resize(static_cast<std::size_t>(headerLen_ - 32));
  readAt(file_, descriptors_.data(), descriptors_.size(), 32);
  bool terminated = false;
  int offset = 1;
  bool hasMemo = false;
  for (std::size_t at = 0; at < descriptors_.size(); at += 32) {
    if (descriptors_[at] == static_cast<std::uint8_t>(kHeaderTerminator)) { terminated = true; break; }
    const std::uint64_t fileOffset = 32 + at;
    const std::string which = "descriptor de campo " + std::to_string(fields_.size() + 1);
    if (at + 32 > descriptors_.size()) corrupt(path_, which + " incompleto", fileOffset);
    DbfFieldDescriptor d{};
    std::memcpy(&d, descriptors_.data() + at, sizeof d);
    FieldDef f;
    std::size_t nameLen = 0;
    while (nameLen < 11 && d.name[nameLen] != 0) ++nameLen;
    f.name = upperAscii(std::string_view(d.name, nameLen));
    if (f.name.empty() || !std::all_of(f.name.begin(), f.name.end(), validNameChar))
      corrupt(path_, which + ": nombre no válido", fileOffset);
    const std::string named = which + " (" + f.name + ")";
    f.type = d.type == 'F' ? 'N' : d.type;
    f.length = d.length;
    f.decimals = d.decimals;
    bool ok = true;
    switch (f.type) {
      case 'C': ok = f.length >= 1; f.decimals = 0; break;  // old writers keep a length byte there
      case 'N': ok = f.length >= 1 && f.length <= 20 && f.decimals < f.length; break;
      case 'D': ok = f.length == 8; break;
      case 'L': ok = f.length == 1; break;
      case 'M': ok = f.length == (vfp_ ? kVfpMemoFieldLength : kMemoFieldLength); hasMemo = true; break;
      default:
        throw Error(EG_UNSUPPORTED, "OPEN",
                    "Tipo de campo '" + std::string(1, d.type) + "' no admitido en " + named, path_);
    }
    if (!ok) corrupt(path_, named + ": longitud " + std::to_string(f.length) + " no válida", fileOffset + 16);
    if (vfp_ && (d.flags & 0x01)) throw Error(EG_UNSUPPORTED, "OPEN", "Campo de sistema en " + named, path_);
    offsets_.push_back(offset);
    offset += f.length;
    if (offset > recLen_) corrupt(path_, named + ": los campos no caben en el registro", fileOffset + 16);
    fields_.push_back(std::move(f));
    if (fields_.size() > static_cast<std::size_t>(kMaxFields)) corrupt(path_, "demasiados campos", fileOffset);
  }
  if (!terminated) corrupt(path_, "falta el fin de los descriptores de campo", headerLen_);
  if (fields_.empty()) corrupt(path_, "la tabla no tiene campos", 32);
  if (hasMemo) memo_ = MemoFile(TableFiles::memoPath(path_), !readOnly_);

  readHeaderCount();
  cache_.reset(recLen_);
  blank_.assign(static_cast<std::size_t>(recLen_), ' ');
  rec_ = orig_ = blank_;
  if (!readOnly_) {
    journal_ = std::make_unique<Journal>(path_);
    journal_->attach(file_);
    if (memo_.isOpen()) journal_->attach(memo_.file());
    journal_->setOwner([this] { writePending(); }, [this] { reload(); });
  }
  GOTOP();
}

// A journal left by a dead writer is rolled back before anything is read,
// whatever the open mode; when it cannot be, the table opens for nobody.
// It is seen again once the table's own lock is held: that lock proves the
// writer gone, so a journal there is hot (its writer died while this open
// waited). Under a write lock it is recovered at once; a reader's lock
// cannot undo anything, so it lets go and tries again.
void DbfTable::openUnderLock(bool readOnly) {
  const std::string journal = Journal::pathFor(path_);
  // Whatever stands at the journal's name, a link that leads nowhere
  // included: only recovery judges it, never opening what could block.
  const auto journalThere = [&] { return journal::whatIsAt(journal) != journal::NameHolds::Nothing; };
  for (int attempt = 0;; ++attempt) {
    // A live unit that moved the table's file aside (where the file system
    // has no hard links) holds its journal: the table is in use, not gone.
    if (journalThere() && recoverJournal(path_).outcome == Recovery::Outcome::Busy && !os::exists(path_)) {
      Error e(EG_SHARED, "OPEN", "El fichero lo está usando otro proceso", path_, OS_SHARING);
      e.CANRETRY = true;
      throw e;
    }
    file_ = os::File(path_, openOptions(!readOnly), "OPEN");
    // The name must still be the file locked: a writer's PACK may have
    // renamed a new table over it in between.
    if (os::stillNamed(path_, file_) && !journalThere()) return;
    if (!readOnly && os::stillNamed(path_, file_)) {
      recoverJournal(path_, &file_);
      if (!journalThere()) return;
    }
    file_.close();
    if (attempt == 2) {
      Error e(EG_SHARED, "OPEN", "El fichero lo está usando otro proceso", path_, OS_SHARING);
      e.CANRETRY = true;
      throw e;
    }
  }
}

void DbfTable::readHeaderCount() {
  const std::uint64_t size = file_.size();
  std::uint8_t count[4];
  readAt(file_, count, 4, 4);
  const std::uint64_t available = size > static_cast<std::uint64_t>(headerLen_) ? (size - headerLen_) / recLen_ : 0;
  count_ = diskCount_ = static_cast<long>(std::min<std::uint64_t>(getLe32(count), available));
}

void DbfTable::reload() {
  dirty_ = appended_ = false;
  tail_.clear();
  cache_.clear();
  countStale_ = false;
  dateTouched_ = false;
  readHeaderCount();
  if (memo_.isOpen()) memo_.reload();
  rec_ = orig_ = blank_;
}

bool DbfTable::rollbackUnit() {
  requireOpen("ROLLBACK");
  if (!journal_) return true;
  dirty_ = appended_ = false;
  tail_.clear();
  const bool onDisk = journal_->active();
  if (CommitGroup* g = journal_->group()) g->rollback();
  else journal_->rollback();
  if (!onDisk) journal_->reloadOwner();  // nothing reached the files: memory alone goes back
  GOTOP();
  return true;
}

TableFiles::Contents DbfTable::emptyTable(const std::string& path, const std::vector<FieldDef>& fieldsIn, CodePage cp) {
  std::vector<FieldDef> fields = fieldsIn;
  const std::string problem = checkStructure(fields);
  if (!problem.empty()) throw Error(EG_CREATE, "CREATE", "Estructura no válida: " + problem, pathOf(path));
  const bool hasMemo = std::any_of(fields.begin(), fields.end(), [](const FieldDef& f) { return f.type == 'M'; });

  const std::size_t headerLen = 32 + 32 * fields.size() + 1;
  std::string bytes(headerLen + 1, '\0');
  DbfHeader h{};
  h.version = hasMemo ? kVersionFoxProMemo : kVersionDbase3;
  putDate(&h.year);
  putLe16(h.headerLength, static_cast<std::uint16_t>(headerLen));
  std::uint32_t offset = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    DbfFieldDescriptor d{};
    std::memcpy(d.name, fields[i].name.data(), fields[i].name.size());
    d.type = fields[i].type;
    putLe32(d.displacement, offset);
    d.length = static_cast<std::uint8_t>(fields[i].length);
    d.decimals = static_cast<std::uint8_t>(fields[i].decimals);
    std::memcpy(bytes.data() + 32 + 32 * i, &d, sizeof d);
    offset += static_cast<std::uint32_t>(fields[i].length);
  }
  putLe16(h.recordLength, static_cast<std::uint16_t>(offset));
  h.codePageMark = markOf(cp);
  std::memcpy(bytes.data(), &h, sizeof h);
  bytes[headerLen - 1] = kHeaderTerminator;
  bytes[headerLen] = kEndOfFile;

  TableFiles::Contents c;
  c.table = std::move(bytes);
  if (hasMemo) c.memo = MemoFile::emptyFile();
  return c;
}

void DbfTable::create(const std::string& path, const std::vector<FieldDef>& fields, CodePage cp) {
  TableFiles::Contents c = emptyTable(path, fields, cp);
  TableFiles files(pathOf(path), TableFiles::Writes{c.memo.has_value(), false}, "CREATE");
  files.replace(c);
}

CodePage DbfTable::defaultCodePage() { return settings().ansi ? CodePage::Windows1252 : CodePage::Dos850; }

void DbfTable::create(const std::string& path, const std::vector<FieldDef>& fields) {
  create(path, fields, defaultCodePage());
}

void DbfTable::requireOpen(const char* op) const {
  if (!file_.isOpen()) throw Error(EG_CLOSE, op, "La tabla está cerrada", path_);
}

void DbfTable::requireWritable(const char* op) const {
  requireOpen(op);
  if (readOnly_) {
    Error e(EG_READONLY, op,
            exclusive_ || vfp_ ? "La tabla está abierta en modo de solo lectura"
                               : "La tabla está abierta en modo compartido y solo se puede leer: ábrala en exclusiva para modificarla",
            path_);
    throw e;
  }
}

// Reads come from the unwritten tail or the cache of written records.
void DbfTable::readRecord(long recno, char* out) {
  const auto rl = static_cast<std::size_t>(recLen_);
  if (recno > diskCount_) {
    std::memcpy(out, tail_.data() + static_cast<std::size_t>(recno - diskCount_ - 1) * rl, rl);
    return;
  }
  cache_.read(file_, static_cast<std::uint64_t>(headerLen_), diskCount_, recno, out);
}

void DbfTable::writeRecord(long recno, const char* data) {
  const auto rl = static_cast<std::size_t>(recLen_);
  if (recno > diskCount_) {
    std::memcpy(tail_.data() + static_cast<std::size_t>(recno - diskCount_ - 1) * rl, data, rl);
    return;
  }
  writeAt(file_, data, rl, static_cast<std::uint64_t>(headerLen_) + std::uint64_t(recno - 1) * rl);
  cache_.update(recno, data);
  touchHeaderDate();
}

// Records first: a crash before the count below leaves the old, readable
// table. A failed write leaves the tail (or the stale count) for a retry.
void DbfTable::flushTail() {
  if (!tail_.empty()) {
    tail_.push_back(kEndOfFile);
    try {
      writeAt(file_, tail_.data(), tail_.size(),
              static_cast<std::uint64_t>(headerLen_) + std::uint64_t(diskCount_) * recLen_);
    } catch (...) {
      tail_.pop_back();
      throw;
    }
    tail_.clear();
    diskCount_ = count_;
    countStale_ = true;
  }
  if (countStale_) {
    writeHeaderCount();
    countStale_ = false;
  }
}

void DbfTable::writeHeaderCount() {
  std::uint8_t b[7];
  putDate(b);
  putLe32(b + 3, static_cast<std::uint32_t>(diskCount_));
  writeAt(file_, b, sizeof b, 1);
  dateTouched_ = true;
}

void DbfTable::touchHeaderDate() {
  if (dateTouched_) return;
  std::uint8_t b[3];
  putDate(b);
  writeAt(file_, b, sizeof b, 1);
  dateTouched_ = true;
}

void DbfTable::setHeaderFlags(std::uint8_t flags) {
  requireWritable("INFO");
  writeAt(file_, &flags, 1, 28);
  tableFlags_ = flags;
}

void DbfTable::writePending() {
  flush();
  flushTail();
}

bool DbfTable::COMMIT() {
  requireOpen("COMMIT");
  if (readOnly_) return true;
  if (journal_) journal_->commit();  // it writes what is pending first
  return true;
}

// The files close (and their locks go) even when the last writes fail; the
// failure is then reported.
void DbfTable::CLOSE() {
  if (!file_.isOpen()) return;
  try {
    if (!readOnly_) {
      writePending();
      if (journal_) {
        // Closing ends the table's part in a group: what it changed commits now.
        if (CommitGroup* g = journal_->group()) g->drop(*journal_);
        journal_->commit();
      }
    }
  } catch (...) {
    // Rolls the unit back, or leaves it for the next open; in a group, the
    // part is lost to it.
    if (journal_) journal_->abandon(true);
    journal_.reset();
    memo_.close();
    file_.close();
    throw;
  }
  journal_.reset();
  memo_.close();
  file_.close();
}

bool DbfTable::isAnsi() const {
  return codePageMark_ == kMarkWindows1252 || codePageMark_ == kMarkWindows1252Alt;
}

Value DbfTable::INFO(int query) const {
  if (query == 25) return Value(isAnsi());
  return Value();
}

int DbfTable::FIELDPOS(std::string_view name) const {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (equalsUpperAscii(fields_[i].name, name)) return static_cast<int>(i + 1);
  }
  return 0;
}

std::string DbfTable::FIELDNAME(int pos) const {
  if (pos < 1 || pos > FCOUNT()) return {};
  return fields_[static_cast<std::size_t>(pos - 1)].name;
}

Array DbfTable::DBSTRUCT() const {
  Array rows;
  for (const auto& f : fields_)
    rows.add(Array{Value(f.name), Value(std::string(1, f.type)), Value(f.length), Value(f.decimals)});
  return rows;
}

int DbfTable::requireField(std::string_view name) const {
  const int pos = FIELDPOS(name);
  if (pos == 0) {
    Error e(EG_ARG, "FIELDPOS", "No existe el campo " + std::string(name), path_);
    throw e;
  }
  return pos;
}

const FieldDef& DbfTable::field(int pos) const {
  if (pos < 1 || pos > FCOUNT()) {
    Error e(EG_BOUND, "FIELDGET", "Número de campo " + std::to_string(pos) + " fuera de la tabla", path_);
    throw e;
  }
  return fields_[static_cast<std::size_t>(pos - 1)];
}

const FieldDef& DbfTable::fieldDef(int pos) const { return field(pos); }

std::string_view DbfTable::fieldBytes(int pos) const {
  const FieldDef& f = field(pos);
  return std::string_view(rec_).substr(static_cast<std::size_t>(offsets_[static_cast<std::size_t>(pos - 1)]),
                                       static_cast<std::size_t>(f.length));
}

void DbfTable::addObserver(RecordObserver* o) {
  if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void DbfTable::removeObserver(RecordObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void DbfTable::notifyRewrite(RecordObserver::Rewrite r) {
  for (auto* o : std::vector<RecordObserver*>(observers_)) o->afterRewrite(*this, r);
}

void DbfTable::closeAbandoning() {
  const bool dropped = dirty_ || !tail_.empty();
  abandonChanges();
  if (journal_) journal_->abandon(dropped);
  journal_.reset();
  memo_.close();
  file_.close();
}

void DbfTable::abandonChanges() {
  if (!dirty_) return;
  if (appended_ && recno_ == count_ && recno_ > diskCount_) {
    // The new record never left the unwritten tail: it goes.
    tail_.resize(tail_.size() - static_cast<std::size_t>(recLen_));
    --count_;
  }
  rec_ = appended_ ? blank_ : orig_;
  dirty_ = false;
  appended_ = false;
}

void DbfTable::flush() {
  if (!dirty_) return;
  requireWritable("WRITE");
  const RecordChange ch{recno_, appended_, appended_ ? std::string_view() : std::string_view(orig_), rec_};
  for (auto* o : observers_) o->beforeChange(*this, ch);
  writeRecord(recno_, rec_.data());
  dirty_ = false;
  appended_ = false;
  for (auto* o : observers_) o->afterChange(*this, ch);
  orig_ = rec_;
}
