/*
 * Converts UTF-8 text to Json values and back. Parsing runs through one Parser that walks a view
 * of the text with a single position moving forward: value() chooses a branch from the next
 * character and calls itself for what is nested, and any fault leaves through fail() as an
 * exception, so no partial value is returned. A parsed number stays text from num() to dumpTo(),
 * and becomes a double when asNumber() is called. The text must stay alive during the call, but
 * not after it, since the values own their strings.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"

namespace dbftool {

Json Json::boolean(bool b) {
  Json j;
  j.kind_ = Kind::Bool;
  j.bool_ = b;
  return j;
}

// NaN and the infinities have no JSON form and become null. Otherwise the precision grows until
// the text reads back as the same double: 0.1 passes at 15 digits as "0.1", while 0.1 + 0.2 needs
// 17 and gives 0.30000000000000004.
Json Json::number(double d) {
  if (!std::isfinite(d)) return Json{};
  char buf[32];
  for (int prec = 15; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return numberText(buf);
}

Json Json::numberText(std::string text) {
  Json j;
  j.kind_ = Kind::Number;
  j.text_ = std::move(text);
  return j;
}

Json Json::string(std::string utf8) {
  Json j;
  j.kind_ = Kind::String;
  j.text_ = std::move(utf8);
  return j;
}

Json Json::array() {
  Json j;
  j.kind_ = Kind::Array;
  return j;
}

Json Json::object() {
  Json j;
  j.kind_ = Kind::Object;
  return j;
}

// A value with no text (null, boolean, array, object) gives 0, and a string gives whatever number
// it starts with, so check kind() first where that matters.
double Json::asNumber() const { return std::strtod(text_.c_str(), nullptr); }

// Linear search. The pointer leads into members_, so a later set() that adds a member can leave it
// dangling.
const Json* Json::find(std::string_view name) const {
  for (const auto& [k, v] : members_)
    if (k == name) return &v;
  return nullptr;
}

Json& Json::push(Json v) {
  items_.push_back(std::move(v));
  return items_.back();
}

// A name already present keeps its place and takes the new value. Parsing relies on this for
// repeated names: {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}. The reference returned lasts until
// the next member is added.
Json& Json::set(std::string name, Json v) {
  for (auto& [k, old] : members_)
    if (k == name) return old = std::move(v);
  members_.emplace_back(std::move(name), std::move(v));
  return members_.back().second;
}

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void Json::dumpTo(std::string& out) const {
  switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += bool_ ? "true" : "false"; break;
    case Kind::Number: out += text_; break;
    case Kind::String: appendJsonString(out, text_); break;
    case Kind::Array:
      out += '[';
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ',';
        items_[i].dumpTo(out);
      }
      out += ']';
      break;
    case Kind::Object:
      out += '{';
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i) out += ',';
        appendJsonString(out, members_[i].first);
        out += ':';
        members_[i].second.dumpTo(out);
      }
      out += '}';
      break;
  }
}

std::string Json::dump() const {
  std::string out;
  dumpTo(out);
  return out;
}

namespace {

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  // Each element is a temporary that ends when visit returns, so a visitor must copy what it
  // keeps. A fault further on in the text is thrown after the earlier elements have been visited.
  void items(const std::function<void(const Json&)>& visit) {
    expect('[');
    if (!take(']')) {
      do visit(value(1));
      while (take(','));
      expect(']');
    }
    space();
    if (p_ != s_.size()) fail("text after the end of the value");
  }

  Json document() {
    Json v = value(0);
    space();
    if (p_ != s_.size()) fail("text after the end of the value");
    return v;
  }

 private:
  // The position is worked out from the start of the text only when something fails, so normal
  // parsing does not track lines. Columns count bytes: a two-byte UTF-8 letter moves the column by
  // 2.
  [[noreturn]] void fail(const std::string& why) const {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < p_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    throw Error(EG_CORRUPTION, "JSON",
                "JSON: " + why + " at line " + std::to_string(line) + ", column " + std::to_string(col));
  }

  void space() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r')) ++p_;
  }

  bool take(char c) {
    space();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }

  void expect(char c) {
    if (!take(c)) fail(std::string("'") + c + "' expected");
  }

  // Compares a prefix without looking at what follows: in "truex" the word matches and the caller
  // then fails on the x.
  bool word(std::string_view w) {
    if (s_.substr(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  Json value(int depth) {
    // Bounds the recursion, so that hostile or broken nesting ends in an Error and not in an
    // exhausted stack. The outermost value has depth 0.
    if (depth > 64) fail("nesting too deep");
    space();
    if (p_ >= s_.size()) fail("value expected");
    const char c = s_[p_];
    if (c == '{') {
      ++p_;
      Json o = Json::object();
      if (take('}')) return o;
      do {
        space();
        // str() skips its first character without looking at it, so the quote must be verified
        // here. This also refuses a trailing comma, as in {"a":1,}.
        if (p_ >= s_.size() || s_[p_] != '"') fail("member name expected");
        std::string name = str();
        expect(':');
        o.set(std::move(name), value(depth + 1));
      } while (take(','));
      expect('}');
      return o;
    }
    if (c == '[') {
      ++p_;
      Json a = Json::array();
      if (take(']')) return a;
      do a.push(value(depth + 1));
      while (take(','));
      expect(']');
      return a;
    }
    if (c == '"') return Json::string(str());
    if (word("true")) return Json::boolean(true);
    if (word("false")) return Json::boolean(false);
    if (word("null")) return Json{};
    if (c == '-' || (c >= '0' && c <= '9')) return num();
    fail("value expected");
  }

  // Walks the number only to find where it ends, then keeps the slice as written, so 1.50 does not
  // turn into 1.5. A sign, a point or an exponent must be followed by digits: "-", "1." and "2e"
  // fail.
  Json num() {
    const std::size_t start = p_;
    auto digits = [&] {
      const std::size_t d = p_;
      while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
      if (p_ == d) fail("digit expected");
    };
    if (s_[p_] == '-') ++p_;
    digits();
    if (p_ < s_.size() && s_[p_] == '.') {
      ++p_;
      digits();
    }
    if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
      ++p_;
      if (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
      digits();
    }
    return Json::numberText(std::string(s_.substr(start, p_ - start)));
  }

  unsigned hex4() {
    // This single test covers all four reads in the loop below.
    if (p_ + 4 > s_.size()) fail("short \\u escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[p_++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<unsigned>(h - 'A' + 10);
      else fail("bad \\u escape");
    }
    return v;
  }

  std::string str() {
    ++p_;  // the opening quote
    std::string out;
    for (;;) {
      if (p_ >= s_.size()) fail("unterminated string");
      const char c = s_[p_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (p_ >= s_.size()) fail("unterminated string");
      const char e = s_[p_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          char32_t cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (!word("\\u")) fail("lone surrogate");
            const unsigned lo = hex4();
            if (lo < 0xDC00 || lo >= 0xE000) fail("lone surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            fail("lone surrogate");
          }
          appendUtf8(out, cp);
          break;
        }
        default: fail("bad escape");
      }
    }
  }

  // p_ stays at or below s_.size(), because each advance is preceded by a bounds check. word()
  // depends on it: substr() throws when its start is past the end.
  std::string_view s_;
  std::size_t p_ = 0;
};

}  // namespace

Json Json::parse(std::string_view text) { return Parser(text).document(); }

void Json::forEachItem(std::string_view text, const std::function<void(const Json&)>& visit) {
  Parser(text).items(visit);
}

}  // namespace dbftool
