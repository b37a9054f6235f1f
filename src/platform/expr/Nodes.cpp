// Literals, fields and operators of the expression tree.

#include <cmath>
#include <string>

#include "platform/expr/Node.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

namespace expr {

// Always throws. Functions such as Arith::eval end with this call instead of a return, so it must
// not come back.
void argError(const std::string& op, const std::string& detail) {
  Error e(EG_ARG, op, "Error de argumento en " + op + ": " + detail);
  throw e;
}

// Truncates toward zero, 3.9 to 3 and -3.9 to -3, and clamps to ±limit, so 2e9 with the default
// limit gives 1000000000. NaN must be tested first: it fails both comparisons and would reach the
// cast, which is undefined for it.
long toLong(double d, long limit) {
  if (std::isnan(d)) return 0;
  if (d > static_cast<double>(limit)) return limit;
  if (d < -static_cast<double>(limit)) return -limit;
  return static_cast<long>(d);
}

const char* typeName(char t) {
  switch (t) {
    case 'C': return "texto";
    case 'N': return "número";
    case 'D': return "fecha";
    case 'L': return "lógico";
    case 'U': return "indefinido";
    default: return "valor";
  }
}

// The result points into utf8 or into scratch, so both must outlive it and stay unchanged while it
// is used. A single byte from 0x80 up sends the whole text through the conversion; ASCII bytes are
// the same in both encodings.
std::string_view ansiView(const std::string& utf8, std::string& scratch) {
  for (unsigned char c : utf8)
    if (c >= 0x80) {
      scratch = utf8ToAnsi(utf8);
      return scratch;
    }
  return utf8;
}

namespace {

[[noreturn]] void wrongType(const char* op, char want, const Value& got) {
  argError(op, std::string("se esperaba ") + typeName(want) + " y hay " + typeName(got.type()));
}

}  // namespace

// The default typed entry points evaluate the node once and check the type, without converting. A
// node whose eval() calls one of them, as Not::eval calls logic(), must override that one, or the
// two would call each other without end.
void Node::appendText(const RecordSource& r, std::string& out) const {
  const Value v = eval(r);
  if (!v.isText()) wrongType("expression", 'C', v);
  out += v.asText();
}
double Node::number(const RecordSource& r) const {
  const Value v = eval(r);
  if (!v.isNumber()) wrongType("expression", 'N', v);
  return v.asNumber();
}
bool Node::logic(const RecordSource& r) const {
  const Value v = eval(r);
  if (!v.isLogic()) wrongType("expression", 'L', v);
  return v.asLogic();
}
Date Node::date(const RecordSource& r) const {
  const Value v = eval(r);
  if (!v.isDate()) wrongType("expression", 'D', v);
  return v.asDate();
}

// The direct route is taken only when the static type is text; a field typed 'U' goes through the
// base version, which checks the value it finds.
void FieldNode::appendText(const RecordSource& r, std::string& out) const {
  if (type == 'C') {
    r.appendFieldText(index, out);
    return;
  }
  Node::appendText(r, out);
}
double FieldNode::number(const RecordSource& r) const { return type == 'N' ? r.fieldNumber(index) : Node::number(r); }
Date FieldNode::date(const RecordSource& r) const { return type == 'D' ? r.fieldDate(index) : Node::date(r); }
bool FieldNode::logic(const RecordSource& r) const { return Node::logic(r); }

namespace {

// ---------------------------------------------------------------- literals

struct Literal : Node {
  Value value;
  Value eval(const RecordSource&) const override { return value; }
  // Appends the stored text directly, so a literal inside a key is not copied into a Value first.
  // A literal of another type goes to the base version for the error.
  void appendText(const RecordSource& r, std::string& out) const override {
    if (value.isText()) out += value.asText();
    else Node::appendText(r, out);
  }
  double number(const RecordSource& r) const override {
    return value.isNumber() ? value.asNumber() : Node::number(r);
  }
  bool logic(const RecordSource& r) const override {
    return value.isLogic() ? value.asLogic() : Node::logic(r);
  }
  const Value* constant() const override { return &value; }
};

// ---------------------------------------------------------------- unary

struct Negate : Node {
  NodePtr a;
  bool minus = true;
  Value eval(const RecordSource& r) const override { return number(r); }
  // Unary plus changes nothing but still demands a number, so + before a text found at run time
  // fails just as - does.
  double number(const RecordSource& r) const override {
    const Value v = a->eval(r);
    if (!v.isNumber()) wrongType(minus ? "unary -" : "unary +", 'N', v);
    return minus ? -v.asNumber() : v.asNumber();
  }
};

struct Not : Node {
  NodePtr a;
  Value eval(const RecordSource& r) const override { return logic(r); }
  bool logic(const RecordSource& r) const override {
    const Value v = a->eval(r);
    if (!v.isLogic()) wrongType(".NOT.", 'L', v);
    return !v.asLogic();
  }
};

// ---------------------------------------------------------------- logic

struct AndOr : Node {
  NodePtr a, b;
  bool isAnd = true;
  Value eval(const RecordSource& r) const override { return logic(r); }
  // Uses eval() rather than the operand's logic(), so that a clash is reported under .AND. or .OR.
  // and not under the general "expression".
  bool side(const NodePtr& n, const RecordSource& r) const {
    const Value v = n->eval(r);
    if (!v.isLogic()) wrongType(isAnd ? ".AND." : ".OR.", 'L', v);
    return v.asLogic();
  }
  bool logic(const RecordSource& r) const override {
    // Short-circuit: conditions guard the right side with the left ("!EMPTY(X) .AND. ...").
    const bool left = side(a, r);
    // The left side decides alone when it is false for .AND. or true for .OR., and is then the
    // result. The right side is not evaluated in that case, so a run-time type clash or a division
    // by zero in it does not surface.
    if (isAnd ? !left : left) return left;
    return side(b, r);
  }
};

// ---------------------------------------------------------------- arithmetic

Date addDays(Date d, double days) {
  // An empty date stays empty whatever is added to it. Fractions of a day are dropped toward zero,
  // so 1.9 adds one day and -1.9 takes one away.
  if (d.isEmpty()) return d;
  const double j = static_cast<double>(d.julian()) + std::trunc(days);
  // Beyond the years 0..9999 there is no date to give.
  if (!(j >= 1.0 && j <= 5373484.0)) return Date{};
  return Date::fromJulian(static_cast<std::int64_t>(j));
}

struct Arith : Node {
  NodePtr a, b;
  char op = '+';  // + - * / % ^
  std::string name;
  // Works on run-time types, so it also serves operands whose static type is 'U'. Both sides are
  // evaluated before the types are looked at; numbers come first, then the pairs that only + and -
  // accept. A number plus a date works in either order, but a number minus a date is an error.
  Value eval(const RecordSource& r) const override {
    const Value x = a->eval(r);
    const Value y = b->eval(r);
    if (x.isNumber() && y.isNumber()) return apply(x.asNumber(), y.asNumber());
    if (op == '+' || op == '-') {
      if (x.isText() && y.isText()) {
        std::string out = x.asText();
        join(out, 0, y.asText());
        return out;
      }
      if (x.isDate() && y.isNumber()) return addDays(x.asDate(), op == '+' ? y.asNumber() : -y.asNumber());
      if (op == '+' && x.isNumber() && y.isDate()) return addDays(y.asDate(), x.asNumber());
      if (op == '-' && x.isDate() && y.isDate()) return static_cast<double>(x.asDate() - y.asDate());
    }
    argError(name, std::string("no se puede operar ") + typeName(x.type()) + " con " + typeName(y.type()));
  }
  double number(const RecordSource& r) const override {
    // All three types must be 'N'. A date minus a date is also typed 'N', but its operands are
    // dates, so it has to go through eval().
    if (type == 'N' && a->type == 'N' && b->type == 'N') return apply(a->number(r), b->number(r));
    return Node::number(r);
  }
  void appendText(const RecordSource& r, std::string& out) const override {
    if (a->type == 'C' && b->type == 'C') {
      const std::size_t start = out.size();
      a->appendText(r, out);
      std::string right;
      b->appendText(r, right);
      join(out, start, right);
      return;
    }
    Node::appendText(r, out);
  }
  // out[start..] is the left text; '-' moves its trailing blanks to the end.
  void join(std::string& out, std::size_t start, const std::string& right) const {
    if (out.size() + right.size() > kMaxTextBytes) argError(name, "texto demasiado largo");
    if (op == '+') {
      out += right;
      return;
    }
    std::size_t end = out.size();
    while (end > start && out[end - 1] == ' ') --end;
    const std::size_t blanks = out.size() - end;
    out.resize(end);
    out += right;
    out.append(blanks, ' ');
  }
  double apply(double x, double y) const {
    switch (op) {
      case '+': return x + y;
      case '-': return x - y;
      case '*': return x * y;
      case '/':
        // Floating-point division would quietly give infinity or NaN here, so zero is turned into
        // an error first; -0.0 counts as zero too.
        if (y == 0.0) throw Error(EG_ZERODIV, "/", "División por cero");
        return x / y;
      case '%':
        if (y == 0.0) throw Error(EG_ZERODIV, "%", "División por cero");
        // The result takes the sign of the left operand: -7 % 3 gives -1, and 5.5 % 2 gives 1.5.
        return std::fmod(x, y);
      // Reached for '^', which makeBinary also stores for "**".
      default: return std::pow(x, y);
    }
  }
};

// A chain of text "+" and "-" with text operands, built left to right into one
// buffer: the shape of nearly every index key.
struct Concat : Node {
  std::vector<NodePtr> parts;
  std::vector<char> ops;  // ops[i] joins parts[i] to what precedes it; ops[0] unused
  Value eval(const RecordSource& r) const override {
    std::string out;
    appendText(r, out);
    return out;
  }
  void appendText(const RecordSource& r, std::string& out) const override {
    // The buffer may already hold a caller's text. Everything before start belongs to it, so the
    // blank trimming stops there and the length limit does not count it.
    const std::size_t start = out.size();
    parts[0]->appendText(r, out);
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (ops[i] == '+') {
        parts[i]->appendText(r, out);
      } else {
        // Trims what the chain has built so far, not just the last part: "A " + "  " - "B" trims
        // three blanks and gives "AB   ".
        std::size_t end = out.size();
        while (end > start && out[end - 1] == ' ') --end;
        const std::size_t blanks = out.size() - end;
        out.resize(end);
        parts[i]->appendText(r, out);
        out.append(blanks, ' ');
      }
      // Checked after every part, so a chain that grows too long stops at the part that passes the
      // limit.
      if (out.size() - start > kMaxTextBytes) argError(ops[i] == '+' ? "+" : "-", "texto demasiado largo");
    }
  }
};

// ---------------------------------------------------------------- comparisons

enum class Cmp { Eq, Exact, Ne, Lt, Gt, Le, Ge };

// Texts compare by their Windows-1252 bytes. All but "==" are non-exact
// comparisons: only as many characters as the right-hand text has
// count, so an empty right-hand text equals everything.
int compareTexts(const std::string& left, const std::string& right, bool exact) {
  // These buffers back the views below when a text needs converting, so they must live until the
  // comparison is done.
  std::string sa, sb;
  std::string_view a = ansiView(left, sa);
  const std::string_view b = ansiView(right, sb);
  if (!exact && a.size() > b.size()) a = a.substr(0, b.size());
  return a.compare(b);
}

struct Compare : Node {
  NodePtr a, b;
  Cmp cmp = Cmp::Eq;
  std::string name;
  Value eval(const RecordSource& r) const override { return logic(r); }
  bool logic(const RecordSource& r) const override {
    // When both sides are known to be text, no Values are built; every other pair is sorted out by
    // its run-time types below.
    if (a->type == 'C' && b->type == 'C') return holds(textOrder(r));
    const Value x = a->eval(r);
    const Value y = b->eval(r);
    int c = 0;
    if (x.isText() && y.isText()) {
      c = compareTexts(x.asText(), y.asText(), cmp == Cmp::Exact);
    } else if (x.isNumber() && y.isNumber()) {
      const double p = x.asNumber(), q = y.asNumber();
      c = p < q ? -1 : (p > q ? 1 : 0);
    } else if (x.isDate() && y.isDate()) {
      c = x.asDate() < y.asDate() ? -1 : (x.asDate() > y.asDate() ? 1 : 0);
    } else if (x.isLogic() && y.isLogic()) {
      // False sorts before true: .F. against .T. gives 0 - 1 = -1.
      c = static_cast<int>(x.asLogic()) - static_cast<int>(y.asLogic());
    } else {
      argError(name, std::string("no se puede comparar ") + typeName(x.type()) + " con " + typeName(y.type()));
    }
    return holds(c);
  }
  bool holds(int c) const {
    switch (cmp) {
      case Cmp::Eq:
      case Cmp::Exact: return c == 0;
      case Cmp::Ne: return c != 0;
      case Cmp::Lt: return c < 0;
      case Cmp::Gt: return c > 0;
      case Cmp::Le: return c <= 0;
      case Cmp::Ge: return c >= 0;
    }
    return false;
  }
  // Two text operands (TIPO="B" in keys): appended into local buffers, a
  // literal read in place, so no Value is built for either side.
  int textOrder(const RecordSource& r) const {
    std::string x, y;
    a->appendText(r, x);
    // Non-null only for a literal, and since b is typed 'C' here its value is text. The pointer
    // refers into the node itself, which outlives this call.
    const Value* k = b->constant();
    if (k == nullptr) b->appendText(r, y);
    return compareTexts(x, k != nullptr ? k->asText() : y, cmp == Cmp::Exact);
  }
};

struct Contains : Node {  // a $ b: a occurs in b
  NodePtr a, b;
  Value eval(const RecordSource& r) const override { return logic(r); }
  bool logic(const RecordSource& r) const override {
    const Value x = a->eval(r);
    const Value y = b->eval(r);
    if (!x.isText() || !y.isText())
      argError("$", std::string("no se puede buscar ") + typeName(x.type()) + " en " + typeName(y.type()));
    return At(x.asText(), y.asText()) > 0;
  }
};

[[noreturn]] void staticClash(const std::string& op, char x, char y, std::size_t pos) {
  Error e(EG_ARG, op, "\"" + op + "\" no admite " + typeName(x) + " con " + typeName(y));
  e.position = static_cast<int>(pos);  // a byte offset until the parser's build step
  throw e;
}

bool known(char t) { return t != 'U'; }

// T needs members a and b that take over the operands; the caller fills in whatever else the node
// has, such as its operator.
template <class T>
std::unique_ptr<T> binaryNode(NodePtr a, NodePtr b, char type, std::size_t pos) {
  auto n = std::make_unique<T>();
  // Must come before the moves, which leave a and b null.
  n->depth = 1 + std::max(a->depth, b->depth);
  n->a = std::move(a);
  n->b = std::move(b);
  n->type = type;
  n->pos = pos;
  return n;
}

}  // namespace

