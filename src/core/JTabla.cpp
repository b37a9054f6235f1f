/*
 * Works a table over an array of row arrays, with a one-based cursor (recno_) and two flags
 * telling whether a move ran off an end. setStructure derives the upper-case symbols and the blank
 * template row from the structure, so the three change together. FIELDPOS turns names into
 * positions, and reads and writes then reach the current row by position; past the last row, or on
 * an empty table, reads give the field's blank value and writes are dropped. Array's at counts
 * from 1 and its brackets from 0, and the code uses both.
 */
#include "core/JTabla.h"

#include <algorithm>

#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {

// Non-exact equality of the runtime: a text matches when it begins with the key.
bool nonExactEqual(const Value& v, const Value& key) {
  // The order of the arguments matters: the key is the prefix, so "GARCIA" matches the key "GAR"
  // but not the reverse, and an empty text key matches every text.
  if (v.type() != key.type()) return false;
  if (v.isText()) return v.asText().compare(0, key.asText().size(), key.asText()) == 0;
  return v == key;
}

// Less-or-equal of the runtime's sort over values of one type.
bool lessOrEqual(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) return a.asNumber() <= b.asNumber();
  if (a.isText() && b.isText()) return a.asText() <= b.asText();
  if (a.isDate() && b.isDate()) return a.asDate() <= b.asDate();
  if (a.isLogic() && b.isLogic()) return a.asLogic() <= b.asLogic();
  return a.type() <= b.type();
}

}  // namespace

JTABLA::JTABLA() { setStructure(Array{}); }

JTABLA::JTABLA(const Array& structure) : JTABLA(structure, Array{}) {}

JTABLA::JTABLA(const Array& structure, const Array& rows) {
  setStructure(structure);
  rows_ = rows;
  recno_ = 1;
  bof_ = eof_ = rows_.empty();
}

void JTABLA::setStructure(const Array& structure) {
  structure_ = structure;
  symbols_.clear();
  for (std::size_t i = 0; i < structure_.size(); ++i) {
    const Value& desc = structure_[i];
    // A malformed descriptor gets an empty symbol instead of being skipped, so that symbols_[i]
    // still belongs to field i + 1.
    std::string name = desc.isArray() && desc.asArray().size() > 0 ? desc.asArray()[0].toText() : "";
    symbols_.push_back(Upper(RTrim(name)));
  }
  template_ = Array{};
  for (int p = 1; p <= FCOUNT(); ++p) template_.add(DEFAULTVALUE(p));
}

JTABLA& JTABLA::PONSTRU(const Array& structure) {
  setStructure(structure);
  // A new array takes the place of the old one, which is not emptied, because the caller may still
  // hold those rows.
  rows_ = Array{};
  recno_ = 1;
  bof_ = eof_ = true;
  return *this;
}

JTABLA& JTABLA::PONDATOS(const Array& rows) {
  rows_ = rows;
  recno_ = 1;
  bof_ = eof_ = rows_.empty();
  return *this;
}

char JTABLA::fieldType(int pos) const {
  if (pos < 1 || pos > FCOUNT()) return 0;
  const Value& desc = structure_.at(static_cast<std::size_t>(pos));
  if (!desc.isArray() || desc.asArray().size() < 2) return 0;
  const std::string t = desc.asArray()[1].toText();
  return t.empty() ? 0 : t[0];
}

// The caller must have checked n against 1..RECCOUNT(). The const_cast opens the row for writing,
// which XFIELDPUT relies on.
Array& JTABLA::row(long n) const {
  return const_cast<Array&>(rows_.at(static_cast<std::size_t>(n)).asArray());
}

Value JTABLA::DEFAULTVALUE(int pos) const {
  switch (fieldType(pos)) {
    case 'C':
    case 'M': return std::string();
    case 'N': return 0.0;
    case 'D': return Date{};
    case 'L': return false;
    default: return Value{};
  }
}

Value JTABLA::DEFAULTVALUE(const Value& field) const { return DEFAULTVALUE(FIELDPOS(field)); }

// Differs from template_ in the C fields, padded here to their declared length: length 5 gives
// five blanks, where an appended row holds "".
Array JTABLA::EMPTYROW() const {
  Array out;
  for (int p = 1; p <= FCOUNT(); ++p) {
    if (fieldType(p) == 'C') {
      const Value& len = structure_.at(static_cast<std::size_t>(p)).asArray()[2];
      out.add(Space(static_cast<long>(len.toNumber())));
    } else if (fieldType(p) == 'M') {
      out.add(std::string());
    } else {
      out.add(DEFAULTVALUE(p));
    }
  }
  return out;
}

bool JTABLA::GOTOP() {
  recno_ = 1;
  bof_ = eof_ = rows_.empty();
  return true;
}

bool JTABLA::GOBOTTOM() {
  if (rows_.empty()) return true;
  recno_ = RECCOUNT();
  bof_ = eof_ = false;
  return true;
}

