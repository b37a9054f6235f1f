/*
 * Carries out the array and typed-access operations of the dynamic value. Copies of an Array point
 * at one shared vector, which is why the mutators can be const and why a change through one copy
 * shows in the others. A Value holds a variant whose position decides its type letter; the strict
 * accessors test the type before reading and go through wrongType when it differs, while
 * emptiness, equality and debug text branch on the letter.
 */
#include "platform/runtime/Value.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/Error.h"

Array::Array(std::initializer_list<Value> items)
    : items_(std::make_shared<std::vector<Value>>(items)) {}

Array::Array(std::vector<Value> items)
    : items_(std::make_shared<std::vector<Value>>(std::move(items))) {}

Array Array::ofSize(std::size_t n) {
  Array a;
  a.items_->resize(n);
  return a;
}

std::size_t Array::size() const { return items_->size(); }

// The reference points into the shared vector, so a later add, insert, resize or erase through any
// copy can leave it dangling. Position 0 has to be refused before the subtraction, which would
// wrap round to a huge index.
Value& Array::at(std::size_t oneBased) const {
  if (oneBased < 1 || oneBased > items_->size())
    throw Error(EG_BOUND, "ARRAY", "Índice fuera de rango: " + std::to_string(oneBased));
  return (*items_)[oneBased - 1];
}

// Goes through at(), so index 0 reads position 1 and an error reports the 1-based position.
Value& Array::operator[](std::size_t zeroBased) const { return at(zeroBased + 1); }

void Array::add(Value v) const { items_->push_back(std::move(v)); }

void Array::resize(std::size_t n) const { items_->resize(n); }

void Array::insert(std::size_t oneBased, Value v) const {
  // One past the end is accepted and appends: with 3 elements, position 4 is valid and 5 throws.
  if (oneBased < 1 || oneBased > items_->size() + 1)
    throw Error(EG_BOUND, "AINS", "Índice fuera de rango: " + std::to_string(oneBased));
  items_->insert(items_->begin() + static_cast<std::ptrdiff_t>(oneBased - 1), std::move(v));
}

void Array::erase(std::size_t oneBased) const {
  if (oneBased < 1 || oneBased > items_->size())
    throw Error(EG_BOUND, "ADEL", "Índice fuera de rango: " + std::to_string(oneBased));
  items_->erase(items_->begin() + static_cast<std::ptrdiff_t>(oneBased - 1));
}

Array Array::clone() const {
  std::vector<Value> copy;
  copy.reserve(items_->size());
  // Only nested arrays are copied in depth; code blocks and objects are held by shared pointer, so
  // the clone refers to the same ones.
  for (const auto& v : *items_) copy.push_back(v.isArray() ? Value(v.asArray().clone()) : v);
  return Array(std::move(copy));
}

char Value::type() const {
  // The order must match the alternatives of the variant in Value.h: index 2 is double and gives
  // 'N'. An alternative added or moved there needs the same change here.
  static constexpr char letters[] = {'U', 'L', 'N', 'C', 'D', 'A', 'B', 'O'};
  return letters[v_.index()];
}

namespace {
[[noreturn]] void wrongType(char wanted, char got) {
  throw Error(EG_ARG, "VALUE",
              std::string("Tipo de dato incorrecto: se esperaba ") + wanted + " y es " + got);
}
}  // namespace

bool Value::asLogic() const {
  if (!isLogic()) wrongType('L', type());
  return std::get<bool>(v_);
}
double Value::asNumber() const {
  if (!isNumber()) wrongType('N', type());
  return std::get<double>(v_);
}
// The reference is to the text held inside this Value, so it must not outlive it or be kept across
// an assignment to it.
const std::string& Value::asText() const {
  if (!isText()) wrongType('C', type());
  return std::get<std::string>(v_);
}
Date Value::asDate() const {
  if (!isDate()) wrongType('D', type());
  return std::get<Date>(v_);
}
const Array& Value::asArray() const {
  if (!isArray()) wrongType('A', type());
  return std::get<Array>(v_);
}
Value Value::eval(const std::vector<Value>& args) const {
  if (!isBlock()) wrongType('B', type());
  return (*std::get<std::shared_ptr<CodeBlock>>(v_))(args);
}
const std::shared_ptr<Object>& Value::asObject() const {
  if (!isObject()) wrongType('O', type());
  return std::get<std::shared_ptr<Object>>(v_);
}

bool Value::isEmpty() const {
  switch (type()) {
    case 'U': return true;
    case 'L': return !std::get<bool>(v_);
    case 'N': return std::get<double>(v_) == 0.0;
    // The first character that is not blank, tab, CR or LF decides; a text of length zero skips
    // the loop and counts as empty.
    case 'C': {
      for (char c : std::get<std::string>(v_))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
      return true;
    }
    case 'D': return std::get<Date>(v_).isEmpty();
    case 'A': return std::get<Array>(v_).empty();
    // Code blocks and objects are never empty, not even an object value holding a null pointer.
    default: return false;
  }
}

bool Value::operator==(const Value& other) const {
  // Equal indexes make each std::get below valid, and mean that the number 1 and the text "1"
  // differ without conversion.
  if (v_.index() != other.v_.index()) return false;
  switch (type()) {
    case 'U': return true;
    case 'L': return std::get<bool>(v_) == std::get<bool>(other.v_);
    case 'N': return std::get<double>(v_) == std::get<double>(other.v_);
    case 'C': return std::get<std::string>(v_) == std::get<std::string>(other.v_);
    case 'D': return std::get<Date>(v_) == std::get<Date>(other.v_);
    case 'A': return std::get<Array>(v_).sameAs(std::get<Array>(other.v_));
    case 'B': return std::get<std::shared_ptr<CodeBlock>>(v_) == std::get<std::shared_ptr<CodeBlock>>(other.v_);
    default: return std::get<std::shared_ptr<Object>>(v_) == std::get<std::shared_ptr<Object>>(other.v_);
  }
}

std::string valueToDebugText(const Value& v) {
  switch (v.type()) {
    case 'U': return "NIL";
    case 'L': return v.asLogic() ? ".T." : ".F.";
    // Ten significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3, but 12345678901 becomes
    // 1.23456789e+10.
    case 'N': {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.10g", v.asNumber());
      return buf;
    }
    case 'C': return v.asText();
    case 'D': return DToC(v.asDate());
    // Recurses into nested arrays, giving for example {1, {2, 3}}; texts inside are not quoted.
    case 'A': {
      std::string s = "{";
      const auto& items = v.asArray().items();
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) s += ", ";
        s += valueToDebugText(items[i]);
      }
      return s + "}";
    }
    case 'B': return "{|| ... }";
    default: return "Object";
  }
}
