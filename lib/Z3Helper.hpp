// The solver bridge: the run's context, numerals and constants, term
// printing, solvers, the truncating division of commands, and the readers of
// predicate files.
#pragma once

#include "Format.hpp"
#include "Lexing.hpp"

#include <z3++.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Z3Helper {

// The run's context wraps a library context made by hand (z3::scoped_context,
// which does not take it over), so that a context the library could not make
// is seen before anything uses it; the deleter gives both back.
struct context_deleter {
  z3::scoped_context *scoped = nullptr;
  void operator()(z3::context *ctx) const;
};
using context_ptr = std::unique_ptr<z3::context, context_deleter>;

// Makes the run's context from its settings, in order (the driver passes the
// single setting "timeout"): terms print in SMT-LIB 2 syntax and errors come
// only through the error code, which z3::context turns into z3::exception.
// Raises std::bad_alloc when the library has no memory left for a context.
context_ptr mk_context(const std::vector<std::pair<std::string, std::string>> &settings);

// Throws z3::exception when the context's error code is set.
void check(z3::context &ctx);

// The integer numeral of a value: Z3_mk_int when it fits in 32 bits,
// otherwise Z3_mk_numeral with its decimal text.
z3::expr mk_numeral(z3::context &ctx, int64_t value);

// The integer constant of a name.
z3::expr mk_const(z3::context &ctx, const std::string &name);

// Prints the solver's text of a term, cut at its line breaks into pieces that
// are printed as a list with the separator "@ ".
void print(Format::formatter &f, const z3::expr &term);

// The pieces of a solver text, as `print` cuts them.
std::vector<std::string> pieces(const std::string &text);

// A simple solver whose parameter "arith.solver" is 2.
z3::solver mk_solver(z3::context &ctx);

// The quotient of a and b truncated toward zero.
z3::expr mk_zdiv(z3::context &ctx, const z3::expr &a, const z3::expr &b);

template <typename V> using StrMap = std::map<std::string, V>;

using regmap = std::vector<std::pair<std::string, z3::expr>>;

// Readers of predicate files; they raise IO::Read_error on a lexical or
// syntax error and let every other failure pass.
std::vector<z3::expr> read_term_list(Lexing::in_channel &input, z3::context &ctx);
std::vector<z3::expr> read_predicate_list(Lexing::in_channel &input, z3::context &ctx);
regmap read_predicate_map(Lexing::in_channel &input, z3::context &ctx);

} // namespace Z3Helper
