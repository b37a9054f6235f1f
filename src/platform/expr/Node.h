#pragma once
// The compiled tree of an expression (internal to platform/expr). Every node
// knows its static type when the field types fix it ('U' when only the run
// time tells, e.g. an IF whose branches differ). Besides eval(), nodes have
// typed entry points that skip building a Value; text nodes append to a
// caller's buffer so a key is built without intermediate strings.
// Trees are immutable after compiling and owned by their parent node.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/expr/RecordSource.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

namespace expr {

// Longest text an expression may build; beyond it the evaluation fails
// rather than exhaust memory on a hostile filter.
constexpr std::size_t kMaxTextBytes = 256 * 1024;
constexpr long kMaxTextChars = 65535;

struct Node {
  char type = 'U';       // C N D L, or U
  std::size_t pos = 0;   // byte offset in the expression text
  int depth = 1;         // height of the subtree; bounded at compile time

  virtual ~Node() = default;
  virtual Value eval(const RecordSource& r) const = 0;
  virtual void appendText(const RecordSource& r, std::string& out) const;
  virtual double number(const RecordSource& r) const;
  virtual bool logic(const RecordSource& r) const;
  virtual Date date(const RecordSource& r) const;
  // The value of a literal, known when compiling; nullptr for anything else.
  virtual const Value* constant() const { return nullptr; }
};

using NodePtr = std::unique_ptr<Node>;

// A run-time type clash: an argument error (EG_ARG).
[[noreturn]] void argError(const std::string& op, const std::string& detail);

// Number to a bounded integer (NaN gives 0), for widths, counts and days.
long toLong(double d, long limit = 1000000000L);

const char* typeName(char t);

// Texts as Windows-1252 bytes, without copying when they are plain ASCII.
std::string_view ansiView(const std::string& utf8, std::string& scratch);

// Builders used by the parser. Each checks its operands' static types and
// throws Error (EG_ARG, at pos) when they can never fit.
NodePtr makeLiteral(Value v, std::size_t pos);
NodePtr makeField(int index, const FieldDef& def, std::size_t pos);
NodePtr makeUnary(char op, NodePtr a, std::size_t pos);                 // '-' '+' '!'
NodePtr makeBinary(const std::string& op, NodePtr a, NodePtr b, std::size_t pos);
// Functions: nullptr when the name is unknown; Error EG_ARG for a bad call.
NodePtr makeCall(const std::string& upperName, std::vector<NodePtr> args, std::size_t pos,
                 bool formulaOnly);

// A field of the current record; STR() of a bare field takes its width.
struct FieldNode : Node {
  int index = 0;
  int length = 0;
  int decimals = 0;
  Value eval(const RecordSource& r) const override { return r.fieldValue(index); }
  void appendText(const RecordSource& r, std::string& out) const override;
  double number(const RecordSource& r) const override;
  Date date(const RecordSource& r) const override;
  bool logic(const RecordSource& r) const override;
};

}  // namespace expr
