#pragma once
// Recursive-descent parser of the expression language (internal to
// platform/expr). Precedence, loosest first: .OR., .AND., .NOT./!, the
// comparisons and $ (left to right), + -, * / %, ^ **, unary + -.
// Nesting is bounded, so hostile text cannot exhaust the stack.

#include <string_view>
#include <vector>

#include "platform/expr/Node.h"

namespace expr {

constexpr int kMaxDepth = 100;

struct ParseOptions {
  const std::vector<FieldDef>* fields = nullptr;  // nullptr: no names (formula)
  bool formula = false;  // numbers, + - * /, parentheses and the formula functions only
};

// Throws Error with EG_SYNTAX, EG_NOVAR, EG_NOFUNC or EG_ARG and the offset.
// fieldsUsed receives the positions of the fields named, ascending, each once.
NodePtr parseExpression(std::string_view text, const ParseOptions& options, std::vector<int>& fieldsUsed);

}  // namespace expr
