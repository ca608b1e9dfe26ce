/*
 * Turns the bytes of a lexbuf into tokens of the predicate parser. Each call first passes over
 * layout, then returns one of three things: end of input, a word (a literal, a keyword or an
 * identifier) built by Lexing::word_token, or an operator chosen by looking one or two bytes
 * ahead. Any other input raises Error.
 */
#include "PredLexer.hpp"

#include "IO.hpp"

namespace PredLexer {

using parser = PredParser::parser;

namespace {

// Read just after a match, so that the start and current positions bound the token just taken.
IO::range here(const Lexing::lexbuf &lb) { return IO::range_of_lexbuf(lb); }

// Matches the n bytes at the current position as the current token.
void match(Lexing::lexbuf &lb, std::size_t n) {
  lb.start_token();
  lb.advance(n);
}

// Matches n bytes as the token that `make` builds.
parser::symbol_type take(Lexing::lexbuf &lb, std::size_t n,
                         parser::symbol_type (*make)(parser::location_type)) {
  match(lb, n);
  return make(here(lb));
}

} // namespace

parser::symbol_type token(Lexing::lexbuf &lb) {
  Lexing::skip_layout(lb);
  {
    int c = lb.peek();
    if (c == -1) {
      // An empty match gives the end token a zero-width range; peek stays -1, so later calls
      // return it again.
      match(lb, 0);
      return parser::make_TK_EOF(here(lb));
    }
    if (Lexing::is_ident_char(c)) {
      // Built once; a whole word must equal "tt" or "ff", so "ttx" is an identifier.
      static const Lexing::keyword<parser> keywords[] = {{"tt", parser::make_TK_TRUE},
                                                         {"ff", parser::make_TK_FALSE}};
      return Lexing::word_token<parser, Error>(lb, keywords);
    }
    switch (c) {
    case '+':
      return take(lb, 1, parser::make_TK_ADD);
    case '-':
      return take(lb, 1, parser::make_TK_SUB);
    case '*':
      return take(lb, 1, parser::make_TK_MUL);
    case '/':
      return take(lb, 1, parser::make_TK_DIV);
    case '%':
      return take(lb, 1, parser::make_TK_MOD);
    case '^':
      return take(lb, 1, parser::make_TK_POW);
    case '(':
      return take(lb, 1, parser::make_TK_LPAREN);
    case ')':
      return take(lb, 1, parser::make_TK_RPAREN);
    case ':':
      return take(lb, 1, parser::make_TK_COLON);
    case ',':
      return take(lb, 1, parser::make_TK_COMMA);
    case ';':
      return take(lb, 1, parser::make_TK_SEMICOLON);
    case '=':
      if (lb.peek(1) == '=')
        return take(lb, 2, parser::make_TK_EQ);
      if (lb.peek(1) == '>')
        return take(lb, 2, parser::make_TK_IMPL);
      break;
    case '!':
      if (lb.peek(1) == '=')
        return take(lb, 2, parser::make_TK_NEQ);
      return take(lb, 1, parser::make_TK_NOT);
    case '<':
      // Tried before "<=", so "<=>" is one TK_IFF rather than TK_LE followed by TK_GT.
      if (lb.peek(1) == '=' && lb.peek(2) == '>')
        return take(lb, 3, parser::make_TK_IFF);
      if (lb.peek(1) == '=')
        return take(lb, 2, parser::make_TK_LE);
      return take(lb, 1, parser::make_TK_LT);
    case '>':
      if (lb.peek(1) == '=')
        return take(lb, 2, parser::make_TK_GE);
      return take(lb, 1, parser::make_TK_GT);
    case '&':
      if (lb.peek(1) == '&')
        return take(lb, 2, parser::make_TK_AND);
      break;
    case '|':
      if (lb.peek(1) == '|')
        return take(lb, 2, parser::make_TK_OR);
      break;
    default:
      break;
    }
    // Any other single byte, and a lone "=", "&" or "|", starts no token.
    match(lb, 1);
    // The byte was matched first so that Error finds it as the lexbuf's current token.
    throw Error();
  }
}

} // namespace PredLexer