NodePtr makeLiteral(Value v, std::size_t pos) {
  auto n = std::make_unique<Literal>();
  // Read before the value is moved into the node.
  n->type = v.type();
  n->pos = pos;
  n->value = std::move(v);
  return n;
}

NodePtr makeField(int index, const FieldDef& def, std::size_t pos) {
  auto n = std::make_unique<FieldNode>();
  n->index = index;
  n->length = def.length;
  n->decimals = def.decimals;
  n->pos = pos;
  // The one-letter field types fold into the static types here: M counts as text and F as a
  // number. A type not listed becomes 'U', which puts its checks off to run time.
  switch (def.type) {
    case 'C':
    case 'M': n->type = 'C'; break;
    case 'N':
    case 'F': n->type = 'N'; break;
    case 'D': n->type = 'D'; break;
    case 'L': n->type = 'L'; break;
    default: n->type = 'U'; break;
  }
  return n;
}

NodePtr makeUnary(char op, NodePtr a, std::size_t pos) {
  // Taken now because a is moved into the new node below.
  const int depth = a->depth + 1;
  if (op == '!') {
    // Only a known wrong type fails at compile time; 'U' passes and Not::logic checks it on each
    // evaluation.
    if (known(a->type) && a->type != 'L') staticClash(".NOT.", a->type, a->type, pos);
    auto n = std::make_unique<Not>();
    n->a = std::move(a);
    n->type = 'L';
    n->pos = pos;
    n->depth = depth;
    return n;
  }
  if (known(a->type) && a->type != 'N') staticClash(std::string("unary ") + op, a->type, a->type, pos);
  auto n = std::make_unique<Negate>();
  n->a = std::move(a);
  n->minus = op == '-';
  n->type = 'N';
  n->pos = pos;
  n->depth = depth;
  return n;
}

