/*
 * Reads expression text by recursive descent, one token ahead, and returns a tree of nodes.
 * parseAll enters at the loosest operator level; each level asks the next tighter one for its
 * operands, down to parsePrimary, which goes back to parseOr for whatever stands in parentheses. A
 * parse method starts with tok_ on its first token and leaves it on the first token it did not
 * take. Syntax errors leave as exceptions through fail, so callers do not test for them.
 */
#include "platform/expr/Parser.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "platform/expr/Lexer.h"
#include "platform/runtime/AsciiCase.h"

namespace expr {
namespace {

// Serves one text once. It keeps a reference to the options and a view of the text, so both must
// outlive it.
class Parser {
 public:
  Parser(std::string_view text, const ParseOptions& o) : text_(text), lex_(text), opt_(o) {
    advance();
  }

  NodePtr parseAll() {
    if (tok_.kind == Tok::End) fail(tok_.pos, "expresión vacía");
    NodePtr n = parseOr();
    // The levels stop at the first token they cannot use. For "1 2" the tree for 1 is done and the
    // 2 is still here; without this test it would be dropped in silence.
    if (tok_.kind != Tok::End) fail(tok_.pos, describe(tok_) + " inesperado");
    return n;
  }

  // Field numbers from 1 in order of appearance, repeats included; parseExpression sorts and thins
  // them.
  std::vector<int> fieldsUsed;

 private:
  [[noreturn]] void fail(std::size_t pos, const std::string& what, int code = EG_SYNTAX) {
    syntaxError(text_, pos, what, code);
  }

  static std::string describe(const Token& t) {
    switch (t.kind) {
      case Tok::End: return "fin del texto";
      case Tok::Number: return "número " + t.text;
      case Tok::String: return "texto";
      case Tok::True: return ".T.";
      case Tok::False: return ".F.";
      case Tok::Ident: return "nombre " + t.text;
      case Tok::Op: return "\"" + t.text + "\"";
      case Tok::LParen: return "\"(\"";
      case Tok::RParen: return "\")\"";
      case Tok::Comma: return "\",\"";
      case Tok::Arrow: return "\"->\"";
    }
    return "símbolo";
  }

  void advance() { tok_ = lex_.next(); }
  bool isOp(const char* op) const { return tok_.kind == Tok::Op && tok_.text == op; }

  // Every builder call passes through here: a builder's error carries the
  // byte offset of its operand, which becomes the compile error's position.
  template <class F>
  NodePtr build(std::size_t pos, F&& f) {
    NodePtr n;
    try {
      n = f();
    } catch (const Error& e) {
      // Only an argument error that knows its operand is raised again with this text and offset;
      // others go on unchanged.
      if (e.GENCODE == EG_ARG && e.position >= 0) fail(static_cast<std::size_t>(e.position), e.DESCRIPTION, EG_ARG);
      throw;
    }
    // A chain such as 1+1+1 is read by a loop and does not raise nesting_, so the tree's own depth
    // needs this second limit.
    if (n && n->depth > kMaxDepth) fail(pos, "expresión anidada en exceso");
    return n;
  }

  // Guards the recursion of the parser itself (parentheses, unary chains).
  struct Nest {
    Parser& p;
    Nest(Parser& parser, std::size_t pos) : p(parser) {
      // Level 100 still passes, 101 fails. Parentheses, signs, .NOT. and calls share the one
      // count.
      if (++p.nesting_ > kMaxDepth) p.fail(pos, "expresión anidada en exceso");
    }
    ~Nest() { --p.nesting_; }
  };

  // The error points at the current token, so callers ask before they advance.
  void formulaCheck(const char* what) {
    if (opt_.formula) fail(tok_.pos, std::string(what) + " no se admite en una fórmula");
  }

  // An empty list matches nothing, which is how a level without formulaOps is closed to formulas.
  static bool oneOf(const std::string& text, std::initializer_list<const char*> ops) {
    for (const char* op : ops)
      if (text == op) return true;
    return false;
  }

  // One left-associative level: operands from `operand`, joined while the
  // current token is one of `ops`; a formula allows only `formulaOps`.
  NodePtr leftAssociative(NodePtr (Parser::*operand)(), std::initializer_list<const char*> ops,
                          std::initializer_list<const char*> formulaOps = {}) {
    NodePtr a = (this->*operand)();
    while (tok_.kind == Tok::Op && oneOf(tok_.text, ops)) {
      if (!oneOf(tok_.text, formulaOps)) formulaCheck(("\"" + tok_.text + "\"").c_str());
      const std::string op = tok_.text;
      const std::size_t pos = tok_.pos;
      advance();
      NodePtr b = (this->*operand)();
      // The tree so far becomes the left operand: 8-3-2 gives 8, then (8-3), then ((8-3)-2).
      a = build(pos, [&] { return makeBinary(op, std::move(a), std::move(b), pos); });
    }
    return a;
  }

  NodePtr parseOr() { return leftAssociative(&Parser::parseAnd, {".OR."}); }
  NodePtr parseAnd() { return leftAssociative(&Parser::parseNot, {".AND."}); }

