/*
 * Turns commands into Z3 formulas, each paired with the variable list that names what an
 * assignment writes. translate walks an expression once, producing its term and a non-zero
 * condition for every divisor; the formula builders join those conditions with the command's own
 * constraint into one conjunction. Forward formulas name a variable's value after the assignment
 * x$, and backward formulas swap x and x$. Every term built through the C API passes through wrap,
 * so an error is read right after the call that caused it.
 */
#include "CommandSemantics.hpp"

#include "Z3Helper.hpp"

#include <algorithm>
#include <string>

namespace CommandSemantics {

namespace {

// Wraps a term that the library has just returned, after reading the error
// code of the call that made it.
z3::expr wrap(z3::context &ctx, Z3_ast a) {
  Z3Helper::check(ctx);
  return z3::expr(ctx, a);
}

// x$ stands for x's value after the assignment.
z3::expr copy_of(z3::context &ctx, const Variable::t &x) { return Z3Helper::mk_const(ctx, x + "$"); }

z3::expr mk_and(z3::context &ctx, const std::vector<z3::expr> &conjuncts) {
  std::vector<Z3_ast> args(conjuncts.begin(), conjuncts.end());
  return wrap(ctx, Z3_mk_and(ctx, static_cast<unsigned>(args.size()), args.data()));
}

// Appends the divisor conditions of e, in post-order, and returns its term.
// Expressions may be nested arbitrarily deep, so the tree is walked with an
// explicit stack: a Bin is visited once on the way down, pushing its operands,
// and once on the way up, combining the operands' terms.
z3::expr translate(z3::context &ctx, const Command::Expression::ptr &e,
                   std::vector<z3::expr> &conditions) {
  using namespace Command::Expression;
  struct frame {
    const t *node;
    // False on the first visit of a Bin; true on the return visit, once both operand terms are on
    // terms.
    bool combine;
  };
  std::vector<frame> todo{{e.get(), false}};
  std::vector<z3::expr> terms;
  while (!todo.empty()) {
    frame fr = todo.back();
    todo.pop_back();
    if (const Cst *c = std::get_if<Cst>(fr.node)) {
      terms.push_back(cst_to_z3_expr(ctx, c->value));
    } else if (const Var *v = std::get_if<Var>(fr.node)) {
      terms.push_back(var_to_z3_expr(ctx, v->name));
    } else {
      const Bin &b = std::get<Bin>(*fr.node);
      if (!fr.combine) {
        todo.push_back({fr.node, true});
        todo.push_back({b.right.get(), false});
        todo.push_back({b.left.get(), false});
        continue;
      }
      // The right operand's term was pushed last, so it is popped first.
      z3::expr r = terms.back();
      terms.pop_back();
      z3::expr l = terms.back();
      terms.pop_back();
      Z3_ast args[2] = {l, r};
      switch (b.oper) {
      case op::Add:
        terms.push_back(wrap(ctx, Z3_mk_add(ctx, 2, args)));
        break;
      case op::Sub:
        terms.push_back(wrap(ctx, Z3_mk_sub(ctx, 2, args)));
        break;
      case op::Mul:
        terms.push_back(wrap(ctx, Z3_mk_mul(ctx, 2, args)));
        break;
      case op::Div: {
        z3::expr zero = cst_to_z3_expr(ctx, 0);
        z3::expr eq = wrap(ctx, Z3_mk_eq(ctx, r, zero));
        // Division records right ≠ 0 before pushing its term, so conditions follow post-order: (a
        // / b) / c gives b ≠ 0 and then c ≠ 0.
        conditions.push_back(wrap(ctx, Z3_mk_not(ctx, eq)));
        terms.push_back(Z3Helper::mk_zdiv(ctx, l, r));
        break;
      }
      }
    }
  }
  // Exactly one term remains, the value of the whole expression.
  return terms.back();
}

} // namespace

z3::expr cst_to_z3_expr(z3::context &ctx, int64_t value) { return Z3Helper::mk_numeral(ctx, value); }

z3::expr var_to_z3_expr(z3::context &ctx, const Variable::t &x) { return Z3Helper::mk_const(ctx, x); }

std::pair<std::vector<z3::expr>, z3::expr> expr_to_z3_expr(z3::context &ctx,
                                                           const Command::Expression::ptr &e) {
  std::vector<z3::expr> conditions;
  z3::expr term = translate(ctx, e, conditions);
  // Reversed so that the outermost divisor comes first: (a / b) / c gives [c ≠ 0, b ≠ 0].
  std::reverse(conditions.begin(), conditions.end());
  return {std::move(conditions), term};
}

transition_formula fwd_formula_of_assign(z3::context &ctx, const Variable::t &x,
                                         const Command::Expression::ptr &e) {
  std::vector<z3::expr> conjuncts;
  z3::expr term = translate(ctx, e, conjuncts);
  z3::expr copy = copy_of(ctx, x);
  // x := y / z gives the conjunction of z ≠ 0 and x$ = y / z, with x as the assigned variable;
  // here the conditions stay in post-order.
  conjuncts.push_back(wrap(ctx, Z3_mk_eq(ctx, copy, term)));
  return {mk_and(ctx, conjuncts), {x}};
}

transition_formula bwd_formula_of_assign(z3::context &ctx, const Variable::t &x,
                                         const Command::Expression::ptr &e) {
  z3::expr var = var_to_z3_expr(ctx, x);
  z3::expr copy = copy_of(ctx, x);
  z3::expr fwd = fwd_formula_of_assign(ctx, x, e).first;
  // One simultaneous substitution exchanges x and x$.
  Z3_ast from[2] = {var, copy};
  Z3_ast to[2] = {copy, var};
  return {wrap(ctx, Z3_substitute(ctx, fwd, 2, from, to)), {x}};
}

// Skip constrains nothing and assigns no variable.
transition_formula formula_of_skip(z3::context &ctx) { return {wrap(ctx, Z3_mk_true(ctx)), {}}; }

transition_formula formula_of_guard(z3::context &ctx, const Command::Predicate::t &c) {
  using Command::Predicate::op;
  std::vector<z3::expr> conjuncts;
  z3::expr l = translate(ctx, c.left, conjuncts);
  z3::expr r = translate(ctx, c.right, conjuncts);
  z3::expr cmp = [&] {
    switch (c.oper) {
    case op::Eq:
      return wrap(ctx, Z3_mk_eq(ctx, l, r));
    case op::Lt:
      return wrap(ctx, Z3_mk_lt(ctx, l, r));
    case op::Gt:
      return wrap(ctx, Z3_mk_gt(ctx, l, r));
    case op::Le:
      return wrap(ctx, Z3_mk_le(ctx, l, r));
    case op::Ge:
      return wrap(ctx, Z3_mk_ge(ctx, l, r));
    // Ne leaves the switch and becomes not(l = r) below.
    case op::Ne:
      break;
    }
    z3::expr eq = wrap(ctx, Z3_mk_eq(ctx, l, r));
    return wrap(ctx, Z3_mk_not(ctx, eq));
  }();
  // The divisor conditions of both sides, left side first, precede the comparison.
  conjuncts.push_back(cmp);
  return {mk_and(ctx, conjuncts), {}};
}

transition_formula fwd_formula(z3::context &ctx, const Command::t &c) {
  if (const auto *a = std::get_if<Command::Assign>(&c))
    return fwd_formula_of_assign(ctx, a->var, a->expr);
  if (const auto *g = std::get_if<Command::Guard>(&c))
    return formula_of_guard(ctx, g->cond);
  // Anything that is neither Assign nor Guard is Skip.
  return formula_of_skip(ctx);
}

transition_formula bwd_formula(z3::context &ctx, const Command::t &c) {
  if (const auto *a = std::get_if<Command::Assign>(&c))
    return bwd_formula_of_assign(ctx, a->var, a->expr);
  // Guards and skip give the same formula in both directions; only assignments differ.
  if (const auto *g = std::get_if<Command::Guard>(&c))
    return formula_of_guard(ctx, g->cond);
  return formula_of_skip(ctx);
}

} // namespace CommandSemantics
