#pragma once
// A small JSON value for the table tool's files (structures, orders, data):
// parse from UTF-8 text, write back compactly. Objects keep their members in
// the order read. Numbers keep the text they were read or made from, so a
// field's decimals survive a round trip. Values are plain copies.
// parse() throws Error (EG_CORRUPTION) naming the line and column of a fault;
// nesting deeper than 64 levels is refused.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dbftool {

class Json {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Json() = default;
  static Json boolean(bool b);
  static Json number(double d);                 // shortest exact text
  static Json numberText(std::string text);     // REQUIRES: a valid JSON number
  static Json string(std::string utf8);
  static Json array();
  static Json object();

  static Json parse(std::string_view text);
  // Parses a top-level array one element at a time, handing each to visit,
  // so memory holds one element, not the whole document.
  static void forEachItem(std::string_view text, const std::function<void(const Json&)>& visit);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool asBool() const { return bool_; }
  double asNumber() const;
  const std::string& text() const { return text_; }  // a string's value or a number's text
  const std::vector<Json>& items() const { return items_; }
  const std::vector<std::pair<std::string, Json>>& members() const { return members_; }
  const Json* find(std::string_view name) const;    // exact name; nullptr when absent

  Json& push(Json v);
  Json& set(std::string name, Json v);

  std::string dump() const;
  void dumpTo(std::string& out) const;

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  std::string text_;
  std::vector<Json> items_;
  std::vector<std::pair<std::string, Json>> members_;
};

// Appends s as a quoted JSON string (control characters escaped).
void appendJsonString(std::string& out, std::string_view s);

}  // namespace dbftool