  // Sits above the comparisons, so .NOT. A = B negates the whole comparison. To the right of a
  // comparison sign a .NOT. needs parentheses, since operands there come from parseSum.
  NodePtr parseNot() {
    if (isOp(".NOT.") || isOp("!")) {
      formulaCheck(".NOT.");
      const std::size_t pos = tok_.pos;
      Nest guard(*this, pos);
      advance();
      NodePtr a = parseNot();
      return build(pos, [&] { return makeUnary('!', std::move(a), pos); });
    }
    return parseRelation();
  }

  NodePtr parseRelation() {
    return leftAssociative(&Parser::parseSum, {"=", "==", "!=", "<>", "#", "<", ">", "<=", ">=", "$"});
  }
  NodePtr parseSum() { return leftAssociative(&Parser::parseProduct, {"+", "-"}, {"+", "-"}); }
  NodePtr parseProduct() { return leftAssociative(&Parser::parsePower, {"*", "/", "%"}, {"*", "/"}); }
  // 2^3^2 groups as (2^3)^2, which is 64 and not 512. Operands come from parseUnary, so -2^2
  // groups as (-2)^2 and 2^-1 needs no parentheses.
  NodePtr parsePower() { return leftAssociative(&Parser::parseUnary, {"^", "**"}); }

  NodePtr parseUnary() {
    if (isOp("-") || isOp("+")) {
      const char op = tok_.text[0];
      const std::size_t pos = tok_.pos;
      Nest guard(*this, pos);
      advance();
      NodePtr a = parseUnary();
      return build(pos, [&] { return makeUnary(op, std::move(a), pos); });
    }
    return parsePrimary();
  }

  NodePtr parsePrimary() {
    const Token t = tok_;
    switch (t.kind) {
      case Tok::Number: {
        advance();
        return makeLiteral(std::strtod(t.text.c_str(), nullptr), t.pos);
      }
      case Tok::String:
        formulaCheck("un texto");
        advance();
        return makeLiteral(Value(t.text), t.pos);
      case Tok::True:
      case Tok::False:
        formulaCheck("un valor lógico");
        advance();
        return makeLiteral(t.kind == Tok::True, t.pos);
      case Tok::LParen: {
        Nest guard(*this, t.pos);
        advance();
        // Parentheses add no node; the inner tree is returned as it is.
        NodePtr n = parseOr();
        if (tok_.kind != Tok::RParen) fail(tok_.pos, "se esperaba \")\" y hay " + describe(tok_));
        advance();
        return n;
      }
      case Tok::Ident: return parseName();
      default: break;
    }
    fail(t.pos, "unexpected " + describe(t));
  }

  NodePtr parseName() {
    Token name = tok_;
    advance();
    // Tested before names are refused below, so a formula can still call functions.
    if (tok_.kind == Tok::LParen) return parseCall(name);
    if (tok_.kind == Tok::Arrow) {  // ALIAS->FIELD: the alias names this table
      advance();
      if (tok_.kind != Tok::Ident) fail(tok_.pos, "falta el nombre del campo tras \"->\"");
      // The alias is compared with nothing; from here on only the field's text and offset count.
      name.text = tok_.text;
      name.pos = tok_.pos;
      advance();
    }
    if (opt_.formula || !opt_.fields) fail(name.pos, "aquí no se admiten nombres: " + name.text, EG_NOVAR);
    const auto& fields = *opt_.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!equalsUpperAscii(fields[i].name, name.text)) continue;
      const int index = static_cast<int>(i) + 1;
      fieldsUsed.push_back(index);
      return makeField(index, fields[i], name.pos);
    }
    fail(name.pos, "no hay ningún campo " + name.text, EG_NOVAR);
  }

  NodePtr parseCall(const Token& name) {
    Nest guard(*this, name.pos);
    advance();  // "("
    std::vector<NodePtr> args;
    if (tok_.kind != Tok::RParen) {
      for (;;) {
        // Tested before each argument is read, so a fourth one is refused at the function's name
        // without being parsed.
        if (args.size() >= 3) fail(name.pos, "demasiados argumentos para " + name.text, EG_ARG);
        args.push_back(parseOr());
        if (tok_.kind == Tok::Comma) {
          advance();
          continue;
        }
        if (tok_.kind != Tok::RParen) fail(tok_.pos, "se esperaba \")\" o \",\" y hay " + describe(tok_));
        break;
      }
    }
    advance();  // ")"
    NodePtr n = build(name.pos, [&] { return makeCall(name.text, std::move(args), name.pos, opt_.formula); });
    if (!n) fail(name.pos, "no hay ninguna función " + name.text, EG_NOFUNC);
    return n;
  }

  std::string_view text_;
  Lexer lex_;
  const ParseOptions& opt_;
  Token tok_;
  int nesting_ = 0;
};

}  // namespace

NodePtr parseExpression(std::string_view text, const ParseOptions& options, std::vector<int>& fieldsUsed) {
  Parser p(text, options);
  NodePtr n = p.parseAll();
  // unique drops only equal neighbours, hence the sort: 2,1,2 becomes 1,2,2 and then 1,2.
  std::sort(p.fieldsUsed.begin(), p.fieldsUsed.end());
  p.fieldsUsed.erase(std::unique(p.fieldsUsed.begin(), p.fieldsUsed.end()), p.fieldsUsed.end());
  // Reached only after a full parse; when parsing throws, the caller's vector keeps what it had.
  fieldsUsed = std::move(p.fieldsUsed);
  return n;
}

}  // namespace expr