bool JTABLA::GOTO(long n) {
  if (rows_.empty()) return true;
  if (n < 1) {
    recno_ = 1;
    bof_ = true;
  } else if (n <= RECCOUNT()) {
    recno_ = n;
    bof_ = eof_ = false;
  } else {
    // With 5 rows, GOTO(9) stops at 6, the single position past the last row.
    recno_ = RECCOUNT() + 1;
    eof_ = true;
  }
  return true;
}

void JTABLA::goForward(long n) {
  recno_ += n;
  if (recno_ > RECCOUNT()) {
    recno_ = RECCOUNT() + 1;
    eof_ = true;
  }
}

void JTABLA::goBackward(long n) {
  // n is negative here: from row 2, SKIP(-5) reaches -3 and is brought back to row 1 with bof_
  // set.
  recno_ += n;
  if (recno_ < 1) {
    recno_ = 1;
    bof_ = true;
  }
}

bool JTABLA::SKIP(long n) {
  if (rows_.empty()) return !eof_;
  // Clearing both flags first makes rows readable again after a step back from the end: with 5
  // rows, SKIP(-1) from 6 lands on 5.
  bof_ = eof_ = false;
  if (n > 0) goForward(n);
  else if (n < 0) goBackward(n);
  else if (recno_ > RECCOUNT()) eof_ = true;  // stays at the end: nothing may be read past it
  return !eof_;
}

int JTABLA::FIELDPOS(std::string_view name) const {
  // The symbols are the stored names in capitals, so a name and a symbol
  // find the same field, as they do in a DBF table.
  const std::string wanted = Upper(RTrim(name));
  for (std::size_t i = 0; i < symbols_.size(); ++i)
    if (symbols_[i] == wanted) return static_cast<int>(i + 1);
  return 0;
}

int JTABLA::FIELDPOS(const Value& field) const {
  if (field.isNumber()) {
    const double n = field.asNumber();
    // The range is tested before the fraction is dropped: with 3 fields, 2.7 gives 2 but 3.5 gives
    // 0.
    return n >= 1 && n <= FCOUNT() ? static_cast<int>(n) : 0;
  }
  if (field.isText()) return FIELDPOS(std::string_view(field.asText()));
  return 0;
}

std::string JTABLA::FIELDNAME(int pos) const {
  if (pos < 1 || pos > FCOUNT()) return {};
  return structure_.at(static_cast<std::size_t>(pos)).asArray()[0].toText();
}

int JTABLA::FIELDLEN(const Value& field) const {
  const int p = FIELDPOS(field);
  if (p == 0) return 0;
  return static_cast<int>(structure_.at(static_cast<std::size_t>(p)).asArray()[2].toNumber());
}

Value JTABLA::FIELDGET(int pos) {
  if (pos < 1 || pos > FCOUNT() || eof_ || rows_.empty() || recno_ > RECCOUNT()) return DEFAULTVALUE(pos);
  const Array& r = row(recno_);
  // A row handed in by the caller may hold fewer values than there are fields; the missing ones
  // read as blank values.
  return static_cast<std::size_t>(pos) <= r.size() ? r.at(static_cast<std::size_t>(pos)) : DEFAULTVALUE(pos);
}

Value JTABLA::XFIELDPUT(int p, const Value& value) {
  if (p < 1 || p > FCOUNT() || eof_ || rows_.empty() || recno_ > RECCOUNT()) return DEFAULTVALUE(p);
  Array& r = row(recno_);
  if (r.size() < static_cast<std::size_t>(p)) r.resize(static_cast<std::size_t>(p));
  r.at(static_cast<std::size_t>(p)) = value;
  return value;
}

bool JTABLA::FIELDPUT(int pos, const Value& value) {
  // Worked out with the same tests as XFIELDPUT, whose answer cannot tell a dropped write from a
  // stored blank value. The two conditions must change together.
  const bool stored = pos >= 1 && pos <= FCOUNT() && !eof_ && !rows_.empty() && recno_ <= RECCOUNT();
  XFIELDPUT(pos, value);
  return stored;
}

Value JTABLA::SYMFIELDGET(std::string_view symbol) const {
  return const_cast<JTABLA*>(this)->FIELDGET(FIELDPOS(symbol));
}

Value JTABLA::SYMFIELDPUT(std::string_view symbol, const Value& value) { return XFIELDPUT(FIELDPOS(symbol), value); }

bool JTABLA::APPEND() {
  if (RECCOUNT() >= kMaxRows) return false;
  // Each row needs its own clone; sharing template_ itself would make a write to one appended row
  // show in the others.
  rows_.add(template_.clone());
  recno_ = RECCOUNT();
  bof_ = eof_ = false;
  return true;
}

bool JTABLA::INSERT() {
  if (RECCOUNT() >= kMaxRows || recno_ < 1) return false;
  // The new row goes in before the current one; with 3 rows and the cursor at 4 it becomes row 4.
  const long at = std::min(recno_, RECCOUNT() + 1);
  rows_.insert(static_cast<std::size_t>(at), template_.clone());
  recno_ = at;
  bof_ = eof_ = false;
  return true;
}

