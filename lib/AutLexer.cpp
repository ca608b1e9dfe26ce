#include "AutLexer.hpp"

#include "IO.hpp"

#include <string_view>

namespace AutLexer {

namespace {

using parser = AutParser::parser;

// Ends the current match after n more bytes and gives its range.
IO::range take(Lexing::lexbuf &lb, std::size_t n) {
  lb.advance(n);
  return IO::range_of_lexbuf(lb);
}

// Keywords only as whole words: a longer or differently cased run is an
// identifier.
const Lexing::keyword<parser> keywords[] = {{"var", parser::make_TK_VAR},
                                            {"from", parser::make_TK_FROM},
                                            {"initial", parser::make_TK_INITIAL},
                                            {"final", parser::make_TK_FINAL},
                                            {"skip", parser::make_TK_SKIP}};

parser::symbol_type word(Lexing::lexbuf &lb) {
  return Lexing::word_token<parser, Error>(lb, keywords);
}

} // namespace

parser::symbol_type token(Lexing::lexbuf &lb) {
  Lexing::skip_layout(lb);
  {
    int c = lb.peek();
    if (Lexing::is_ident_char(c))
      return word(lb);
    lb.start_token();
    // A two-byte operator needs its second byte; otherwise the first byte
    // alone is the match.
    auto second = [&lb](int d) { return lb.peek(1) == d; };
    switch (c) {
    case -1:
      return parser::make_TK_EOF(take(lb, 0));
    case '|':
      return parser::make_TK_CHOICE(take(lb, 1));
    case '-':
      if (second('-') && lb.peek(2) == '>')
        return parser::make_TK_ARROW(take(lb, 3));
      return parser::make_TK_SUB(take(lb, 1));
    case ';':
      return parser::make_TK_SEMICOLON(take(lb, 1));
    case ',':
      return parser::make_TK_COMMA(take(lb, 1));
    case ':':
      if (second('='))
        return parser::make_TK_ASSIGN(take(lb, 2));
      break;
    case '+':
      return parser::make_TK_ADD(take(lb, 1));
    case '*':
      return parser::make_TK_MUL(take(lb, 1));
    case '/':
      return parser::make_TK_DIV(take(lb, 1));
    case '=':
      if (second('='))
        return parser::make_TK_EQ(take(lb, 2));
      break;
    case '<':
      if (second('='))
        return parser::make_TK_LEQ(take(lb, 2));
      return parser::make_TK_LST(take(lb, 1));
    case '>':
      if (second('='))
        return parser::make_TK_GEQ(take(lb, 2));
      return parser::make_TK_GST(take(lb, 1));
    case '!':
      if (second('='))
        return parser::make_TK_NEQ(take(lb, 2));
      break;
    case '(':
      return parser::make_TK_LPAREN(take(lb, 1));
    case ')':
      return parser::make_TK_RPAREN(take(lb, 1));
    case '{':
      return parser::make_TK_LBRACE(take(lb, 1));
    case '}':
      return parser::make_TK_RBRACE(take(lb, 1));
    default:
      break;
    }
    // A byte that starts no token (a lone ":", "=" or "!" among them) is the
    // offending token by itself.
    lb.advance(1);
    throw Error();
  }
}

} // namespace AutLexer
