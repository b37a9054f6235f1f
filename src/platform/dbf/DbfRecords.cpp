// Navigation in natural order, field encoding and decoding, and the record
// operations of DbfTable (append, delete, recall).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/dbf/DbfFile.h"
#include "platform/dbf/DbfFormat.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/FieldCodec.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

// APPEND compares this with the tail before adding to it, so a batch can overshoot by a fraction
// of a record: with 100-byte records, 2622 of them (262200 bytes) reach the limit and the next
// APPEND writes them out.
constexpr std::size_t kTailBytes = 256 * 1024;  // appended records written per batch

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

[[noreturn]] void wrongType(const FieldDef& f, const Value& v, const std::string& file) {
  Error e(EG_DATATYPE, "FIELDPUT",
          "Tipo de dato " + std::string(1, v.type()) + " no válido para el campo " + f.name + " (" +
              std::string(1, f.type) + ")",
          file);
  throw e;
}

// The data width error: the record keeps its bytes.
[[noreturn]] void tooWide(const FieldDef& f, double n, const std::string& file) {
  const std::string numero = std::isfinite(n) && std::fabs(n) < 1e30 ? AllTrim(Str(n, 40, f.decimals)) : "dado";
  Error e(EG_DATAWIDTH, "FIELDPUT",
          "Error de ancho de datos: el número " + numero + " no cabe en el campo " + f.name + " (N " +
              std::to_string(f.length) + "," + std::to_string(f.decimals) + ")",
          file);
  e.SUBCODE = 1021;
  e.OPERATION = f.name;
  throw e;
}

}  // namespace

// ---- navigation ------------------------------------------------------------

bool DbfTable::hidden(long recno) {
  // A record number outside the table counts as not hidden, so callers must check the range
  // themselves, as nextVisible does.
  if (!settings().deletedHidden || recno < 1 || recno > count_) return false;
  // The current record is judged by its buffer, so a DELETE or RECALL that has not been flushed
  // yet already counts.
  if (recno == recno_) return rec_[0] == dbf::kDeletedFlag;
  scratch_.resize(static_cast<std::size_t>(recLen_));
  readRecord(recno, scratch_.data());
  return scratch_[0] == dbf::kDeletedFlag;
}

// The view points into rec_ or scratch_. scratch_ is shared with hidden(), so a later peek or a
// visibility scan can overwrite the bytes: use or copy them before the next call on the table.
std::string_view DbfTable::peekRecord(long recno) {
  requireOpen("GOTO");
  if (recno == recno_ && !eof_) return rec_;
  if (recno < 1 || recno > count_)
    throw Error(EG_BOUND, "GOTO", "Registro " + std::to_string(recno) + " fuera de la tabla", path_);
  scratch_.resize(static_cast<std::size_t>(recLen_));
  readRecord(recno, scratch_.data());
  return scratch_;
}

// Tests from itself first, then moves by step. 0 can mean "none" because record numbers start at
// 1; on an empty table GOBOTTOM passes 0 and gets 0 back without a read.
long DbfTable::nextVisible(long from, int step) {
  for (long r = from; r >= 1 && r <= count_; r += step)
    if (!hidden(r)) return r;
  return 0;
}

void DbfTable::positionOn(long recno) {
  requireOpen("GOTO");
  if (recno < 1 || recno > count_)
    throw Error(EG_BOUND, "GOTO", "Registro " + std::to_string(recno) + " fuera de la tabla", path_);
  // Must come before rec_ and recno_ change: flush() writes rec_ to the slot of recno_ and hands
  // observers orig_ as the earlier contents.
  flush();
  readRecord(recno, rec_.data());
  orig_ = rec_;
  recno_ = recno;
  bof_ = eof_ = false;
}

void DbfTable::positionOnPhantom() {
  requireOpen("GOTO");
  flush();
  rec_ = blank_;
  orig_ = blank_;
  // The phantom stands one past the end: with 10 records it is number 11 at EOF only, with none it
  // is number 1 at both EOF and BOF.
  recno_ = count_ + 1;
  eof_ = true;
  bof_ = count_ == 0;
}

