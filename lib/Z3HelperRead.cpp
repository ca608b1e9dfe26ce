// The readers of term lists, predicate lists and region files.
#include "IO.hpp"
#include "PredLexer.hpp"
#include "PredParser.hpp"
#include "Z3Helper.hpp"

#include <optional>

namespace Z3Helper {

namespace {

// Runs the parse and the conversion, turning the tokenizer's and the parser's
// failures into positioned read errors; every other failure passes.
template <typename F> auto guarded(Lexing::lexbuf &lb, F &&body) -> decltype(body()) {
  try {
    return body();
  } catch (const PredLexer::Error &) {
    IO::read_error(lb, std::nullopt, "lexical error");
  } catch (const PredParser::Error &) {
    IO::read_error(lb, std::nullopt, "syntax error");
  }
}

// One formula for a non-empty list: the formula itself, or the conjunction
// of all in order.
z3::expr conjoin(z3::context &ctx, const std::vector<z3::expr> &fs) {
  if (fs.size() == 1)
    return fs.front();
  std::vector<Z3_ast> args(fs.begin(), fs.end());
  Z3_ast a = Z3_mk_and(ctx, static_cast<unsigned>(args.size()), args.data());
  check(ctx);
  return z3::expr(ctx, a);
}

} // namespace

std::vector<z3::expr> read_term_list(Lexing::in_channel &input, z3::context &ctx) {
  Lexing::lexbuf lb(input);
  return guarded(lb, [&] { return PredParser::main_term_list(PredLexer::token, lb)(ctx); });
}

std::vector<z3::expr> read_predicate_list(Lexing::in_channel &input, z3::context &ctx) {
  Lexing::lexbuf lb(input);
  return guarded(lb, [&] {
    std::vector<std::vector<z3::expr>> groups =
        PredParser::main_predicate_list(PredLexer::token, lb)(ctx);
    std::vector<z3::expr> out;
    out.reserve(groups.size());
    for (const auto &g : groups)
      out.push_back(conjoin(ctx, g));
    return out;
  });
}

regmap read_predicate_map(Lexing::in_channel &input, z3::context &ctx) {
  Lexing::lexbuf lb(input);
  std::vector<PredParser::named_formulas> entries =
      guarded(lb, [&] { return PredParser::main_predicate_assoc(PredLexer::token, lb)(ctx); });
  // Every name collects the formulas of all its entries in file order.
  StrMap<std::vector<z3::expr>> by_name;
  for (auto &[name, formulas] : entries) {
    std::vector<z3::expr> &all = by_name[name];
    all.insert(all.end(), formulas.begin(), formulas.end());
  }
  regmap out;
  out.reserve(by_name.size());
  for (const auto &[name, formulas] : by_name)
    out.emplace_back(name, conjoin(ctx, formulas));
  return out;
}

} // namespace Z3Helper
