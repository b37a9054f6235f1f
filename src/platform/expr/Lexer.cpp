#include "platform/expr/Lexer.h"

#include "platform/expr/Node.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"

namespace expr {

void syntaxError(std::string_view text, std::size_t bytePos, const std::string& what, int genCode) {
  if (bytePos > text.size()) bytePos = text.size();
  const std::size_t offset = utf8Length(text.substr(0, bytePos));
  const char* kind = genCode == EG_SYNTAX ? "Syntax error" : genCode == EG_NOVAR ? "Unknown name"
                     : genCode == EG_NOFUNC ? "Unknown function" : "Argument error";
  Error e(genCode, "EXPRESSION",
          std::string(kind) + " at offset " + std::to_string(offset) + ": " + what + " in \"" +
              std::string(text) + "\"");
  e.OPERATION = "offset " + std::to_string(offset);
  throw e;
}

namespace {

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

Token Lexer::next() {
  while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
  Token t;
  t.pos = i_;
  if (i_ >= s_.size()) return t;
  const char c = s_[i_];

  if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) {
    std::size_t j = i_;
    while (j < s_.size() && isDigit(s_[j])) ++j;
    if (j + 1 < s_.size() && s_[j] == '.' && isDigit(s_[j + 1])) {
      ++j;
      while (j < s_.size() && isDigit(s_[j])) ++j;
    }
    if (j < s_.size() && isAlpha(s_[j])) syntaxError(s_, j, "bad number");
    t.kind = Tok::Number;
    t.text = std::string(s_.substr(i_, j - i_));
    i_ = j;
    return t;
  }

  if (c == '.') {
    std::size_t j = i_ + 1;
    std::string word;
    while (j < s_.size() && isAlpha(s_[j]) && word.size() < 4) word += up(s_[j++]);
    if (j < s_.size() && s_[j] == '.') {
      ++j;
      if (word == "T" || word == "Y") t.kind = Tok::True;
      else if (word == "F" || word == "N") t.kind = Tok::False;
      else if (word == "AND" || word == "OR" || word == "NOT") {
        t.kind = Tok::Op;
        t.text = "." + word + ".";
      }
      if (t.kind != Tok::End) {
        i_ = j;
        return t;
      }
    }
    syntaxError(s_, i_, "unexpected \".\"");
  }

  if (isAlpha(c)) {
    std::size_t j = i_;
    while (j < s_.size() && (isAlpha(s_[j]) || isDigit(s_[j]))) t.text += up(s_[j++]);
    t.kind = Tok::Ident;
    i_ = j;
    return t;
  }

  if (c == '"' || c == '\'' || c == '[') {
    const char close = c == '[' ? ']' : c;
    const std::size_t end = s_.find(close, i_ + 1);
    if (end == std::string_view::npos) syntaxError(s_, i_, "unterminated text");
    // Refused here rather than carried through the compiler: no text the
    // language makes may be that long anyway.
    const std::string_view contents = s_.substr(i_ + 1, end - i_ - 1);
    if (contents.size() > static_cast<std::size_t>(kMaxTextChars) &&
        utf8Length(contents) > static_cast<std::size_t>(kMaxTextChars))
      syntaxError(s_, i_, "text literal longer than " + std::to_string(kMaxTextChars) + " characters");
    t.kind = Tok::String;
    t.text = std::string(s_.substr(i_ + 1, end - i_ - 1));
    i_ = end + 1;
    return t;
  }

  auto two = [&](const char* op) { return s_.substr(i_, 2) == op; };
  if (c == '-' && two("->")) {
    t.kind = Tok::Arrow;
    i_ += 2;
    return t;
  }
  for (const char* op : {"**", "==", "!=", "<>", "<=", ">="})
    if (two(op)) {
      t.kind = Tok::Op;
      t.text.assign(op, 2);
      i_ += 2;
      return t;
    }
  switch (c) {
    case '(': t.kind = Tok::LParen; break;
    case ')': t.kind = Tok::RParen; break;
    case ',': t.kind = Tok::Comma; break;
    case '+': case '-': case '*': case '/': case '%': case '^':
    case '=': case '#': case '<': case '>': case '$': case '!':
      t.kind = Tok::Op;
      t.text = std::string(1, c);
      break;
    case '&': syntaxError(s_, i_, "the macro operator is not supported");
    default: {
      std::size_t p = i_;
      const char32_t cp = nextCodePoint(s_, p);
      std::string shown;
      appendUtf8(shown, cp);
      syntaxError(s_, i_, "unexpected character \"" + shown + "\"");
    }
  }
  ++i_;
  return t;
}

}  // namespace expr