bool DbfTable::GOTOP() {
  requireOpen("GOTOP");
  flush();
  if (const long r = nextVisible(1, 1)) {
    positionOn(r);
    return true;
  }
  positionOnPhantom();
  // Set again here because positionOnPhantom raises BOF only for an empty table, while this point
  // is also reached when every record is hidden.
  bof_ = true;
  return false;
}

bool DbfTable::GOBOTTOM() {
  requireOpen("GOBOTTOM");
  flush();
  if (const long r = nextVisible(count_, -1)) {
    positionOn(r);
    return true;
  }
  positionOnPhantom();
  bof_ = true;
  return false;
}

// Visibility is not checked: a deleted record can still be reached by its number while
// deletedHidden is on.
bool DbfTable::GOTO(long recno) {
  requireOpen("GOTO");
  if (recno >= 1 && recno <= count_) {
    positionOn(recno);
    return true;
  }
  positionOnPhantom();
  return false;
}

bool DbfTable::SKIP(long n) {
  requireOpen("SKIP");
  flush();
  if (n == 0) {
    if (eof_) {
      positionOnPhantom();
      return false;
    }
    // SKIP 0 reads the record again; if it is now hidden, for instance after a DELETE, the
    // position moves on to the next visible one.
    positionOn(recno_);
    if (!hidden(recno_)) return true;
    if (const long r = nextVisible(recno_ + 1, 1)) {
      positionOn(r);
      return true;
    }
    positionOnPhantom();
    return false;
  }
  if (n > 0) {
    if (eof_) {
      positionOnPhantom();
      return false;
    }
    long cur = recno_;
    // Only visible records count as steps: from record 1 with record 3 hidden, SKIP 2 goes to 2
    // and then 4.
    for (long i = 0; i < n; ++i) {
      cur = nextVisible(cur + 1, 1);
      if (cur == 0) {
        positionOnPhantom();
        return false;
      }
    }
    positionOn(cur);
    return true;
  }
  // At EOF the walk starts from count_ + 1, so SKIP -1 lands on the last visible record.
  long cur = eof_ ? count_ + 1 : recno_;
  for (long i = 0; i < -n; ++i) {
    cur = nextVisible(cur - 1, -1);
    if (cur == 0) {
      // Before the first record: stay on the first visible one, at BOF.
      if (const long top = nextVisible(1, 1)) positionOn(top);
      else positionOnPhantom();
      // Has to follow the positioning, since positionOn clears bof_.
      bof_ = true;
      return false;
    }
  }
  positionOn(cur);
  return true;
}

// ---- fields ----------------------------------------------------------------

std::uint32_t DbfTable::memoBlock(int pos) const {
  const std::string_view b = fieldBytes(pos);
  // Visual FoxPro tables keep the block number as four little-endian bytes; the others keep it as
  // decimal text, where an all-blank field means no memo.
  if (vfp_) return dbf::getLe32(reinterpret_cast<const std::uint8_t*>(b.data()));
  const std::string_view s = trimBlanks(b);
  std::uint32_t block = 0;
  if (s.empty()) return 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), block);
  // The whole trimmed text must be a number that fits 32 bits; "12x" parses as 12 but stops early
  // and is reported as corrupt, with the field's offset in the file.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size())
    dbf::corrupt(path_, "puntero de memo no válido en el campo " + fields_[static_cast<std::size_t>(pos - 1)].name +
                            " del registro " + std::to_string(recno_),
                 static_cast<std::uint64_t>(headerLen_) + std::uint64_t(recno_ - 1) * recLen_ +
                     static_cast<std::uint64_t>(offsets_[static_cast<std::size_t>(pos - 1)]),
                 "FIELDGET");
  return block;
}

Value DbfTable::FIELDGET(int pos) const {
  requireOpen("FIELDGET");  // a closed table's last record is no answer
  const FieldDef& f = field(pos);
  const std::string_view b = fieldBytes(pos);
  switch (f.type) {
    case 'C':
    case 'N':
    case 'D':
    case 'L': return dbf::decodeValue(f, b, codePage_);
    case 'M': {
      const std::uint32_t block = memoBlock(pos);
      if (block == 0) return Value(std::string());
      return Value(dbf::decodeText(memo_.read(block), codePage_));
    }
    default: break;
  }
  return Value();
}

