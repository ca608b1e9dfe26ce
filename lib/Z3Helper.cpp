#include "Z3Helper.hpp"

#include "Print.hpp"

#include <new>

namespace Z3Helper {

void context_deleter::operator()(z3::context *ctx) const {
  Z3_context raw = *ctx;
  delete scoped;
  Z3_del_context(raw);
}

context_ptr mk_context(const std::vector<std::pair<std::string, std::string>> &settings) {
  Z3_context raw;
  {
    z3::config cfg; // Z3_mk_config; Z3_del_config at the end of this block
    for (const auto &[key, value] : settings)
      cfg.set(key.c_str(), value.c_str()); // Z3_set_param_value
    raw = Z3_mk_context_rc(cfg);
  }
  if (!raw)
    throw std::bad_alloc();
  z3::scoped_context *scoped;
  try {
    // The null error handler, so that errors arrive only through the error
    // code, and the SMT-LIB 2 compliant print mode.
    scoped = new z3::scoped_context(raw);
  } catch (...) {
    Z3_del_context(raw);
    throw;
  }
  context_ptr ctx(&(*scoped)(), context_deleter{scoped});
  check(*ctx);
  return ctx;
}

void check(z3::context &ctx) { ctx.check_error(); }

z3::expr mk_numeral(z3::context &ctx, int64_t value) {
  z3::sort int_sort = ctx.int_sort();
  if (value >= INT32_MIN && value <= INT32_MAX) {
    Z3_ast a = Z3_mk_int(ctx, static_cast<int>(value), int_sort);
    check(ctx);
    return z3::expr(ctx, a);
  }
  std::string text = std::to_string(value);
  Z3_ast a = Z3_mk_numeral(ctx, text.c_str(), int_sort);
  check(ctx);
  return z3::expr(ctx, a);
}

z3::expr mk_const(z3::context &ctx, const std::string &name) {
  Z3_symbol s = Z3_mk_string_symbol(ctx, name.c_str());
  check(ctx);
  z3::sort int_sort = ctx.int_sort();
  Z3_ast a = Z3_mk_const(ctx, s, int_sort);
  check(ctx);
  return z3::expr(ctx, a);
}

std::vector<std::string> pieces(const std::string &text) {
  // A break is an optional carriage return, a line feed, then every space
  // and tab after it.
  auto break_at = [&](std::size_t i, std::size_t &end) {
    std::size_t j = i;
    if (j < text.size() && text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n')
      ++j;
    if (j >= text.size() || text[j] != '\n')
      return false;
    ++j;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
      ++j;
    end = j;
    return true;
  };
  std::vector<std::string> out;
  std::size_t pos = 0, end = 0;
  if (break_at(0, end))
    pos = end;
  while (pos < text.size()) {
    std::size_t i = pos;
    bool found = false;
    for (; i < text.size(); ++i)
      if (break_at(i, end)) {
        found = true;
        break;
      }
    if (!found) {
      out.push_back(text.substr(pos));
      break;
    }
    out.push_back(text.substr(pos, i - pos));
    pos = end;
  }
  return out;
}

void print(Format::formatter &f, const z3::expr &term) {
  // The library's text is overwritten by its next call that returns text, so
  // it is copied before the error code is read.
  const char *s = Z3_ast_to_string(term.ctx(), term);
  std::string text = s ? s : "";
  check(term.ctx());
  static const auto printer = Print::list_printer_from_printer("@ ", Format::pp_print_string);
  printer(f, pieces(text));
}

z3::solver mk_solver(z3::context &ctx) {
  Z3_solver s = Z3_mk_simple_solver(ctx);
  check(ctx);
  z3::solver solver(ctx, s); // Z3_solver_inc_ref; Z3_solver_dec_ref when dropped
  z3::params params(ctx); // Z3_mk_params and Z3_params_inc_ref; dec_ref when dropped
  check(ctx);
  Z3_symbol sym = Z3_mk_string_symbol(ctx, "arith.solver");
  check(ctx);
  Z3_params_set_uint(ctx, params, sym, 2);
  check(ctx);
  Z3_solver_set_params(ctx, solver, params);
  check(ctx);
  return solver;
}

z3::expr mk_zdiv(z3::context &ctx, const z3::expr &a, const z3::expr &b) {
  z3::expr zero = mk_numeral(ctx, 0);
  auto wrap = [&ctx](Z3_ast x) {
    check(ctx);
    return z3::expr(ctx, x);
  };
  z3::expr na = wrap(Z3_mk_unary_minus(ctx, a));
  z3::expr q1 = wrap(Z3_mk_div(ctx, na, b));
  z3::expr nq1 = wrap(Z3_mk_unary_minus(ctx, q1));
  z3::expr q2 = wrap(Z3_mk_div(ctx, a, b));
  z3::expr c = wrap(Z3_mk_ge(ctx, a, zero));
  return wrap(Z3_mk_ite(ctx, c, q2, nq1));
}

} // namespace Z3Helper
