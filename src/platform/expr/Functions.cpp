// The functions of the expression language. Each is pure: it reads its
// arguments (and, for DELETED and RECNO, the current record) and nothing
// else. Text, number and date work goes through the runtime's functions so
// that a key built here equals the same text built anywhere else.

#include <cmath>
#include <cstring>
#include <string>

#include "platform/expr/KeyText.h"
#include "platform/expr/Node.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace expr {
namespace {

using Fn = Value (*)(const Value* a, int n, const RecordSource& r);

// One row of the function table. makeCall() reads it to check the argument count and the types
// known when compiling, and Call::eval() reads argTypes again for the actual values. argTypes
// needs a letter for each argument up to maxArgs, the optional ones included.
struct FuncDef {
  const char* name;
  int minArgs;
  int maxArgs;
  const char* argTypes;  // per argument: C N D L, * any, X text/number/date, M number/date
  char result;           // C N D L, or 1: the type of the first argument
  Fn fn;
  bool inFormula;        // allowed in a calculator formula
};

// Size of the argument array in Call::eval(), which is filled without a bounds check: no row of
// the table may have a larger maxArgs.
constexpr int kMaxArgs = 3;

long count(const Value& v) { return toLong(v.asNumber()); }

// Works by throwing; the empty text it returns is ignored by its callers. Only the upper limit is
// checked, so zero and negative sizes pass and the callers answer them with an empty text.
std::string checkedSize(long n, const char* fn) {
  if (n > kMaxTextChars) argError(fn, "texto demasiado largo");
  return {};
}

// STR/STRZERO width and decimals; a width past any field's is refused rather
// than padded to megabytes.
int strWidth(const Value& v, const char* fn) {
  // Only widths above 255 are refused here; zero or less goes on to the runtime's functions.
  const long w = toLong(v.asNumber());
  if (w > 255) argError(fn, "anchura excesiva");
  return static_cast<int>(w);
}
int strDecimals(const Value& v) { return static_cast<int>(toLong(v.asNumber(), 255)); }

Value fStr(const Value* a, int n, const RecordSource&) {
  const double x = a[0].asNumber();
  if (n == 1) return Str(x);
  if (n == 2) return Str(x, strWidth(a[1], "STR"));
  return Str(x, strWidth(a[1], "STR"), strDecimals(a[2]));
}
Value fStrZero(const Value* a, int n, const RecordSource&) {
  const double x = a[0].asNumber();
  if (n == 1) {
    // Without a width, a whole number below 1e15 takes 10 characters and no decimals, anything
    // else 13 with 2 decimals: 42 gives "0000000042" and 3.5 gives "0000000003.50".
    const bool whole = x == std::trunc(x) && std::fabs(x) < 1e15;
    return StrZero(x, whole ? 10 : 13, whole ? 0 : 2);
  }
  return StrZero(x, strWidth(a[1], "STRZERO"), n == 3 ? strDecimals(a[2]) : 0);
}
Value fDtos(const Value* a, int, const RecordSource&) { return DToS(a[0].asDate()); }
Value fDtoc(const Value* a, int, const RecordSource&) { return DToC(a[0].asDate()); }
Value fCtod(const Value* a, int, const RecordSource&) { return CToD(a[0].asText()); }
Value fStod(const Value* a, int, const RecordSource&) { return SToD(a[0].asText()); }
Value fYear(const Value* a, int, const RecordSource&) { return a[0].asDate().year(); }
Value fMonth(const Value* a, int, const RecordSource&) { return a[0].asDate().month(); }
Value fDay(const Value* a, int, const RecordSource&) { return a[0].asDate().day(); }
Value fDow(const Value* a, int, const RecordSource&) { return a[0].asDate().dow(); }
Value fEmpty(const Value* a, int, const RecordSource&) { return a[0].isEmpty(); }
Value fUpper(const Value* a, int, const RecordSource& r) { return Upper(a[0].asText(), r.codePage()); }
Value fLower(const Value* a, int, const RecordSource& r) { return Lower(a[0].asText(), r.codePage()); }
Value fVal(const Value* a, int, const RecordSource&) { return Val(a[0].asText()); }
Value fRTrim(const Value* a, int, const RecordSource&) { return RTrim(a[0].asText()); }
Value fLTrim(const Value* a, int, const RecordSource&) { return LTrim(a[0].asText()); }
Value fAllTrim(const Value* a, int, const RecordSource&) { return AllTrim(a[0].asText()); }
Value fSubStr(const Value* a, int n, const RecordSource&) {
  const long start = count(a[1]);
  if (n == 2) return SubStr(a[0].asText(), start);
  const long len = count(a[2]);
  // A length of zero or less is answered here and never reaches SubStr; LEFT and RIGHT do the same
  // with their count.
  if (len <= 0) return std::string();
  return SubStr(a[0].asText(), start, len);
}
Value fLeft(const Value* a, int, const RecordSource&) {
  const long k = count(a[1]);
  return k <= 0 ? std::string() : Left(a[0].asText(), k);
}
Value fRight(const Value* a, int, const RecordSource&) {
  const long k = count(a[1]);
  return k <= 0 ? std::string() : Right(a[0].asText(), k);
}
Value fLen(const Value* a, int, const RecordSource&) { return static_cast<double>(Len(a[0].asText())); }
Value fAt(const Value* a, int, const RecordSource&) {
  return static_cast<double>(At(a[0].asText(), a[1].asText()));
}
Value fRAt(const Value* a, int, const RecordSource&) {
  return static_cast<double>(RAt(a[0].asText(), a[1].asText()));
}
Value fSpace(const Value* a, int, const RecordSource&) {
  const long k = count(a[0]);
  checkedSize(k, "SPACE");
  return k <= 0 ? std::string() : Space(k);
}
Value fReplicate(const Value* a, int, const RecordSource&) {
  const long k = count(a[1]);
  if (k <= 0) return std::string();
  // Multiplied as doubles, since a huge count times the length could overflow a long before the
  // limit is compared.
  const double total = static_cast<double>(Len(a[0].asText())) * static_cast<double>(k);
  if (total > kMaxTextChars) argError("REPLICATE", "texto demasiado largo");
  return Replicate(a[0].asText(), k);
}
// PADL/PADR/PADC take numbers and dates too, in their text form.
std::string padSource(const Value& v) {
  // The leading blanks of Str() go first, so that the padding is put against the digits: PADL(7,
  // 3, "0") gives "007".
  if (v.isNumber()) return LTrim(Str(v.asNumber()));
  if (v.isDate()) return DToC(v.asDate());
  return v.asText();
}
template <std::string (*Pad)(std::string_view, long, char32_t)>
Value fPad(const Value* a, int n, const RecordSource&) {
  // Shared by PADL, PADR and PADC, which differ only in the Pad function given as template
  // argument; a width over the limit is reported under the common name PAD.
  const long k = count(a[1]);
  checkedSize(k, "PAD");
  if (k <= 0) return std::string();
  char32_t fill = U' ';
  // Only the first character of the fill text counts, read as a whole code point and not as a
  // byte; an empty fill text leaves the blank.
  if (n == 3 && !a[2].asText().empty()) {
    std::size_t p = 0;
    fill = nextCodePoint(a[2].asText(), p);
  }
  return Pad(padSource(a[0]), k, fill);
}
Value fStrTran(const Value* a, int n, const RecordSource&) {
  const std::string& s = a[0].asText();
  const std::string& find = a[1].asText();
  const std::string replace = n == 3 ? a[2].asText() : std::string();
  // An empty search text is found at every position and would never move the counting loop below
  // forward.
  if (find.empty()) return s;
  // Measure before building: a short text with many hits can grow without bound.
  std::size_t hits = 0;
  // Hits do not overlap, as the search goes on after each one: "aa" is counted twice in "aaaa".
  for (std::size_t p = s.find(find); p != std::string::npos; p = s.find(find, p + find.size())) ++hits;
  // The bytes taken out are added to the limit instead of subtracted from the size, which keeps
  // the unsigned sums from wrapping. Replacing "," by "--" in "a,b,c" compares 5 + 2*2 = 9 with
  // the limit plus 2, the same as comparing the 7 bytes of the result with the limit.
  if (s.size() + hits * replace.size() > kMaxTextBytes + hits * find.size()) argError("STRTRAN", "texto demasiado largo");
  return StrTran(s, find, replace);
}
Value fChr(const Value* a, int, const RecordSource& r) {
  const long c = toLong(a[0].asNumber());
  // The remainder of a negative number is negative in C++, so 256 is added and the remainder taken
  // again: -1 gives 255, 256 gives 0 and 321 gives 65.
  const char byte = static_cast<char>(static_cast<unsigned char>(((c % 256) + 256) % 256));
  // The byte is a character of the record's code page, so the same number may give another
  // character on a table of another code page.
  return decodeText(std::string_view(&byte, 1), r.codePage());
}
Value fAsc(const Value* a, int, const RecordSource& r) {
  // The code is the byte the first character has in the record's code page, the counterpart of
  // CHR; an empty text gives 0.
  const std::string b = encodeText(a[0].asText(), r.codePage());
  return b.empty() ? 0.0 : static_cast<double>(static_cast<unsigned char>(b[0]));
}
Value fIsDigit(const Value* a, int, const RecordSource&) { return IsDigit(a[0].asText()); }
Value fIsAlpha(const Value* a, int, const RecordSource&) { return IsAlpha(a[0].asText()); }
Value fAbs(const Value* a, int, const RecordSource&) { return std::fabs(a[0].asNumber()); }
// Cuts towards zero, not down: -2.7 gives -2.
Value fInt(const Value* a, int, const RecordSource&) { return std::trunc(a[0].asNumber()); }
Value fRound(const Value* a, int, const RecordSource&) {
  return Round(a[0].asNumber(), static_cast<int>(toLong(a[1].asNumber(), 100)));
}
template <bool IsMax>
Value fMinMax(const Value* a, int, const RecordSource&) {
  const char* name = IsMax ? "MAX" : "MIN";
  // The table lets each argument be a number or a date by itself, so a number with a date gets
  // this far when a type was not known at compile time, and is refused at the end.
  if (a[0].isNumber() && a[1].isNumber()) {
    const double x = a[0].asNumber(), y = a[1].asNumber();
    return IsMax ? (x >= y ? x : y) : (x <= y ? x : y);
  }
  if (a[0].isDate() && a[1].isDate()) {
    const Date x = a[0].asDate(), y = a[1].asDate();
    return IsMax ? (x >= y ? x : y) : (x <= y ? x : y);
  }
  argError(name, std::string("no se puede comparar ") + typeName(a[0].type()) + " con " +
                     typeName(a[1].type()));
}
Value fDeleted(const Value*, int, const RecordSource& r) { return r.deleted(); }
Value fRecNo(const Value*, int, const RecordSource& r) { return r.recordNumber(); }
Value fDate(const Value*, int, const RecordSource&) { return Date::today(); }

// Names stand in upper case because makeCall() compares them exactly with an upper-case name. IF
// and IIF have no row: a function here gets all its arguments evaluated, and they must evaluate
// one branch only.
const FuncDef kFunctions[] = {
    {"STR", 1, 3, "NNN", 'C', fStr, false},
    {"STRZERO", 1, 3, "NNN", 'C', fStrZero, false},
    {"DTOS", 1, 1, "D", 'C', fDtos, false},
    {"DTOC", 1, 1, "D", 'C', fDtoc, false},
    {"CTOD", 1, 1, "C", 'D', fCtod, false},
    {"STOD", 1, 1, "C", 'D', fStod, false},
    {"YEAR", 1, 1, "D", 'N', fYear, false},
    {"MONTH", 1, 1, "D", 'N', fMonth, false},
    {"DAY", 1, 1, "D", 'N', fDay, false},
    {"DOW", 1, 1, "D", 'N', fDow, false},
    {"EMPTY", 1, 1, "*", 'L', fEmpty, false},
    {"UPPER", 1, 1, "C", 'C', fUpper, false},
    {"LOWER", 1, 1, "C", 'C', fLower, false},
    {"VAL", 1, 1, "C", 'N', fVal, false},
    {"TRIM", 1, 1, "C", 'C', fRTrim, false},
    {"RTRIM", 1, 1, "C", 'C', fRTrim, false},
    {"LTRIM", 1, 1, "C", 'C', fLTrim, false},
    {"ALLTRIM", 1, 1, "C", 'C', fAllTrim, false},
    {"SUBSTR", 2, 3, "CNN", 'C', fSubStr, false},
    {"LEFT", 2, 2, "CN", 'C', fLeft, false},
    {"RIGHT", 2, 2, "CN", 'C', fRight, false},
    {"LEN", 1, 1, "C", 'N', fLen, false},
    {"AT", 2, 2, "CC", 'N', fAt, false},
    {"RAT", 2, 2, "CC", 'N', fRAt, false},
    {"SPACE", 1, 1, "N", 'C', fSpace, false},
    {"REPLICATE", 2, 2, "CN", 'C', fReplicate, false},
    {"PADL", 2, 3, "XNC", 'C', fPad<PadL>, false},
    {"PADR", 2, 3, "XNC", 'C', fPad<PadR>, false},
    {"PADC", 2, 3, "XNC", 'C', fPad<PadC>, false},
    {"STRTRAN", 2, 3, "CCC", 'C', fStrTran, false},
    {"CHR", 1, 1, "N", 'C', fChr, false},
    {"ASC", 1, 1, "C", 'N', fAsc, false},
    {"ISDIGIT", 1, 1, "C", 'L', fIsDigit, false},
    {"ISALPHA", 1, 1, "C", 'L', fIsAlpha, false},
    {"ABS", 1, 1, "N", 'N', fAbs, true},
    {"INT", 1, 1, "N", 'N', fInt, true},
    {"ROUND", 2, 2, "NN", 'N', fRound, true},
    {"MIN", 2, 2, "MM", '1', fMinMax<false>, true},
    {"MAX", 2, 2, "MM", '1', fMinMax<true>, true},
    {"DELETED", 0, 0, "", 'L', fDeleted, false},
    {"RECNO", 0, 0, "", 'N', fRecNo, false},
    {"DATE", 0, 0, "", 'D', fDate, false},
};

// Whether a value of type `got` may stand where the table asks for `want`. An unknown type 'U'
// fits only '*', so makeCall() leaves such arguments to the check at evaluation.
bool fits(char want, char got) {
  switch (want) {
    case '*': return true;
    case 'X': return got == 'C' || got == 'N' || got == 'D';
    case 'M': return got == 'N' || got == 'D';
    default: return want == got;
  }
}

// Only called after a mismatch, so '*', which takes any type, needs no name.
const char* wantName(char want) {
  switch (want) {
    case 'X': return "texto, número o fecha";
    case 'M': return "número o fecha";
    default: return typeName(want);
  }
}

// A call of a function of the table. Arguments are evaluated from left to right and each is
// checked before the next is evaluated, so the first bad one names the error. The functions rely
// on this check when they read a Value as text, number or date without asking its type.
struct Call : Node {
  const FuncDef* def = nullptr;
  std::vector<NodePtr> args;
  Value eval(const RecordSource& r) const override {
    Value vals[kMaxArgs];
    const int n = static_cast<int>(args.size());
    for (int i = 0; i < n; ++i) {
      vals[i] = args[i]->eval(r);
      const char want = def->argTypes[i];
      if (!fits(want, vals[i].type()))
        argError(def->name, "el argumento " + std::to_string(i + 1) + " debe ser " + wantName(want) +
                                ", no " + typeName(vals[i].type()));
    }
    // The count goes along because functions with optional arguments choose their defaults by it.
    return def->fn(vals, n, r);
  }
};

// The calls of almost every key, built without a Value or snprintf.
struct DtosCall : Call {
  // Only the appending path is shortened; eval() is still that of Call.
  void appendText(const RecordSource& r, std::string& out) const override { out += DToS(args[0]->date(r)); }
};

// STR and STRZERO whose width and decimals are known when compiling.
struct StrCall : Call {
  int fixedWidth = -1;  // -1: not known, evaluated as any call
  int fixedDecimals = 0;
  bool zeros = false;   // STRZERO
  // Goes through appendText() when the width is known, so the text is the same whether it is asked
  // for as a value or appended to a key.
  Value eval(const RecordSource& r) const override {
    if (fixedWidth < 0) return Call::eval(r);
    std::string s;
    appendText(r, s);
    return s;
  }
  void appendText(const RecordSource& r, std::string& out) const override {
    // With no fixed width the base class's path is taken, as for a call without a shortcut.
    if (fixedWidth < 0) {
      Node::appendText(r, out);
      return;
    }
    const double x = args[0]->number(r);
    if (zeros) appendStrZero(out, x, fixedWidth, fixedDecimals);
    else appendStr(out, x, fixedWidth, fixedDecimals);
  }
};

// Evaluates the condition and then the chosen branch alone, so an error the other branch would
// give never arises: IF(N = 0, 0, 1 / N) does not divide when N is 0. Each typed reader passes
// through pick() and asks the branch for the same kind of result, which keeps the branch's own
// fast path in use.
struct IfCall : Node {
  NodePtr cond, yes, no;
  const Node& pick(const RecordSource& r) const {
    // A condition known to be logic needs no check; one of unknown type is evaluated and judged
    // for each record.
    if (cond->type == 'L') return cond->logic(r) ? *yes : *no;
    const Value c = cond->eval(r);
    if (!c.isLogic()) argError("IF", std::string("la condición debe ser lógica, no ") + typeName(c.type()));
    return c.asLogic() ? *yes : *no;
  }
  Value eval(const RecordSource& r) const override { return pick(r).eval(r); }
  void appendText(const RecordSource& r, std::string& out) const override { pick(r).appendText(r, out); }
  double number(const RecordSource& r) const override { return pick(r).number(r); }
  bool logic(const RecordSource& r) const override { return pick(r).logic(r); }
  Date date(const RecordSource& r) const override { return pick(r).date(r); }
};

// Thrown inside the parser's build step, which turns it into the compile
// error at that byte offset.
[[noreturn]] void callError(const std::string& fn, const std::string& detail, std::size_t pos) {
  Error e(EG_ARG, fn, fn + ": " + detail);
  e.position = static_cast<int>(pos);
  throw e;
}

// One more than the deepest argument: arguments of depth 1 and 3 give 4, and a call without
// arguments has depth 1. It reads the nodes, so it must run before they are moved away.
int maxDepth(const std::vector<NodePtr>& args) {
  int d = 0;
  for (const auto& a : args) d = std::max(d, a->depth);
  return d + 1;
}

}  // namespace

