// Navigation in natural order, field encoding and decoding, and the record
// operations of DbfTable (append, delete, recall).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/dbf/DbfFile.h"
#include "platform/dbf/DbfFormat.h"
#include "platform/dbf/DbfTable.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"

namespace {

constexpr std::size_t kTailBytes = 256 * 1024;  // appended records written per batch

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

double decodeNumber(std::string_view bytes) {
  const std::string_view s = trimBlanks(bytes);
  if (s.empty()) return 0.0;
  const char* b = s.data() + (s.front() == '+' ? 1 : 0);
  double v = 0.0;
  const auto r = std::from_chars(b, s.data() + s.size(), v);
  if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return v;
  return Val(s);  // asterisks or foreign text: the runtime's reading (0 for "***")
}

// Str(n, width, decimals), with a fast path for the common case: the value
// scaled to its decimals is whole, or small and not within a hair of a half,
// so rounding it is plain and the runtime's 15-digit cleaning cannot change
// the result.
void encodeNumber(double n, int width, int decimals, char* out) {
  static const double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals >= 0 && decimals <= 15 && std::isfinite(n) && (decimals == 0 || decimals <= width - 2)) {
    const double scaled = n * kPow10[decimals];
    const double mag = std::fabs(scaled);
    const double frac = mag - std::floor(mag);
    // Below 1e8 the cleaning moves a value by less than 1e-7; whole numbers it never moves.
    if ((mag < 1e15 && frac == 0.0) || (mag < 1e8 && std::fabs(frac - 0.5) > 1e-6)) {
      long long r = std::llround(mag);
      char digits[24];
      int nd = 0;
      do {
        digits[nd++] = static_cast<char>('0' + r % 10);
        r /= 10;
      } while (r > 0);
      while (nd <= decimals) digits[nd++] = '0';  // "0.05": a zero before the point
      char buf[48];
      std::size_t len = 0;
      if (scaled < 0 && std::llround(mag) != 0) buf[len++] = '-';
      for (int i = nd - 1; i >= 0; --i) {
        buf[len++] = digits[i];
        if (i == decimals && decimals > 0) buf[len++] = '.';
      }
      if (len <= static_cast<std::size_t>(width)) {
        std::memset(out, ' ', static_cast<std::size_t>(width) - len);
        std::memcpy(out + width - len, buf, len);
      } else {
        std::memset(out, '*', static_cast<std::size_t>(width));
      }
      return;
    }
  }
  const std::string s = Str(n, width, decimals);
  std::memcpy(out, s.data(), static_cast<std::size_t>(width));
}

// ASCII reads the same in every code page and in UTF-8.
bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Text into a field: encoded by the table's code page, cut or padded with blanks.
void encodeTextField(std::string_view utf8, CodePage cp, char* out, std::size_t width) {
  if (isAscii(utf8)) {
    const std::size_t n = std::min(width, utf8.size());
    std::memcpy(out, utf8.data(), n);
    std::memset(out + n, ' ', width - n);
    return;
  }
  const std::string bytes = encodeText(utf8, cp);
  const std::size_t n = std::min(width, bytes.size());
  std::memcpy(out, bytes.data(), n);
  std::memset(out + n, ' ', width - n);
}

std::string decodeField(std::string_view bytes, CodePage cp) {
  if (isAscii(bytes))
    return std::string(bytes);
  return decodeText(bytes, cp);
}

[[noreturn]] void wrongType(const FieldDef& f, const Value& v, const std::string& file) {
  Error e(EG_DATATYPE, "FIELDPUT",
          "Tipo de dato " + std::string(1, v.type()) + " no válido para el campo " + f.name + " (" +
              std::string(1, f.type) + ")",
          file);
  throw e;
}

}  // namespace

// ---- navigation ------------------------------------------------------------