JTABLA& JTABLA::DELETE() {
  if (recno_ < 1 || rows_.empty()) {
    GOTOP();
    return *this;
  }
  if (recno_ > RECCOUNT()) return *this;  // at the end there is no current row to remove
  rows_.erase(static_cast<std::size_t>(recno_));
  if (rows_.empty()) {
    bof_ = eof_ = true;
  } else {
    // The following row has moved up into the same number and becomes current; after removing the
    // last of 5 rows the cursor goes to 4.
    GOTO(std::min(recno_, RECCOUNT()));
  }
  return *this;
}

JTABLA& JTABLA::BORRADESDE(long n) {
  // Of 5 rows, n = 3 keeps the first two, 0 is raised to 1 and empties the table, and 9 is lowered
  // to 6 and removes nothing.
  n = std::clamp(n, 1L, RECCOUNT() + 1);
  rows_.resize(static_cast<std::size_t>(n - 1));
  GOTOP();
  return *this;
}

JTABLA& JTABLA::ZAP() {
  rows_ = Array{};
  recno_ = 1;
  bof_ = eof_ = true;
  return *this;
}

bool JTABLA::SUBIR() {
  if (recno_ <= 1 || recno_ > RECCOUNT()) return false;
  // items() counts from 0, so row 3 swaps elements 2 and 1; the cursor then follows the moved row.
  std::swap(rows_.items()[static_cast<std::size_t>(recno_ - 1)],
            rows_.items()[static_cast<std::size_t>(recno_ - 2)]);
  GOTO(recno_ - 1);
  return true;
}

bool JTABLA::BAJAR() {
  if (recno_ < 1 || recno_ >= RECCOUNT()) return false;
  std::swap(rows_.items()[static_cast<std::size_t>(recno_ - 1)], rows_.items()[static_cast<std::size_t>(recno_)]);
  GOTO(recno_ + 1);
  return true;
}

bool JTABLA::SORT(const Value& field) {
  const int p = FIELDPOS(field);
  if (rows_.empty() || p == 0) return true;
  const auto idx = static_cast<std::size_t>(p - 1);
  auto& items = rows_.items();
  std::stable_sort(items.begin(), items.end(), [idx](const Value& a, const Value& b) {
    const Value& va = a.asArray()[idx];
    const Value& vb = b.asArray()[idx];
    // stable_sort needs a strict order, so equal values must answer false both ways; such rows
    // keep their relative order.
    return lessOrEqual(va, vb) && !lessOrEqual(vb, va);
  });
  recno_ = 1;
  bof_ = eof_ = false;
  return true;
}

bool JTABLA::SEEK(const std::function<bool(const Array&)>& predicate) {
  if (rows_.empty()) return found_ = !eof_;
  for (long k = 1; k <= RECCOUNT(); ++k) {
    if (predicate(row(k))) {
      recno_ = k;
      bof_ = eof_ = false;
      return found_ = true;
    }
  }
  // A failed search leaves the cursor past the last row, so later reads give blank values instead
  // of a row that did not match.
  recno_ = RECCOUNT() + 1;
  eof_ = true;
  return found_ = false;
}

bool JTABLA::SEEK(const Value& key, bool, bool) {
  // A block receives the whole row; another kind of key is compared with the row's first value
  // only. The two flags have no effect.
  if (key.isBlock())
    return SEEK([&key](const Array& r) { return key.eval({Value(r)}).toLogic(); });
  return SEEK([&key](const Array& r) { return r.size() > 0 && nonExactEqual(r[0], key); });
}

Value JTABLA::STRING2USUAL(const std::string& text, int pos) const {
  const int len = FIELDLEN(Value(pos));
  switch (fieldType(pos)) {
    case 'C': return PadR(text, len);
    case 'N': return Val(text);
    case 'D': return CToD(text);
    // The empty test is needed because find locates an empty text at position 0, which would count
    // as true.
    case 'L': return !text.empty() && std::string("Y:y:T:t").find(text) != std::string::npos;
    case 'M': return text;
    default: return Value{};
  }
}

std::string JTABLA::USUAL2STRING(const Value& value, int pos) const {
  const int len = FIELDLEN(Value(pos));
  switch (fieldType(pos)) {
    case 'C': return PadR(value.toText(), len);
    case 'N': {
      const int dec = static_cast<int>(structure_.at(static_cast<std::size_t>(pos)).asArray()[3].toNumber());
      return Str(value.toNumber(), len, dec);
    }
    case 'D': return DToS(value.toDate());
    case 'L': return value.toLogic() ? "T" : "F";
    case 'M': return value.isText() ? value.asText() : valueToDebugText(value);
    default: return {};
  }
}

JTABLANUM::JTABLANUM(int length, int decimals)
    : JTABLA(Array{Value(Array{"NUMERO", "N", length, decimals})}) {}

double JTABLANUM::NUMERO(long n) {
  GOTO(n);
  // The cursor stays where GOTO put it; a position past the last row gives 0, the blank value of
  // an N field.
  return SYMFIELDGET("NUMERO").toNumber();
}

bool JTABLANUM::NUEVO(double number) {
  if (!APPEND()) return false;
  SYMFIELDPUT("NUMERO", number);
  return true;
}
