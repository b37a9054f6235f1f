/*
 * Cuts the expression text into tokens, one per call of next(), which skips blanks, notes the
 * start offset, picks a branch by the first character and leaves i_ just past the token. At the
 * end of the text it returns an End token, and does so again on further calls. Malformed input
 * leaves through syntaxError, which throws, so the code after such a call relies on it not
 * returning.
 */
#include "platform/expr/Lexer.h"

#include "platform/expr/Node.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/AsciiCase.h"

namespace expr {

void syntaxError(std::string_view text, std::size_t bytePos, const std::string& what, int genCode) {
  if (bytePos > text.size()) bytePos = text.size();
  // In "ñ?" the "?" is at byte 2 but at character position 1, since "ñ" takes two bytes.
  const std::size_t offset = utf8Length(text.substr(0, bytePos));
  const char* kind = genCode == EG_SYNTAX ? "Error de sintaxis" : genCode == EG_NOVAR ? "Nombre desconocido"
                     : genCode == EG_NOFUNC ? "Función desconocida" : "Error de argumento";
  // A hostile text may be megabytes long: the message quotes its start only.
  constexpr std::size_t kShown = 200;
  // Advances by whole characters so the quoted text is not cut inside one: after 199 plain bytes a
  // two-byte "ñ" would reach 201, so the cut stays at 199.
  std::size_t cut = 0;
  while (cut < text.size()) {
    const auto lead = static_cast<unsigned char>(text[cut]);
    const std::size_t len = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (cut + len > kShown) break;
    cut += len;
  }
  std::string shown(text.substr(0, cut));
  if (cut < text.size()) shown += "...";
  Error e(genCode, "EXPRESSION",
          std::string(kind) + " en la posición " + std::to_string(offset) + ": " + what + " en \"" + shown + "\"");
  e.position = static_cast<int>(offset);
  throw e;
}

namespace {

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
    // A dot belongs to the number only when a digit follows, so "1.AND." gives the number 1 and
    // leaves ".AND." for the next call.
    if (j + 1 < s_.size() && s_[j] == '.' && isDigit(s_[j + 1])) {
      ++j;
      while (j < s_.size() && isDigit(s_[j])) ++j;
    }
    // Without this check "12AB" would split into a number and a name.
    if (j < s_.size() && isAlpha(s_[j])) syntaxError(s_, j, "número mal escrito");
    t.kind = Tok::Number;
    t.text = std::string(s_.substr(i_, j - i_));
    i_ = j;
    return t;
  }

  if (c == '.') {
    std::size_t j = i_ + 1;
    // Holds at most four letters, however long the word is: ".FALSE." stops after FALS, finds no
    // dot there and ends in the error below.
    std::string word;
    while (j < s_.size() && isAlpha(s_[j]) && word.size() < 4) word += upperAscii(s_[j++]);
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
    syntaxError(s_, i_, "\".\" inesperado");
  }

  if (isAlpha(c)) {
    std::size_t j = i_;
    while (j < s_.size() && (isAlpha(s_[j]) || isDigit(s_[j]))) t.text += upperAscii(s_[j++]);
    t.kind = Tok::Ident;
    i_ = j;
    return t;
  }

  if (c == '"' || c == '\'' || c == '[') {
    const char close = c == '[' ? ']' : c;
    // The first closing mark ends the text, as there is no escape; a quote can still appear inside
    // another delimiter, as in [it's].
    const std::size_t end = s_.find(close, i_ + 1);
    if (end == std::string_view::npos) syntaxError(s_, i_, "texto sin cerrar");
    // Refused here rather than carried through the compiler: no text the
    // language makes may be that long anyway.
    const std::string_view contents = s_.substr(i_ + 1, end - i_ - 1);
    if (contents.size() > static_cast<std::size_t>(kMaxTextChars) &&
        utf8Length(contents) > static_cast<std::size_t>(kMaxTextChars))
      syntaxError(s_, i_, "texto de más de " + std::to_string(kMaxTextChars) + " caracteres");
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
  // Tried before the single characters; otherwise "<=" would come out as "<" and "=".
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
    case '&': syntaxError(s_, i_, "el operador de macro no se admite");
    default: {
      // Decodes with a copy of the offset, so i_ still marks the place of the error, and shows the
      // whole character instead of its first byte.
      std::size_t p = i_;
      const char32_t cp = nextCodePoint(s_, p);
      std::string shown;
      appendUtf8(shown, cp);
      syntaxError(s_, i_, "carácter inesperado \"" + shown + "\"");
    }
  }
  ++i_;
  return t;
}

}  // namespace expr
