#pragma once
// A compiled expression of the language of index keys, for-conditions,
// filters and typed formulas. Compiled once against a table's field list
// (names resolved to field positions), evaluated many times on records of
// that table. Immutable after compiling; copies share the compiled tree and
// may be evaluated from several threads at once. No function of the language
// has a side effect: an expression can only compute a value.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expr/RecordSource.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

namespace expr {
struct Node;
}

class Expression {
 public:
  // Throws Error: EG_SYNTAX (bad text, too deep), EG_NOVAR (unknown field),
  // EG_NOFUNC (unknown function), EG_ARG (wrong argument count or a type that
  // can never fit). The offset of the fault, in characters from 0, is the
  // error's position (and is named in its description).
  static Expression compile(std::string_view text, const RecordSource& fields);

  const std::string& text() const { return text_; }
  // Type letter of the result (C N D L), found by evaluating on a blank record
  // as an order is created; when that fails, the type the field types fix
  // ('U' when they do not).
  char resultType() const { return resultType_; }
  // Characters of a text result on the blank record (the key length); 0 otherwise.
  int resultLength() const { return resultLength_; }
  // Why the blank-record evaluation failed, when it did.
  const std::optional<Error>& blankError() const { return blankError_; }
  // Positions of the fields the expression reads, ascending, each once: a key
  // needs updating only when one of them changed.
  const std::vector<int>& fieldsUsed() const { return fields_; }

  // Throws Error (EG_ARG on a type clash, EG_ZERODIV...) when the record makes
  // the expression fail.
  Value evaluate(const RecordSource& record) const;
  // For conditions and filters: the result must be logic, else Error (EG_ARG).
  bool evaluateLogic(const RecordSource& record) const;
  // For text keys: the result as bytes of the record's code page (Windows-1252
  // but for OEM tables), written over out (its
  // capacity is reused, so a caller looping over records allocates nothing).
  // Error (EG_ARG) when the result is not text.
  void evaluateKey(const RecordSource& record, std::string& out) const;

 private:
  Expression() = default;
  void checkRecord(const RecordSource& record) const;

  std::string text_;
  std::shared_ptr<const expr::Node> root_;
  std::vector<int> fields_;
  int maxField_ = 0;
  char resultType_ = 'U';
  int resultLength_ = 0;
  std::optional<Error> blankError_;
};

// A typed formula of the calculator: numbers, + - * /, parentheses, unary
// minus and ROUND, INT, ABS, MIN, MAX; no names, texts or comparisons.
// nullopt when the text is not such a formula or its value is not a finite
// number (division by zero included). Never throws.
std::optional<double> evaluateFormula(std::string_view text);
