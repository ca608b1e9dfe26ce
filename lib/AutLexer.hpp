// The tokenizer of automaton description files.
#pragma once

#include "AutParser.hpp"
#include "Lexing.hpp"

#include <exception>

namespace AutLexer {

// A character that starts no token, or a literal above the largest one. The
// offending text is the lexbuf's current token.
struct Error : std::exception {
  const char *what() const noexcept override { return "AutLexer.Error"; }
};

// The next token of the lexbuf, passing over blanks, line feeds and comments;
// TK_EOF at the end of input, as often as it is asked for.
AutParser::parser::symbol_type token(Lexing::lexbuf &lb);

} // namespace AutLexer
