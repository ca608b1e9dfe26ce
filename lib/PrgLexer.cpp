#include "PrgLexer.hpp"

#include "IO.hpp"

#include <string>

namespace PrgLexer {

using parser = PrgParser::parser;
using symbol = parser::symbol_type;

namespace {

// One match of n bytes (already peeked) as the current token.
IO::range match(Lexing::lexbuf &lb, std::size_t n) {
  lb.start_token();
  lb.advance(n);
  return IO::range_of_lexbuf(lb);
}

[[noreturn]] void fail(Lexing::lexbuf &lb, std::size_t n) {
  match(lb, n);
  throw Error();
}

// Passes over the rest of a block comment, up to and including the first
// "*/", counting its lines. Runs of ordinary bytes are passed over in pieces
// of bounded length, so that a long comment is not kept in the buffer.
void skip_comment(Lexing::lexbuf &lb) {
  for (;;) {
    int c = lb.peek();
    if (c == -1)
      fail(lb, 0);
    if (c == '*' && lb.peek(1) == '/') {
      lb.skip(2);
      return;
    }
    if (c == '\n') {
      lb.skip(1);
      lb.new_line();
      continue;
    }
    std::size_t n = 1;
    while (n < 4096 && (c = lb.peek(n)) != -1 && c != '*' && c != '\n')
      ++n;
    lb.skip(n);
  }
}

const Lexing::keyword<parser> keywords[] = {
    {"int", parser::make_TK_VAR},     {"assert", parser::make_TK_ASSERT},
    {"if", parser::make_TK_IF},       {"else", parser::make_TK_ELSE},
    {"while", parser::make_TK_WHILE}, {"for", parser::make_TK_FOR},
    {"skip", parser::make_TK_SKIP}};

symbol word(Lexing::lexbuf &lb) { return Lexing::word_token<parser, Error>(lb, keywords); }

} // namespace

symbol token(Lexing::lexbuf &lb) {
  // Blanks, line feeds and comments are passed over in this loop, never by
  // calling again, so the call depth does not depend on the input.
  for (;;) {
    if (Lexing::skip_blank_or_newline(lb))
      continue;
    int c = lb.peek();
    if (c == '#' || (c == '/' && lb.peek(1) == '/')) {
      Lexing::skip_line_comment(lb);
      continue;
    }
    if (c == '/' && lb.peek(1) == '*') {
      lb.skip(2);
      skip_comment(lb);
      continue;
    }
    if (c == -1)
      return parser::make_TK_EOF(match(lb, 0));
    if (Lexing::is_ident_char(c))
      return word(lb);

    // The byte after an operator is looked at only where it could make a
    // longer token, so a token at the end of what has arrived on a pipe is
    // returned without waiting for more.
    auto second = [&lb](int d) { return lb.peek(1) == d; };
    switch (c) {
    case ';':
      return parser::make_TK_SEMICOLON(match(lb, 1));
    case ',':
      return parser::make_TK_COMMA(match(lb, 1));
    case '(':
      return parser::make_TK_LPAREN(match(lb, 1));
    case ')':
      return parser::make_TK_RPAREN(match(lb, 1));
    case '{':
      return parser::make_TK_LBRACE(match(lb, 1));
    case '}':
      return parser::make_TK_RBRACE(match(lb, 1));
    case '*':
      return parser::make_TK_MUL(match(lb, 1));
    case '/':
      return parser::make_TK_DIV(match(lb, 1));
    case '=':
      return second('=') ? parser::make_TK_EQ(match(lb, 2)) : parser::make_TK_ASSIGN(match(lb, 1));
    case '<':
      return second('=') ? parser::make_TK_LEQ(match(lb, 2)) : parser::make_TK_LST(match(lb, 1));
    case '>':
      return second('=') ? parser::make_TK_GEQ(match(lb, 2)) : parser::make_TK_GST(match(lb, 1));
    case '+':
      return second('+') ? parser::make_TK_INC(match(lb, 2)) : parser::make_TK_ADD(match(lb, 1));
    case '-':
      return second('-') ? parser::make_TK_DEC(match(lb, 2)) : parser::make_TK_SUB(match(lb, 1));
    case '!':
      if (second('='))
        return parser::make_TK_NEQ(match(lb, 2));
      fail(lb, 1);
    default:
      fail(lb, 1);
    }
  }
}

symbol comment(Lexing::lexbuf &lb) {
  skip_comment(lb);
  return token(lb);
}

} // namespace PrgLexer