bool DbfTable::hidden(long recno) {
  if (!settings().deletedHidden || recno < 1 || recno > count_) return false;
  if (recno == recno_) return rec_[0] == dbf::kDeletedFlag;
  scratch_.resize(static_cast<std::size_t>(recLen_));
  readRecord(recno, scratch_.data());
  return scratch_[0] == dbf::kDeletedFlag;
}

std::string_view DbfTable::peekRecord(long recno) {
  requireOpen("GOTO");
  if (recno == recno_ && !eof_) return rec_;
  if (recno < 1 || recno > count_)
    throw Error(EG_BOUND, "GOTO", "Registro " + std::to_string(recno) + " fuera de la tabla", path_);
  scratch_.resize(static_cast<std::size_t>(recLen_));
  readRecord(recno, scratch_.data());
  return scratch_;
}

long DbfTable::nextVisible(long from, int step) {
  for (long r = from; r >= 1 && r <= count_; r += step)
    if (!hidden(r)) return r;
  return 0;
}

void DbfTable::positionOn(long recno) {
  requireOpen("GOTO");
  if (recno < 1 || recno > count_)
    throw Error(EG_BOUND, "GOTO", "Registro " + std::to_string(recno) + " fuera de la tabla", path_);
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
  long cur = eof_ ? count_ + 1 : recno_;
  for (long i = 0; i < -n; ++i) {
    cur = nextVisible(cur - 1, -1);
    if (cur == 0) {
      // Before the first record: stay on the first visible one, at BOF.
      if (const long top = nextVisible(1, 1)) positionOn(top);
      else positionOnPhantom();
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
  if (vfp_) return dbf::getLe32(reinterpret_cast<const std::uint8_t*>(b.data()));
  const std::string_view s = trimBlanks(b);
  std::uint32_t block = 0;
  if (s.empty()) return 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), block);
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
    case 'C': return Value(decodeField(b, codePage_));
    case 'N': return Value(decodeNumber(b));
    case 'D': return Value(SToD(b));
    case 'L': return Value(b[0] == 'T' || b[0] == 't' || b[0] == 'Y' || b[0] == 'y');
    case 'M': {
      const std::uint32_t block = memoBlock(pos);
      if (block == 0) return Value(std::string());
      return Value(decodeField(memo_.read(block), codePage_));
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
  const std::string_view b = fieldBytes(pos);
  if (isAscii(b)) out += b;
  else out += decodeText(b, codePage_);
}

bool DbfTable::FIELDPUT(int pos, const Value& v) {
  const FieldDef& f = field(pos);
  requireWritable("FIELDPUT");
  if (eof_) return false;
  char* out = rec_.data() + offsets_[static_cast<std::size_t>(pos - 1)];
  const auto width = static_cast<std::size_t>(f.length);
  switch (f.type) {
    case 'C':
      if (!v.isText()) wrongType(f, v, path_);
      encodeTextField(v.asText(), codePage_, out, width);
      break;
    case 'N':
      if (!v.isNumber()) wrongType(f, v, path_);
      encodeNumber(v.asNumber(), f.length, f.decimals, out);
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
  const std::uint32_t block = memo_.write(old, encodeText(text, codePage_));
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, block);
  const auto len = static_cast<std::size_t>(r.ptr - buf);
  std::memset(out, ' ', dbf::kMemoFieldLength - len);
  std::memcpy(out + dbf::kMemoFieldLength - len, buf, len);
}

// ---- records ---------------------------------------------------------------

bool DbfTable::APPEND() {
  requireWritable("APPEND");
  flush();
  if (count_ >= 0x7FFFFFFF) throw Error(EG_WRITE, "APPEND", "La tabla está llena", path_);
  if (tail_.size() >= kTailBytes) flushTail();
  tail_.append(blank_);
  ++count_;
  rec_ = blank_;
  orig_.clear();
  recno_ = count_;
  bof_ = eof_ = false;
  dirty_ = appended_ = true;
  return true;
}

bool DbfTable::DELETE() {
  requireWritable("DELETE");
  if (eof_) return false;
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
