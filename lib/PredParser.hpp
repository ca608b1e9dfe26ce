// The parser of the predicate language and the conversion of its parse trees
// into solver terms. The grammar and the tree type live in PredParser.yy; this
// header gives the entry points.
#pragma once

#include "Lexing.hpp"
#include "PredParser.tab.hpp"

#include <z3++.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace PredParser {

// A token that cannot continue the input; the lexbuf's current token is the
// offending one.
struct Error : std::exception {
  const char *what() const noexcept override { return "PredParser.Error"; }
};

// The solver term of a tree (an integer term or a formula) in ctx.
z3::expr z3_formula(z3::context &ctx, const tree &t);
std::vector<z3::expr> z3_formulas(z3::context &ctx, const tree_list &ts);

using named_formulas = std::pair<std::string, std::vector<z3::expr>>;

// Each entry point parses the whole input up to TK_EOF, asking `next` for one
// token at a time, and returns a function that converts the parsed trees into
// solver terms anew each time it is applied. Failures of `next` pass through;
// a syntax error raises Error.
std::function<std::vector<z3::expr>(z3::context &)> main_term_list(token_source next,
                                                                   Lexing::lexbuf &lb);
std::function<std::vector<std::vector<z3::expr>>(z3::context &)>
main_predicate_list(token_source next, Lexing::lexbuf &lb);
std::function<std::vector<named_formulas>(z3::context &)> main_predicate_assoc(token_source next,
                                                                               Lexing::lexbuf &lb);

} // namespace PredParser
