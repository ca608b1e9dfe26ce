// The tokenizer of the predicate language.
#pragma once

#include "Lexing.hpp"
#include "PredParser.tab.hpp"

#include <exception>

namespace PredLexer {

// A character that starts no token, or a literal above Lexing::max_literal;
// the lexbuf's current token is the offending text.
struct Error : std::exception {
  const char *what() const noexcept override { return "PredLexer.Error"; }
};

// The next token of the input; blanks, "#" comments and line feeds are passed
// over, and TK_EOF comes at the end of input (again at every further call).
PredParser::parser::symbol_type token(Lexing::lexbuf &lb);

} // namespace PredLexer
