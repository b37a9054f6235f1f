#pragma once
// The dynamic value of the runtime: NIL, logic, number, text, date, array,
// code block or object, with the type letters U L N C D A B O that callers test.
// Arrays are shared by reference (copying a Value or an Array shares the
// elements); Array::clone() makes the explicit copy, as ACLONE does.
// Text is UTF-8.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/Date.h"

class Value;

class Array {
 public:
  Array() : items_(std::make_shared<std::vector<Value>>()) {}
  Array(std::initializer_list<Value> items);
  explicit Array(std::vector<Value> items);
  static Array ofSize(std::size_t n);  // n NIL elements

  std::size_t size() const;  // ALEN
  bool empty() const { return size() == 0; }
  // 1-based access, as callers index arrays; throws Error (EG_BOUND) when out of range.
  Value& at(std::size_t oneBased) const;
  Value& operator[](std::size_t zeroBased) const;
  void add(Value v) const;                        // AADD
  void resize(std::size_t n) const;               // ASIZE
  void insert(std::size_t oneBased, Value v) const;  // AINS with growth
  void erase(std::size_t oneBased) const;         // ADEL with shrink
  Array clone() const;                            // deep copy of nested arrays too
  std::vector<Value>& items() const { return *items_; }
  bool sameAs(const Array& other) const { return items_ == other.items_; }

 private:
  std::shared_ptr<std::vector<Value>> items_;
};

// Code blocks take their arguments as a list and give a value.
using CodeBlock = std::function<Value(const std::vector<Value>&)>;

// Base of objects carried in a Value; the holder shares ownership.
class Object {
 public:
  virtual ~Object() = default;
};

class Value {
 public:
  Value() = default;  // NIL
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(double n) : v_(n) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(long n) : v_(static_cast<double>(n)) {}
  Value(long long n) : v_(static_cast<double>(n)) {}
  Value(unsigned n) : v_(static_cast<double>(n)) {}
  Value(unsigned long n) : v_(static_cast<double>(n)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Date d) : v_(d) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(CodeBlock b) : v_(std::make_shared<CodeBlock>(std::move(b))) {}
  Value(std::shared_ptr<Object> o) : v_(std::move(o)) {}

  // Type letter: U L N C D A B O.
  char type() const;
  bool isNil() const { return v_.index() == 0; }
  bool isLogic() const { return std::holds_alternative<bool>(v_); }
  bool isNumber() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isDate() const { return std::holds_alternative<Date>(v_); }
  bool isArray() const { return std::holds_alternative<Array>(v_); }
  bool isBlock() const { return std::holds_alternative<std::shared_ptr<CodeBlock>>(v_); }
  bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(v_); }

  // Typed access; a wrong type throws Error (EG_ARG).
  bool asLogic() const;
  double asNumber() const;
  const std::string& asText() const;
  Date asDate() const;
  const Array& asArray() const;
  Value eval(const std::vector<Value>& args = {}) const;  // code block
  const std::shared_ptr<Object>& asObject() const;

  // Lenient access for dynamic places: the type's empty value when the type differs.
  bool toLogic() const { return isLogic() && std::get<bool>(v_); }
  double toNumber() const { return isNumber() ? std::get<double>(v_) : 0.0; }
  std::string toText() const { return isText() ? std::get<std::string>(v_) : std::string(); }
  Date toDate() const { return isDate() ? std::get<Date>(v_) : Date{}; }

  // EMPTY(): NIL, .F., 0, blank text, empty date, empty array.
  bool isEmpty() const;

  // Same type and same contents (texts exactly, arrays by identity: two arrays are one only if shared).
  bool operator==(const Value& other) const;

 private:
  std::variant<std::monostate, bool, double, std::string, Date, Array, std::shared_ptr<CodeBlock>,
               std::shared_ptr<Object>>
      v_;
};

// Debug text of a value: numbers plainly, texts as they are, dates by DToC,
// logic as .T./.F., NIL, arrays as {...}.
std::string valueToDebugText(const Value& v);