NodePtr makeBinary(const std::string& op, NodePtr a, NodePtr b, std::size_t pos) {
  // Copied before the operands are moved, as the checks and the error texts need both types.
  const char x = a->type, y = b->type;
  const bool bothKnown = known(x) && known(y);

  if (op == ".AND." || op == ".OR.") {
    // Each side is checked on its own, so a known number is refused even when the other side is
    // 'U'.
    if (known(x) && x != 'L') staticClash(op, x, y, pos);
    if (known(y) && y != 'L') staticClash(op, x, y, pos);
    auto n = binaryNode<AndOr>(std::move(a), std::move(b), 'L', pos);
    n->isAnd = op == ".AND.";
    return n;
  }

  if (op == "$") {
    if ((known(x) && x != 'C') || (known(y) && y != 'C')) staticClash(op, x, y, pos);
    return binaryNode<Contains>(std::move(a), std::move(b), 'L', pos);
  }

  static const struct {
    const char* text;
    Cmp cmp;
  } comparisons[] = {{"=", Cmp::Eq},  {"==", Cmp::Exact}, {"!=", Cmp::Ne}, {"<>", Cmp::Ne},
                     {"#", Cmp::Ne},  {"<", Cmp::Lt},     {">", Cmp::Gt},  {"<=", Cmp::Le},
                     {">=", Cmp::Ge}};
  for (const auto& c : comparisons) {
    if (op != c.text) continue;
    // With one side unknown the check is left to Compare::logic, which sees the real types.
    if (bothKnown && x != y) staticClash(op, x, y, pos);
    auto n = binaryNode<Compare>(std::move(a), std::move(b), 'L', pos);
    n->cmp = c.cmp;
    n->name = op;
    return n;
  }

  // Arithmetic and joining.
  const char o = op == "**" ? '^' : op[0];
  char result = 'U';
  // The result type follows the pair: date - date gives 'N', a count of days, while date + number
  // gives 'D'. Number - date has no entry and clashes.
  if (bothKnown) {
    if (x == 'N' && y == 'N') result = 'N';
    else if ((o == '+' || o == '-') && x == 'C' && y == 'C') result = 'C';
    else if ((o == '+' || o == '-') && x == 'D' && y == 'N') result = 'D';
    else if (o == '+' && x == 'N' && y == 'D') result = 'D';
    else if (o == '-' && x == 'D' && y == 'D') result = 'N';
    else staticClash(op, x, y, pos);
  } else {
    // One side known: reject what no run-time type can rescue.
    const char k = known(x) ? x : y;
    if (k == 'L' || (k == 'C' && o != '+' && o != '-') || (k == 'D' && o != '+' && o != '-'))
      staticClash(op, x, y, pos);
  }

  if (result == 'C') {
    // Flatten text chains into one Concat node.
    auto n = std::make_unique<Concat>();
    // Takes over only a chain on the left, which keeps the left-to-right order. For "A" + "B" -
    // "C" the inner chain's two parts move here and "C" joins as the third; a chain on the right
    // stays one part, because its own joins must be done first.
    if (auto* left = dynamic_cast<Concat*>(a.get())) {
      n->parts = std::move(left->parts);
      n->ops = std::move(left->ops);
    } else {
      n->parts.push_back(std::move(a));
      // A placeholder that keeps ops the same length as parts.
      n->ops.push_back('+');
    }
    n->parts.push_back(std::move(b));
    n->ops.push_back(o);
    int d = 0;
    // Depth comes from the deepest part, not from the number of parts, so a chain of 100 fields
    // has depth 2.
    for (const auto& p : n->parts) d = std::max(d, p->depth);
    n->type = 'C';
    n->pos = pos;
    n->depth = d + 1;
    return n;
  }

  auto n = binaryNode<Arith>(std::move(a), std::move(b), result, pos);
  n->op = o;
  // Keeps the operator as written, so an error on "**" names "**" although op holds '^'.
  n->name = op;
  return n;
}

}  // namespace expr