// Builds the node of a call, taking ownership of the arguments. Returns nullptr when the name is
// no function, or none a formula may use, and leaves that error to the caller; a wrong count or a
// type that cannot fit throws. Types still unknown pass and are judged at evaluation. Where the
// arguments allow it, DTOS, STR and STRZERO get a node with a faster path.
NodePtr makeCall(const std::string& upperName, std::vector<NodePtr> args, std::size_t pos,
                 bool formulaOnly) {
  const int n = static_cast<int>(args.size());
  if (upperName == "IF" || upperName == "IIF") {
    if (formulaOnly) return nullptr;
    if (n != 3) callError(upperName, "lleva 3 argumentos, no " + std::to_string(n), pos);
    if (args[0]->type != 'U' && args[0]->type != 'L')
      callError(upperName, std::string("la condición debe ser lógica, no ") + typeName(args[0]->type),
                args[0]->pos);
    auto node = std::make_unique<IfCall>();
    node->depth = maxDepth(args);
    // Branches of different types leave the type open: IF(L, 1, "A") is a number on one record and
    // a text on another.
    node->type = args[1]->type == args[2]->type ? args[1]->type : 'U';
    node->pos = pos;
    node->cond = std::move(args[0]);
    node->yes = std::move(args[1]);
    node->no = std::move(args[2]);
    return node;
  }

  const FuncDef* def = nullptr;
  // In a formula a function without inFormula is passed over as if it did not exist.
  for (const auto& f : kFunctions)
    if (upperName == f.name && (!formulaOnly || f.inFormula)) def = &f;
  if (!def) return nullptr;

  // Checked before the types, so that the loop below never reads past the letters of argTypes.
  if (n < def->minArgs || n > def->maxArgs) {
    const std::string want = def->minArgs == def->maxArgs
                                 ? std::to_string(def->minArgs)
                                 : "de " + std::to_string(def->minArgs) + " a " + std::to_string(def->maxArgs);
    // The position is that of the call for a wrong count, but that of the argument for a wrong
    // type.
    callError(def->name, "lleva " + want + " argumento" + (def->maxArgs == 1 ? "" : "s") + ", no " +
                             std::to_string(n),
              pos);
  }
  for (int i = 0; i < n; ++i) {
    const char got = args[i]->type;
    if (got != 'U' && !fits(def->argTypes[i], got))
      callError(def->name,
                "el argumento " + std::to_string(i + 1) + " debe ser " + wantName(def->argTypes[i]) +
                    ", no " + typeName(got),
                args[i]->pos);
  }
  // MIN and MAX of a number and a date are refused now only if both types are known; otherwise
  // fMinMax() compares them at evaluation.
  if (def->result == '1' && n == 2 && args[0]->type != 'U' && args[1]->type != 'U' &&
      args[0]->type != args[1]->type)
    callError(def->name, "los argumentos deben ser de un mismo tipo", args[1]->pos);

  std::unique_ptr<Call> node;
  const std::string name = def->name;
  if (name == "DTOS") {
    node = std::make_unique<DtosCall>();
  } else if (name == "STR") {
    auto s = std::make_unique<StrCall>();
    // A constant width (and decimals) allows the fast path; STR of a bare
    // field takes the field's width and decimals, so keys built on it keep their width.
    const auto* field = dynamic_cast<const FieldNode*>(args[0].get());
    // A numeric field of length 8 with 2 decimals makes STR(FIELD) behave as STR(FIELD, 8, 2).
    if (n == 1 && field && field->type == 'N' && field->length > 0 && field->length <= 255) {
      s->fixedWidth = field->length;
      s->fixedDecimals = field->decimals;
    } else if (n >= 2 && args[1]->constant() && (n == 2 || args[2]->constant())) {
      // Both width and decimals must be constant; if either depends on the record, fixedWidth
      // stays -1 and the call is evaluated in full.
      const double w = args[1]->constant()->toNumber();
      // The same limit as in strWidth(), but found when compiling and reported at the width's own
      // position.
      if (w > 255) callError("STR", "anchura excesiva", args[1]->pos);
      s->fixedWidth = static_cast<int>(toLong(w));
      s->fixedDecimals = n == 3 ? static_cast<int>(toLong(args[2]->constant()->toNumber(), 255)) : 0;
      if (s->fixedWidth <= 0) s->fixedWidth = -1;  // the runtime's default width
    }
    node = std::move(s);
  } else if (name == "STRZERO" && n >= 2 && args[1]->constant() && (n == 2 || args[2]->constant())) {
    // A width out of range stays an evaluation error, as in any other call.
    const double w = args[1]->constant()->toNumber();
    // Compared as a double, before the conversion to an integer. A width such as 0 or 300 gets the
    // plain node, so fStrZero() receives it on each evaluation.
    if (w >= 1 && w <= 255) {
      auto s = std::make_unique<StrCall>();
      s->zeros = true;
      s->fixedWidth = static_cast<int>(toLong(w));
      s->fixedDecimals = n == 3 ? static_cast<int>(toLong(args[2]->constant()->toNumber(), 255)) : 0;
      node = std::move(s);
    } else {
      node = std::make_unique<Call>();
    }
  } else {
    node = std::make_unique<Call>();
  }
  node->def = def;
  node->depth = maxDepth(args);
  // For MIN and MAX the result has the type of the first argument, 'U' included. This reads args,
  // as does the depth above, so both must come before the move.
  node->type = def->result == '1' ? args[0]->type : def->result;
  node->pos = pos;
  node->args = std::move(args);
  return node;
}

}  // namespace expr
