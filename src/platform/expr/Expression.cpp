/*
 * Turns the text of an expression into a tree of nodes and evaluates that tree on records.
 * compile() copies the source's field list, has the parser build the tree and collect the field
 * positions it reads, then runs the tree once on a blank record to learn the result's type and
 * length. The evaluating methods first pass checkRecord(), which compares the record's field count
 * with the highest position used, and then hand the record to the root node. evaluateFormula()
 * uses the same parser in formula mode, without fields, and turns an Error into nullopt.
 */
#include "platform/expr/Expression.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/expr/Node.h"
#include "platform/expr/Parser.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

namespace {

// The record an order is created on: text fields of blanks of their width,
// numbers 0, empty dates, false, empty memos.
class BlankRecord : public RecordSource {
 public:
  // Keeps a reference, not a copy, so the field list must outlive the record.
  explicit BlankRecord(const std::vector<FieldDef>& fields) : fields_(fields) {}
  int fieldCount() const override { return static_cast<int>(fields_.size()); }
  int fieldIndex(std::string_view) const override { return 0; }
  // Positions count from 1; at() throws std::out_of_range for one outside the list.
  const FieldDef& fieldDef(int pos) const override { return fields_.at(static_cast<std::size_t>(pos - 1)); }
  Value fieldValue(int pos) const override {
    const FieldDef& f = fieldDef(pos);
    switch (f.type) {
      case 'C': return Space(f.length > 0 ? f.length : 0);
      case 'M': return std::string();
      case 'N':
      case 'F': return 0.0;
      case 'D': return Date{};
      case 'L': return false;
      default: return Value();
    }
  }
  bool deleted() const override { return false; }
  long recordNumber() const override { return 0; }

 private:
  const std::vector<FieldDef>& fields_;
};

}  // namespace

Expression Expression::compile(std::string_view text, const RecordSource& source) {
  std::vector<FieldDef> fields;
  const int count = source.fieldCount();
  fields.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
  for (int i = 1; i <= count; ++i) fields.push_back(source.fieldDef(i));

  expr::ParseOptions options;
  options.fields = &fields;
  Expression e;
  e.text_ = std::string(text);
  e.root_ = expr::parseExpression(e.text_, options, e.fields_);
  // The positions are ascending, so the last is the highest: for {2, 5, 9} a record needs at least
  // 9 fields.
  e.maxField_ = e.fields_.empty() ? 0 : e.fields_.back();

  BlankRecord blank(fields);
  // A failure on blanks does not refuse the expression: it may divide by a field that is 0 only
  // here. The error is kept and the type falls back to the one the tree fixed.
  try {
    const Value v = e.root_->eval(blank);
    e.resultType_ = v.type();
    // PADL(X, 8) gives 8 here, whatever X holds.
    if (v.isText()) e.resultLength_ = static_cast<int>(Len(v.asText()));
  } catch (const Error& err) {
    e.resultType_ = e.root_->type;
    e.blankError_ = err;
  }
  return e;
}

void Expression::checkRecord(const RecordSource& record) const {
  // Only the number of fields is compared, not their names or types; a record with more fields
  // than needed passes.
  if (record.fieldCount() < maxField_)
    throw Error(EG_ARG, "EXPRESSION",
                "El registro tiene " + std::to_string(record.fieldCount()) + " campos y \"" + text_ +
                    "\" necesita " + std::to_string(maxField_));
}

Value Expression::evaluate(const RecordSource& record) const {
  checkRecord(record);
  return root_->eval(record);
}

bool Expression::evaluateLogic(const RecordSource& record) const {
  checkRecord(record);
  // A type known to be logic is read straight as a bool; any other root is evaluated first and its
  // actual type judged.
  if (root_->type == 'L') return root_->logic(record);
  const Value v = root_->eval(record);
  if (!v.isLogic())
    throw Error(EG_ARG, "EXPRESSION",
                "Error de argumento: \"" + text_ + "\" da " + expr::typeName(v.type()) + ", no un valor lógico");
  return v.asLogic();
}

void Expression::evaluateKey(const RecordSource& record, std::string& out) const {
  checkRecord(record);
  // Needed because appendText() adds to what is there, and clear() lets the buffer be reused.
  out.clear();
  if (root_->type == 'C') {
    root_->appendText(record, out);
  } else {
    const Value v = root_->eval(record);
    if (!v.isText())
      throw Error(EG_ARG, "EXPRESSION",
                  "Error de argumento: \"" + text_ + "\" da " + expr::typeName(v.type()) + ", no un texto");
    out = v.asText();
  }
  // Bytes below 0x80 need no conversion, so a plain ASCII key skips it. The first higher byte
  // converts the whole text, and the loop must stop there: the assignment replaces the string it
  // is walking.
  for (unsigned char c : out)
    if (c >= 0x80) {
      out = encodeText(out, record.codePage());
      break;
    }
}

std::optional<double> evaluateFormula(std::string_view text) {
  try {
    expr::ParseOptions options;
    options.formula = true;
    std::vector<int> none;
    const expr::NodePtr root = expr::parseExpression(text, options, none);
    // Static and empty, so the reference held by the blank record stays valid.
    static const std::vector<FieldDef> noFields;
    BlankRecord nothing(noFields);
    const Value v = root->eval(nothing);
    // An infinite or NaN result is refused like one that is no number.
    if (!v.isNumber() || !std::isfinite(v.asNumber())) return std::nullopt;
    return v.asNumber();
  } catch (const Error&) {
    return std::nullopt;
  }
}