void DbfTable::appendFieldText(int pos, std::string& out) const {
  if (field(pos).type != 'C') {
    RecordSource::appendFieldText(pos, out);
    return;
  }
  dbf::appendText(fieldBytes(pos), codePage_, out);
}

// Changes only the record buffer; the record is written by the next flush(). A wrong type or a
// number that does not fit throws before dirty_ is set.
bool DbfTable::FIELDPUT(int pos, const Value& v) {
  const FieldDef& f = field(pos);
  requireWritable("FIELDPUT");
  if (eof_) return false;
  char* out = rec_.data() + offsets_[static_cast<std::size_t>(pos - 1)];
  const auto width = static_cast<std::size_t>(f.length);
  switch (f.type) {
    case 'C':
      if (!v.isText()) wrongType(f, v, path_);
      dbf::encodeText(v.asText(), codePage_, out, width);
      break;
    case 'N':
      if (!v.isNumber()) wrongType(f, v, path_);
      if (!dbf::encodeNumber(v.asNumber(), f.length, f.decimals, out)) tooWide(f, v.asNumber(), path_);
      break;
    case 'D': {
      if (!v.isDate()) wrongType(f, v, path_);
      const Date d = v.asDate();
      if (d.isEmpty()) std::memset(out, ' ', 8);
      else std::memcpy(out, DToS(d).data(), 8);
      break;
    }
    case 'L':
      if (!v.isLogic()) wrongType(f, v, path_);
      *out = v.asLogic() ? 'T' : 'F';
      break;
    case 'M':
      if (!v.isText()) wrongType(f, v, path_);
      putMemo(pos, v);
      break;
    default: return false;
  }
  dirty_ = true;
  return true;
}

void DbfTable::putMemo(int pos, const Value& v) {
  char* out = rec_.data() + offsets_[static_cast<std::size_t>(pos - 1)];
  const std::string& text = v.asText();
  if (text.empty()) {
    std::memset(out, ' ', dbf::kMemoFieldLength);
    return;
  }
  std::uint32_t old = 0;
  try {
    old = memoBlock(pos);
  } catch (const Error&) {
    old = 0;  // a damaged pointer is simply replaced
  }
  // The memo text goes to memo_ at once, while the returned block number waits in rec_ for
  // flush().
  const std::uint32_t block = memo_.write(old, encodeText(text, codePage_));
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, block);
  const auto len = static_cast<std::size_t>(r.ptr - buf);
  // Right-aligns the number: block 57 has len 2, so all but the last two positions are blanks.
  // memoBlock trims them when reading.
  std::memset(out, ' ', dbf::kMemoFieldLength - len);
  std::memcpy(out + dbf::kMemoFieldLength - len, buf, len);
}

// ---- records ---------------------------------------------------------------

bool DbfTable::APPEND() {
  requireWritable("APPEND");
  flush();
  if (count_ >= 0x7FFFFFFF) throw Error(EG_WRITE, "APPEND", "La tabla está llena", path_);
  if (tail_.size() >= kTailBytes) flushTail();
  // Reserves the record's slot, keeping tail_ at count_ - diskCount_ records; writeRecord later
  // copies rec_ into it. With 100 records on disk, record 103 starts two record lengths into the
  // tail.
  tail_.append(blank_);
  ++count_;
  rec_ = blank_;
  orig_.clear();
  recno_ = count_;
  bof_ = eof_ = false;
  // Dirty from the start, so that observers hear of the new record even if no field is ever put.
  dirty_ = appended_ = true;
  return true;
}

bool DbfTable::DELETE() {
  requireWritable("DELETE");
  if (eof_) return false;
  // A record already marked is left alone, which spares a write and a round of observer calls.
  if (rec_[0] != dbf::kDeletedFlag) {
    rec_[0] = dbf::kDeletedFlag;
    dirty_ = true;
  }
  return true;
}

bool DbfTable::RECALL() {
  requireWritable("RECALL");
  if (eof_) return false;
  if (rec_[0] != dbf::kLiveFlag) {
    rec_[0] = dbf::kLiveFlag;
    dirty_ = true;
  }
  return true;
}
