// The tokenizer of the program language.
#pragma once

#include "Lexing.hpp"
#include "PrgParser.hpp"

#include <stdexcept>

namespace PrgLexer {

// Input that forms no token; the offending text is the lexbuf's current token.
struct Error : std::runtime_error {
  Error() : std::runtime_error("PrgLexer.Error") {}
};

// The next token, after any blanks, line feeds, comments and "#" lines.
PrgParser::parser::symbol_type token(Lexing::lexbuf &lb);

// Called just after an opening "/*": passes over the comment up to and
// including the first "*/" and returns the token after it.
PrgParser::parser::symbol_type comment(Lexing::lexbuf &lb);

} // namespace PrgLexer
