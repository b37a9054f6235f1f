#pragma once
// Tokens of the expression language (internal to platform/expr). Positions
// are byte offsets into the text, which the lexer does not own: it must
// outlive the lexer. A malformed token throws Error (EG_SYNTAX) at its offset.

#include <cstddef>
#include <string>
#include <string_view>

namespace expr {

enum class Tok {
  End,
  Number,   // text: the literal
  String,   // text: the contents, quotes removed
  True,
  False,
  Ident,    // text: upper case
  Op,       // text: + - * / % ^ ** = == != <> # < > <= >= $ ! .AND. .OR. .NOT.
  LParen,
  RParen,
  Comma,
  Arrow,    // ->
};

struct Token {
  Tok kind = Tok::End;
  std::string text;
  std::size_t pos = 0;
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}
  Token next();

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

// Throws the compile error at a byte offset; the message and Error::position
// give the character offset.
[[noreturn]] void syntaxError(std::string_view text, std::size_t bytePos, const std::string& what,
                              int genCode = 3 /* EG_SYNTAX */);

}  // namespace expr
